#pragma once
// Behaviour of a button of the grade menu or of a sub-menu. A manager is made anew whenever the
// frame that holds its button is shown, and the button answers clicks only 0.4 s later.

#include <QObject>
#include <QPointer>
#include <QQuickItem>

class MainPageButtonManager : public QObject
{
    Q_OBJECT
public:
    // Lives as a child of the button; replaces an earlier manager of the same button.
    explicit MainPageButtonManager(QQuickItem *button);
    QQuickItem *button() const { return m_button; }
    bool isActive() const { return m_active; }

    static MainPageButtonManager *of(QQuickItem *button);
    static constexpr double ACTIVATION_DELAY = 0.3 + 0.1;

private:
    void activate();
    QPointer<QQuickItem> m_button;
    bool m_active = false;
};
