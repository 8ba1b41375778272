/*
 * Splits text at equals signs: "a1=One=x" gives code "a1" and title "One", and "=One" gives an
 * empty code.
 */
#include "service/LessonStructureModel.h"

LessonStructureModel LessonStructureModel::fromPiece(const QString &piece)
{
    const qsizetype eq = piece.indexOf(QLatin1Char('='));
    if (eq < 0)
        return {piece, QString()};
    const qsizetype second = piece.indexOf(QLatin1Char('='), eq + 1);
    const QString title = second < 0 ? piece.mid(eq + 1) : piece.mid(eq + 1, second - eq - 1);
    return {piece.left(eq), title};
}
