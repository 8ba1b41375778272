#pragma once
// One entry of a unit list in a book-structure file: "code=title" or a bare "code".

#include <QString>

class LessonStructureModel
{
public:
    LessonStructureModel() = default;
    LessonStructureModel(const QString &name, const QString &text) : name(name), text(text) {}
    // Splits one list piece: the code before the first "=", the title up to a second "=".
    static LessonStructureModel fromPiece(const QString &piece);

    QString name;   // the item code
    QString text;   // the title, empty when the entry has none

    bool operator==(const LessonStructureModel &) const = default;
};
