/*
 * Small text helpers: random tokens, insertion at a position and comparison of dotted versions.
 */
#include "utility/calcaulate/SimpleCalculate.h"

#include <QRandomGenerator>
#include <QStringList>

QString SimpleCalculate::generateToken(int length)
{
    QString out;
    out.reserve(qMax(0, length));
    // A zero or negative length skips the loop and gives an empty string.
    for (int i = 0; i < length; ++i)
        out.append(TOKEN_ALPHABET.at(QRandomGenerator::global()->bounded(int(TOKEN_ALPHABET.size()))));
    return out;
}

QString SimpleCalculate::insertText(const QString &str, uint index, const QString &txtToInsert)
{
    // Clamped to the text's length: putting "X" into "abc" at 1 gives "aXbc", at 9 "abcX".
    const qsizetype at = qMin<qsizetype>(index, str.size());
    return str.left(at) + txtToInsert + str.mid(at);
}

namespace {
// A part that is not a whole number counts as 0; huge parts saturate instead of wrapping.
quint64 partValue(const QString &part)
{
    quint64 v = 0;
    for (const QChar c : part.trimmed()) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        const quint64 d = quint64(c.unicode() - '0');
        // Tested before multiplying, since afterwards the value would already have wrapped.
        if (v > (std::numeric_limits<quint64>::max() - d) / 10)
            return std::numeric_limits<quint64>::max();
        v = v * 10 + d;
    }
    return v;
}
} // namespace

int SimpleCalculate::versionCompare(const QString &a, const QString &b)
{
    const QStringList pa = a.split(QLatin1Char('.'));
    const QStringList pb = b.split(QLatin1Char('.'));
    const qsizetype common = qMin(pa.size(), pb.size());
    for (qsizetype i = 0; i < common; ++i) {
        // Numeric comparison puts "1.10" above "1.9". An empty or non-numeric part is 0, so
        // "1.beta" equals "1.0".
        const quint64 x = partValue(pa.at(i));
        const quint64 y = partValue(pb.at(i));
        if (x != y)
            return x > y ? 1 : -1;
    }
    if (pa.size() == pb.size())
        return 0;
    // Trailing zeros count as extra parts: "1.2.0" is above "1.2".
    return pa.size() > pb.size() ? 1 : -1;
}
