#pragma once
// Helpers shared by the page tests: toasts read from the debug output (no toast clip is placed in
// these tests) and the platform profile. Taps go through the window: support/PageStage.h.

#include "platform/NativeServices.h"
#include "platform/Platform.h"
#include "stage/Clip.h"
#include "stage/Events.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"

#include <QStringList>
#include <QtTest>

namespace testenv {

inline QStringList &toasts()
{
    static QStringList t;
    return t;
}

inline QtMessageHandler &previousHandler()
{
    static QtMessageHandler h = nullptr;
    return h;
}

inline void captureToasts(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    if (msg.startsWith(QLatin1String("toast: ")))
        toasts() << msg.mid(7);
    if (previousHandler())
        previousHandler()(type, ctx, msg);
}

inline void installToastCapture()
{
    if (!previousHandler())
        previousHandler() = qInstallMessageHandler(captureToasts);
}

inline stage::Clip *clip(QQuickItem *item)
{
    return qobject_cast<stage::Clip *>(item);
}

// Switches the profile and the services that go with it.
inline void setPlatform(platform::Profile p)
{
    platform::Services::setProfileForTest(p);
    platform::Services::installStandIns();
}

} // namespace testenv
