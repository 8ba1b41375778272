/*
 * Wraps converted text to the field in two steps. FastConvert_ converts the text band by band and
 * leaves the result in ConvertedText, last band first; setTexts takes it apart again and lets
 * wrapBand fill lines word by word, stretching the full ones through justify. The font and the
 * field width must be set before setTexts, by setMeasureFont or takeFieldMetrics: without them a
 * text measures 0 against a width of -8, so no two words ever share a line.
 */
#include "Fixer.h"

#include "CaptionFont.h"

#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace {
constexpr char16_t kLro = 0x202D;
constexpr char16_t kPdf = 0x202C;
} // namespace

void Fixer::setMeasureFont(const QFont &font, qreal fieldWidth)
{
    m_font = font;
    m_metrics.emplace(font);
    m_fieldWidth = fieldWidth;
    // Filler widths and glyph advances belong to the previous font, so both caches start over.
    m_fillerWidth[0] = m_fillerWidth[1] = m_fillerWidth[2] = -1;
    m_advance.clear();
    const QString caption = CaptionFont::family();
    const bool plainSpacing = font.letterSpacing() == 0 && font.wordSpacing() == 0
        && font.capitalization() == QFont::MixedCase && (font.stretch() == 0 || font.stretch() == 100);
    m_additive = m_additiveAllowed && !caption.isEmpty() && font.family() == caption && plainSpacing;
    m_raw = m_additive ? QRawFont::fromFont(font) : QRawFont();
    // Qt may resolve the request to a substitute font; the glyph checks in pieceWidth would then
    // ask the wrong one.
    if (m_additive && (!m_raw.isValid() || m_raw.familyName() != caption))
        m_additive = false;
}

void Fixer::setAdditiveWidthsAllowed(bool allowed)
{
    m_additiveAllowed = allowed;
    // Runs the whole setup again, since m_additive is decided there.
    if (m_metrics)
        setMeasureFont(m_font, m_fieldWidth);
}

// Sums cached advances character by character; -1 tells extendedWidth to measure the line whole.
qreal Fixer::pieceWidth(const QString &piece)
{
    qreal sum = 0;
    for (QChar ch : piece) {
        const char16_t c = ch.unicode();
        auto it = m_advance.constFind(c);
        if (it == m_advance.constEnd()) {
            // A character the caption font lacks comes from a fallback font, which may kern and
            // may draw the spaces next to it as well: no shortcut for such a line.
            if (!m_raw.supportsCharacter(ch))
                return -1;
            it = m_advance.insert(c, m_metrics->horizontalAdvance(ch));
        }
        sum += *it;
    }
    return sum;
}

qreal Fixer::extendedWidth(const QString &line, const QString &piece, qreal restW, qreal w, bool &exact)
{
    if (!m_additive || exact)
        return measure(line);
    const qreal pw = pieceWidth(piece);
    if (pw < 0) {
        // Stays set while the line grows, because the foreign character stays in it; wrapBand
        // clears it when a new line begins.
        exact = true;
        return measure(line);
    }
    const qreal estimate = restW + pw;
    // Whether it fits, overflows or fills the line exactly is decided on a real measurement.
    if (qAbs(estimate - w) <= 0.5)
        return measure(line);
    return estimate;
}

void Fixer::takeFieldMetrics()
{
    if (!TF)
        return;
    const QVariant font = TF->property("font");
    setMeasureFont(font.canConvert<QFont>() ? font.value<QFont>() : QFont(),
                   TF->property("width").toReal());
}

qreal Fixer::measure(const QString &text) const
{
    if (text.isEmpty() || !m_metrics)
        return 0;
    QString drawn;
    drawn.reserve(text.size() + 2);
    // The text is already in visual order; without the override Qt would reorder the Persian
    // letters and measure another arrangement.
    drawn += QChar(kLro);
    drawn += text;
    drawn += QChar(kPdf);
    return m_metrics->horizontalAdvance(drawn);
}

qreal Fixer::availableWidth() const { return m_fieldWidth - 8; }

void Fixer::FastConvert_(const QString &Text)
{
    ConvertedText.clear();
    const QStringList bands = Text.split(QLatin1Char('\r'));
    // The last band ends up first: visual order across bands too.
    for (qsizetype i = 0; i < bands.size(); ++i) {
        // "a\rb" becomes converted b, U+2004, converted a; setTexts undoes this order by splitting
        // and reversing.
        if (i > 0)
            ConvertedText.prepend(QChar(BandJoin));
        ConvertedText.prepend(convertText(bands.at(i)));
    }
}

