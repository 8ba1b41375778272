#pragma once
#include <QString>

class SimpleCalculate
{
public:
    // length random letters and digits.
    static QString generateToken(int length);
};
