#pragma once
// The book buttons of the grade's module, one per book id. The chosen one takes no presses
// until another book is chosen.

#include <QObject>
#include <QPointer>
#include <QQuickItem>

class ExamMain;

class BookSelector : public QObject
{
    Q_OBJECT
public:
    BookSelector(ExamMain *page, QQuickItem *holder);
    // Wires the buttons and chooses Mathematics.
    void start();
    void chooseBook(QQuickItem *button);
    QQuickItem *button(const QString &bookId) const;
    QQuickItem *chosen() const { return m_chosen; }

private:
    QPointer<ExamMain> m_page;
    QPointer<QQuickItem> m_holder;
    QPointer<QQuickItem> m_chosen;
};
