/*
 * Runs the lesson boxes and the Start and Print buttons of the worksheet page. InitAndReset shows
 * as many boxes as the book's bank has lessons and clicks the first; chooseLesson then has the
 * page count that lesson's questions and drop the old sheets. start caps the wanted numbers in the
 * shared ExampleBuilderModel before the page draws from it, and print hands the finished sheets to
 * a PrinterPDF. Print stays off until a start finds at least one question, and goes off again when
 * another lesson is chosen.
 */
#include "pages/examplebuilder/Panel.h"

#include "pages/examplebuilder/ExamMain.h"
#include "pages/examplebuilder/ExampleBuilderModel.h"
#include "pages/examplebuilder/PrinterPDF.h"
#include "sharedfunction/SharedDorviPavrelLib.h"
#include "stage/Clip.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"

#include <QCursor>
#include "utility/usefulfunction/SharedFunction.h"
#include "utility/usefulfunction/ToastManager.h"
#include "utility/util/numerickeyboard/NumericKeyboard.h"
#include "utility/util/numerickeyboard/NumericKeyboardMain.h"
#include "utility/util/numerickeyboard/NumericKeyboardTextBox.h"

#include <memory>

namespace {
const QString kNoCount = QStringLiteral("لطفا تعداد سوال را وارد کن");

QQuickItem *group(QQuickItem *panel)
{
    return stage::child(panel, QStringLiteral("GroupCheckBox"));
}

// The frame is a label such as "Select" or a number such as the lesson's. An item that is null or
// not a Clip is left alone.
void goTo(QQuickItem *item, const QVariant &frame)
{
    if (auto *c = qobject_cast<stage::Clip *>(item))
        c->gotoAndStop(frame);
}

void setEnabled(QQuickItem *button, bool on)
{
    if (!button)
        return;
    stage::setMouseEnabled(button, on);
    button->setOpacity(on ? 1.0 : 0.5);
}
}

// The panel item is the parent, so this object is deleted with it. The page may go first, hence
// the checks of m_page.
Panel::Panel(ExamMain *page, QQuickItem *panel) : QObject(panel), m_page(page), m_panel(panel) {}

QQuickItem *Panel::box(int lesson) const
{
    return stage::child(group(m_panel), QStringLiteral("Lesson") + QString::number(lesson));
}

QQuickItem *Panel::startButton() const
{
    return stage::child(m_panel, QStringLiteral("Start_mc"));
}

QQuickItem *Panel::printButton() const
{
    return stage::child(m_panel, QStringLiteral("Print_mc"));
}

void Panel::wire(QQuickItem *control, void (Panel::*action)(QQuickItem *))
{
    if (!control)
        return;
    // A control takes presses as a whole (through its Hit area where it has one).
    stage::setMouseChildren(control, false);
    control->setCursor(Qt::PointingHandCursor);
    SharedDorviPavrelLib::initDownUpEffect(control);
    // The handler can outlive the control, so it holds a weak pointer and does nothing once the
    // control is gone.
    QPointer<QQuickItem> weak(control);
    stage::Events::on(control, stage::EventType::Click, this, [this, weak, action](stage::Event &) {
        if (weak)
            (this->*action)(weak);
    });
}

void Panel::InitAndReset()
{
    const int lessons = m_page ? m_page->bankLessons() : 0;
    // Cleared before the click below: chooseLesson ignores the box already chosen, so lesson 1
    // would not be loaded again for a new book.
    m_chosen = nullptr;
    // Stops at the first number that has no box, so the layout must number them without gaps.
    for (int i = 1; QQuickItem *b = box(i); ++i) {
        b->setVisible(i <= lessons);
        goTo(b, QStringLiteral("DeSelect"));
        stage::setMouseEnabled(b, true);
        if (i > lessons)
            continue;
        goTo(stage::child(b, QStringLiteral("_mc")), QStringLiteral("L") + QString::number(i));
        if (!m_wired)
            wire(b, &Panel::chooseLesson);
    }
    if (!m_wired) {
        wire(startButton(), &Panel::startClicked);
        wire(printButton(), &Panel::printClicked);
        m_wired = true;
    }
    setEnabled(startButton(), true);
    setEnabled(printButton(), false);
    QQuickItem *input = m_page && m_page->countBox() ? m_page->countBox()->component() : nullptr;
    // Without a visible count box, start takes all Max_L questions.
    Leveling = input && input->isVisible();
    if (QQuickItem *first = box(1); first && lessons > 0) {
        stage::Event click(stage::EventType::Click, true);
        stage::Events::dispatch(first, click);
    }
}

void Panel::chooseLesson(QQuickItem *b)
{
    if (!b || b == m_chosen || !b->isVisible())
        return;
    if (m_chosen)
        stage::setMouseEnabled(m_chosen, true);
    m_chosen = b;
    goTo(b, QStringLiteral("Select"));
    const QString number = SharedFunction::AdvanceNumFinder(b->objectName());
    if (m_page)
        m_page->SetMax(number);
    setEnabled(startButton(), true);
    stage::setMouseEnabled(b, false);
    if (NumericKeyboardMain *count = m_page ? m_page->countBox() : nullptr) {
        count->setText(QString());
        count->disableclip(false);
    }
    goTo(stage::child(m_panel, QStringLiteral("selectedLesson_mc")), number.toInt());
    if (m_page)
        m_page->ChangeBook();
    // ChangeBook has just removed the sheets, so there is nothing to print until the next start.
    setEnabled(printButton(), false);
    for (int i = 1; QQuickItem *other = box(i); ++i) {
        if (other != b)
            goTo(other, QStringLiteral("DeSelect"));
    }
}

void Panel::start()
{
    ExampleBuilderModel &model = ExampleBuilderModel::getInstance();
    NumericKeyboardMain *count = m_page ? m_page->countBox() : nullptr;
    // Empty or non-numeric text reads as 0, which leads to the toast below when the M and H counts
    // are 0 too. With 12 typed and Max_L 8, QuestionL becomes 8.
    const uint typed = Leveling && count ? count->text().toUInt() : model.Max_L;
    // Never more than the lesson holds: the draw cannot find more distinct questions.
    model.QuestionL = qMin(typed, model.Max_L);
    model.QuestionM = qMin(model.QuestionM, model.Max_M);
    model.QuestionH = qMin(model.QuestionH, model.Max_H);
    if (model.TotalRecord() == 0) {
        ToastManager::show(kNoCount, 2);
        return;
    }
    setEnabled(printButton(), true);
    // PrinterPDF later puts this number in the file name.
    model.AttackLesson = m_chosen ? SharedFunction::AdvanceNumFinder(m_chosen->objectName()).toUInt() : 1;
    if (m_page)
        m_page->ShowExam();
}

void Panel::print()
{
    if (!m_page || !m_page->sheets())
        return;
    (new PrinterPDF)->Print(m_page->sheets());
}
