#pragma once
// Letter shaping for captions that are drawn glyph by glyph from left to right: turns one line of
// Persian text (Latin words, ASCII digits and punctuation allowed) into contextual presentation
// forms in visual order. Every letter that joins the one before it is followed by U+200A, where
// justification may lengthen the join.

#include <QString>
#include <QStringView>

class ConvertFarsiStyle
{
public:
    virtual ~ConvertFarsiStyle() = default;

    // One line (no carriage returns) in, glyph characters in visual order out.
    QString convertText(const QString &Text) const;

    enum Form { Isolated, Initial, Middle, Final };

    // Table look-up by form name ("Isolated", "Initial", "Middle", "Final"); "" without an entry.
    static QString returnChars(QChar c, QStringView form);
    // 0 when the character has no entry in that table.
    static char16_t formOf(char16_t c, Form form);

    // Character sets, by membership of one UTF-16 unit.
    static bool inEN(char16_t c);       // __ENchars: ASCII digits and Latin letters
    static bool inNeutral(char16_t c);  // __CheckChars3
    static bool inLTR(char16_t c);      // __LTRchars
    static bool inNoJoinPrev(char16_t c); // __CheckChars1: a letter after it does not join it
    static bool inNoJoinNext(char16_t c); // __CheckChars2: a letter before it does not join it
    static bool inMark(char16_t c);     // __CheckChars4
};
