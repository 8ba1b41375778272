#pragma once
// The lesson boxes of the current book with the Start and Print buttons. A box once chosen takes
// no presses until another is chosen, so one lesson is always chosen.

#include <QObject>
#include <QPointer>
#include <QQuickItem>

class ExamMain;

namespace stage {
class Clip;
}

class Panel : public QObject
{
    Q_OBJECT
public:
    Panel(ExamMain *page, QQuickItem *panel);

    // Rebuilds the boxes for the current book and chooses lesson 1.
    void InitAndReset();
    void chooseLesson(QQuickItem *box);
    void start();
    void print();

    bool Leveling = false;
    QQuickItem *item() const { return m_panel; }
    QQuickItem *box(int lesson) const;
    QQuickItem *chosenBox() const { return m_chosen; }
    QQuickItem *startButton() const;
    QQuickItem *printButton() const;

private:
    void wire(QQuickItem *control, void (Panel::*action)(QQuickItem *));
    void startClicked(QQuickItem *) { start(); }
    void printClicked(QQuickItem *) { print(); }
    QPointer<ExamMain> m_page;
    QPointer<QQuickItem> m_panel;
    QPointer<QQuickItem> m_chosen;
    bool m_wired = false;
};
