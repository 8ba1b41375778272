#pragma once
// Breaks shaped Persian text into lines that fit a caption field and stretches every full line to
// the width with filler characters. Lines are in visual order and end with "\r"; a band's last
// line starts with U+2004, the others with a space.

#include "ConvertFarsiStyle.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QRawFont>
#include <QPointer>
#include <QString>
#include <optional>

class Fixer : public ConvertFarsiStyle
{
public:
    static constexpr char16_t BandJoin = 0x2004;    // joins bands; leads a band's last line
    static constexpr char16_t JoinMarker = 0x200A;  // after a letter that joins the previous one
    static constexpr char16_t Zwj = 0x200D;         // asks for kashida justification
    static constexpr char16_t Kashida = 0x0640;
    static constexpr char16_t FillerUnicode = 0x2006;
    static constexpr char16_t FillerDefault = 0x2030;

    QString ConvertedText;
    // The field used for measuring: any object with a "font" (QFont) and a "width" (number), in
    // practice the caption's Text item. Only read, never written.
    QPointer<QObject> TF;
    bool Unicode = false;
    bool Spacer = false;

    void FastConvert_(const QString &Text);
    QString setTexts();

    // Width the field gives the text on one unwrapped line, drawn as the caption is drawn (in a
    // left-to-right override). 0 for an empty text.
    qreal measure(const QString &text) const;
    qreal availableWidth() const;

    // For tests and callers without a field: measure with this font and field width instead.
    void setMeasureFont(const QFont &font, qreal fieldWidth);

    // Whether wrapping may add up cached glyph advances instead of measuring every candidate
    // line. It may only for the caption font, whose one positioning feature is mark attachment
    // (no kerning), at default spacing; a line with characters from a fallback font, and a line
    // close to the width, are still measured whole.
    bool usesAdditiveWidths() const { return m_additive; }
    // Tests switch the shortcut off to compare it with measuring every line.
    void setAdditiveWidthsAllowed(bool allowed);

protected:
    void takeFieldMetrics();
    // Width of line = piece + rest, where rest is restW wide; exact: measure this line whole.
    qreal extendedWidth(const QString &line, const QString &piece, qreal restW, qreal w, bool &exact);
    qreal pieceWidth(const QString &piece);
    QString wrapBand(const QString &band, qreal w);
    QString justify(const QString &line, qreal len, qreal w);

private:
    QFont m_font;
    std::optional<QFontMetricsF> m_metrics;
    QRawFont m_raw;
    QHash<char16_t, qreal> m_advance;
    bool m_additive = false;
    bool m_additiveAllowed = true;
    qreal m_fieldWidth = 0;
    qreal m_fillerWidth[3] = {-1, -1, -1}; // per filler, measured once per wrap
};
