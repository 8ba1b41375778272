#pragma once
// The worksheet builder page ("examplebuilder1" .. "examplebuilder5"): the grade's question banks,
// the random draw, and the sheets laid out three questions each under a dated header.

#include "pages/examplebuilder/BookSelector.h"
#include "pages/examplebuilder/Panel.h"
#include "stage/ModuleHost.h"
#include "utility/util/numerickeyboard/NumericKeyboard.h"
#include "utility/util/numerickeyboard/NumericKeyboardMain.h"
#include "utility/util/numerickeyboard/NumericKeyboardTextBox.h"

#include <QList>
#include <QPointer>

namespace stage {
class Clip;
}

class ExamMain : public stage::PageController
{
    Q_OBJECT
public:
    explicit ExamMain(QQuickItem *root);
    ~ExamMain() override;
    void buildPage() override;
    void onRemovedFromStage() override;

    static QPointer<ExamMain> instance;

    // Removes the sheets, if any.
    void ChangeBook();
    // Counts the questions of each level in the lesson (its digits) and caps the count box.
    void SetMax(const QString &Lesson);
    // Draws the model's numbers of questions and lays them out on sheets.
    void ShowExam();
    // A fresh instance of the current book's question bank, owned by the caller; null when the
    // grade's module has no bank for that book.
    stage::Clip *getAttackBooks() const;
    // How many lessons the current book's bank has (0 without a bank).
    int bankLessons() const;
    // Reads a bank's counts (lessons, questions of each level in each lesson) into the run's
    // table, unless they are there: a bank holds every lesson's questions and is made once a
    // run to be counted. False when there is no such bank.
    static bool countBank(const QString &symbol);

    // The library symbol of a book's bank in this grade's module.
    QString bankSymbol(const QString &bookId) const;
    // The container of level letter ("L", "M", "H") on the bank's current frame.
    static QQuickItem *levelContainer(stage::Clip *bank, const QString &level);

    QQuickItem *content() const;
    QQuickItem *sheets() const;   // "master_paper", or null
    NumericKeyboardMain *countBox() const { return m_countBox; }
    Panel *panel() const { return m_panel; }
    BookSelector *bookSelector() const { return m_books; }
    QString moduleName() const { return m_module; }

private:
    void drawLevel(const QString &level, uint count, QList<QQuickItem *> &picked);
    void layOut(const QList<QQuickItem *> &picked);

    QString m_module;
    QList<stage::Clip *> m_banks;   // drawn from, not yet handed to the sheets
    QPointer<NumericKeyboardMain> m_countBox;
    QPointer<Panel> m_panel;
    QPointer<BookSelector> m_books;
    double m_currentY = 0;
    int m_sheetsSlot = -1;   // where the count box stood in the layout: the sheets' place
};
