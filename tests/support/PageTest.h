#pragma once
// Helpers shared by the page tests: toasts read from the debug output (no toast clip is placed in
// these tests), a tap delivered as the pointer router delivers it, and the platform profile.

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

// A tap as the pointer router delivers it: target first, then bubbling to the stage.
inline void click(QQuickItem *item)
{
    QVERIFY2(item, "nothing to click");
    stage::Event e(stage::EventType::Click, true);
    stage::Events::dispatch(item, e);
}

inline stage::Clip *clip(QQuickItem *item)
{
    return qobject_cast<stage::Clip *>(item);
}

// Switches the profile and the services that go with it.
inline void setPlatform(platform::Profile p)
{
    platform::setProfileForTest(p);
    SharedFunctionDevice::recomputeForTest();
    platform::Services::installStandIns();
}

} // namespace testenv
