#pragma once
// Layout numbers of the worksheet sheets and the book ids of the question banks.

#include <QString>

class ExamConstants
{
public:
    static constexpr int DISTANCE = 1;     // vertical gap between two questions on a sheet
    static constexpr int FIELD = 3;        // questions per sheet
    static constexpr int YPOSITION = 160;  // y of the first question on each sheet
    static constexpr int X = 570;          // x of every question on its sheet
    static inline const QString BOOK_MATHEMATICS = QStringLiteral("Mathematics");
    static inline const QString BOOK_PERSIAN = QStringLiteral("Persian");
    static inline const QString BOOK_SCIENCE = QStringLiteral("Science");
};
