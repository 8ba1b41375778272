#pragma once
// Builds the window, the QML engine and the shell: everything main() does, so tests can start
// the whole app in their own process.

#include "DorviPavrelDevice.h"

#include <QPointer>
#include <memory>

class QQmlEngine;
class QQuickView;

class AppLauncher
{
public:
    AppLauncher();
    ~AppLauncher();
    // Sets application name and folders; call right after the QGuiApplication exists.
    static void initApplication();
    // Loads the shell layout into a window and runs the start-up. False when the layout is missing.
    bool start(bool show = true);

    QQuickView *view() const { return m_view.get(); }
    // Brings the window to the front (a second start asked for it).
    void raiseWindow();
    QQmlEngine *engine() const { return m_engine.get(); }
    DorviPavrelDevice *shell() const { return m_shell; }

private:
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickView> m_view;
    QPointer<DorviPavrelDevice> m_shell;
};
