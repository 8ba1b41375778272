#pragma once
#include <QString>

class SimpleCalculate
{
public:
    static inline const QString TOKEN_ALPHABET =
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890");
    // length characters drawn at random from TOKEN_ALPHABET.
    static QString generateToken(int length);
    // txtToInsert put before position index (0: in front; past the end: appended).
    static QString insertText(const QString &str, uint index, const QString &txtToInsert);
    // 1, 0 or -1 as dotted version a is above, equal to or below b; parts compared as whole
    // numbers from the left, and with all common parts equal the one with more parts is higher.
    static int versionCompare(const QString &a, const QString &b);
};
