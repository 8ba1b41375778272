#pragma once
// The worksheet builder's state: the chosen book and lesson and how many questions go on the
// sheets. One object, reached through getInstance; each opening of the page starts it afresh.

#include "utility/scrollmanager/ScrollMT.h"

#include <QPointer>
#include <QString>

namespace platform {
class AppState;
}

class ExampleBuilderModel
{
public:
    static ExampleBuilderModel &getInstance();
    // Back to the defaults; the page calls it when it is created.
    static void reset();

    QString AttackBook = QStringLiteral("Science");
    uint AttackLesson = 0;
    uint Max_L = 0;
    uint Max_M = 0;
    uint Max_H = 0;
    uint QuestionL = 0;
    uint QuestionM = 0;
    uint QuestionH = 0;
    QPointer<ScrollMT> ScrollManager;

    uint TotalRecord() const { return QuestionL + QuestionM + QuestionH; }
    uint TotalPage() const;

private:
    friend class platform::AppState; // the one instance is a part of the app state
    ExampleBuilderModel() = default;
    ExampleBuilderModel(const ExampleBuilderModel &) = delete;
};
