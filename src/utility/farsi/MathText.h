#pragma once
// Sums inside Persian text. Arithmetic is written left to right, as schoolbooks print it, also
// inside a right-to-left line; left to the bidi algorithm, "۷ - ۶ = ......" in a Persian line is
// laid out right to left and reads ۶ − ۷. The sum is kept as one left-to-right run by isolating
// it (U+2066 ... U+2069), which the screen font draws as nothing.

#include <QString>

class MathText
{
public:
    // The text with every sum (numbers joined by + - − × ÷ * / = or a spaced "x", with the
    // answer's dots after "=") isolated as a left-to-right run. Text without a sum, and text
    // that already carries direction controls, comes back unchanged.
    static QString leftToRight(const QString &text);

    static constexpr char16_t LRI = 0x2066;
    static constexpr char16_t PDI = 0x2069;
};
