#pragma once
// Short messages that show and fade by themselves. Devices use the native toast; the desktop
// shows one placed clip (library symbol "ToastClip") raised to the top of rootContainer. The
// toast never takes pointer input.

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>

class ToastManager : public QObject
{
    Q_OBJECT
public:
    // The container the toast is raised in; null until the shell hands over its root.
    // The root and the placed clip's controller: the run's part of the app state.
    struct State;
    static QPointer<QQuickItem> &rootContainer;
    // Sets rootContainer and, on the desktop, places the toast clip on it (once).
    static void setRootContainer(QQuickItem *root);

    // Fully shown from 0.5 s to stayTime + 0.5 s after the call, gone 1 s later. A new call while
    // a toast shows replaces its text and restarts the timing from the alpha it has reached.
    static void show(const QString &str, uint stayTime = 2);

    // The placed clip and its controller (null when none is placed).
    static QQuickItem *clip();
    static ToastManager *instance();
    static inline const QString SYMBOL = QStringLiteral("ToastClip");

    // Places a toast clip in root (desktop); the clip owns its controller.
    static ToastManager *place(QQuickItem *root);

private:
    explicit ToastManager(QQuickItem *clip);
    void layout();
    void keepOffControls();
    void showText(const QString &str, uint stayTime);
    QPointer<QQuickItem> m_clip;
    static QPointer<ToastManager> &s_instance;
};