QString Fixer::setTexts()
{
    QStringList pieces = ConvertedText.split(QChar(BandJoin));
    std::reverse(pieces.begin(), pieces.end());
    const qreal w = availableWidth();
    QString out;
    for (const QString &band : std::as_const(pieces)) {
        if (!band.isEmpty())
            out += wrapBand(band, w);
    }
    return out;
}

QString Fixer::wrapBand(const QString &band, qreal w)
{
    QStringList words = band.split(QLatin1Char(' '));
    // In visual order the word read first stands last, so reversing gives reading order.
    std::reverse(words.begin(), words.end());
    QString out;
    QString line;
    qreal lineW = 0;
    bool exact = false; // the current line is measured whole, not added up
    auto emitLine = [&](const QString &text) {
        out += text;
        out += QLatin1Char('\r');
    };

    for (qsizetype k = 0; k < words.size(); ++k) {
        const QString &word = words.at(k);
        const bool last = k == words.size() - 1;
        // Words are put in front of the line, so "c b a" grows as " a", " b a", "c b a". The
        // band's last word brings no space, as its line gets BandJoin in front instead.
        const QString piece = last ? word : QLatin1Char(' ') + word;
        const QString before = line;
        const qreal beforeW = lineW;
        line = piece + line;
        lineW = extendedWidth(line, piece, beforeW, w, exact);

        if (last) {
            // If the last word does not fit, the line before it is stretched and the word gets a
            // line of its own. The band's last line itself is never stretched.
            if (lineW > w && !before.isEmpty()) {
                emitLine(justify(before, beforeW, w));
                line = word;
            }
            emitLine(QChar(BandJoin) + line);
            break;
        }
        if (lineW > w) {
            if (before.isEmpty()) {
                // Wider than the whole line: it stands alone and overflows.
                emitLine(line);
                line.clear();
                lineW = 0;
                exact = false;
                continue;
            }
            emitLine(justify(before, beforeW, w));
            line = piece;
            exact = false;
            // The word that did not fit opens the next line, so its width is counted from 0.
            lineW = extendedWidth(line, piece, 0, w, exact);
            if (lineW > w) {
                emitLine(line);
                line.clear();
                lineW = 0;
                exact = false;
                continue;
            }
        }
        // Nothing is left to fill, so the line goes out without justify. The equality can be
        // relied on because widths this close to w were really measured.
        if (lineW == w) {
            emitLine(line);
            line.clear();
            lineW = 0;
            exact = false;
        }
    }
    return out;
}

QString Fixer::justify(const QString &line, qreal len, qreal w)
{
    const bool kashida = !Spacer && line.contains(QChar(Zwj));
    const int which = kashida ? 0 : (Unicode ? 1 : 2);
    const char16_t filler = kashida ? Kashida : (Unicode ? FillerUnicode : FillerDefault);
    if (m_fillerWidth[which] < 0)
        m_fillerWidth[which] = measure(QString(QChar(filler)));
    const qreal unit = m_fillerWidth[which];

    if (len < w / 2)
        return line;
    // A filler that takes no room could never fill the line.
    if (!(unit > 0) || !std::isfinite(unit))
        return line;
    // The number of fillers as a fraction: a gap of 30 and a filler of 4 give 7.5, and the loop
    // below stops at the eighth.
    const qreal need = (w - len) / unit;

    QStringList pieces = line.split(QLatin1Char(' '));
    QList<qsizetype> eligible;
    // A full line starts with a space, so piece 0 is empty; the last piece is the word read first.
    // Neither end takes filler.
    for (qsizetype i = 1; i + 1 < pieces.size(); ++i) {
        if (pieces.at(i).isEmpty())
            continue;
        if (kashida && !pieces.at(i).contains(QChar(JoinMarker)))
            continue;
        eligible << i;
    }
    // With no place to insert, the count below would stay 0 and the loop would not end.
    if (eligible.isEmpty())
        return line;

    qsizetype count = 0;
    while (true) {
        // Goes round the words so the filler spreads evenly: two words and a need of 4.5 get three
        // and two.
        for (qsizetype i : std::as_const(eligible)) {
            QString &p = pieces[i];
            if (kashida)
                p.insert(p.indexOf(QChar(JoinMarker)), QChar(Kashida));
            else
                p.prepend(QChar(filler));
            ++count;
            if (count > need)
                return pieces.join(QLatin1Char(' '));
        }
        if (count >= need)
            break;
    }
    return pieces.join(QLatin1Char(' '));
}
