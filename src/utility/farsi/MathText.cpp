/*
 * Copies a text in one pass, putting LRI and PDI around each run that begins at a number and holds
 * an operator. The character tests decide how far a run reaches: inSum combines them, and
 * leftToRight drives the scan. No state is kept between calls.
 */
#include "utility/farsi/MathText.h"

namespace {

bool isDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 0x06F0 && u <= 0x06F9) || (u >= 0x0660 && u <= 0x0669);
}

// One of these is enough to get a run isolated: "12/5" is wrapped, "12.5" is copied as it stands.
bool isOperator(QChar c)
{
    switch (c.unicode()) {
    case '+': case '-': case '*': case '/': case '=': case 0x2212: case 0x00D7: case 0x00F7: case 0x2044:
        return true;
    default:
        return false;
    }
}

// Parts of a number or of the sum's frame that are not operators.
bool isNumberPart(QChar c)
{
    switch (c.unicode()) {
    case '.': case ',': case 0x066B: case 0x066C: case 0x2026: case '(': case ')': case '%':
        return true;
    default:
        return false;
    }
}

bool isDirectionControl(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F;
}

// A Latin "x" stands for times only between spaces, digits or brackets.
bool isTimesLetter(const QString &t, qsizetype i)
{
    if (t.at(i) != QLatin1Char('x') && t.at(i) != QLatin1Char('X'))
        return false;
    // Either end of the text also fits, so "3x4" passes, while in "3xy" the run ends after the 3.
    auto fits = [&](qsizetype k) {
        return k < 0 || k >= t.size() || t.at(k).isSpace() || isDigit(t.at(k)) || t.at(k) == QLatin1Char('(')
               || t.at(k) == QLatin1Char(')');
    };
    return fits(i - 1) && fits(i + 1);
}

bool inSum(const QString &t, qsizetype i)
{
    const QChar c = t.at(i);
    return isDigit(c) || isOperator(c) || isNumberPart(c) || c == QLatin1Char(' ') || isTimesLetter(t, i);
}

} // namespace

QString MathText::leftToRight(const QString &text)
{
    // A result that holds LRI is returned as is by a second call, so isolates never nest.
    for (QChar c : text) {
        if (isDirectionControl(c))
            return text;
    }
    QString out;
    out.reserve(text.size() + 8);
    qsizetype i = 0;
    while (i < text.size()) {
        // A sum starts at a number (or an opening bracket before one).
        const bool starts = isDigit(text.at(i))
                            || (text.at(i) == QLatin1Char('(') && i + 1 < text.size() && isDigit(text.at(i + 1)));
        if (!starts) {
            out += text.at(i++);
            continue;
        }
        qsizetype end = i;
        bool hasOperator = false;
        // The starting character always passes inSum, so end moves beyond i and the outer loop
        // advances.
        while (end < text.size() && inSum(text, end)) {
            hasOperator = hasOperator || isOperator(text.at(end)) || isTimesLetter(text, end);
            ++end;
        }
        qsizetype last = end;   // spaces after the sum stay outside it
        while (last > i && text.at(last - 1) == QLatin1Char(' '))
            --last;
        // For "3 + 4 = ... ok", i is 0, end 12 and last 11: PDI follows the dots, then the space.
        if (hasOperator) {
            out += QChar(LRI);
            out += QStringView(text).mid(i, last - i);
            out += QChar(PDI);
        } else {
            out += QStringView(text).mid(i, last - i);
        }
        out += QStringView(text).mid(last, end - last);
        i = end;
    }
    return out;
}
