#pragma once
// Runs a callback from the event loop, never inside the call that asked for it; skipped when the
// context object died meanwhile. Internal to the platform layer.

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace platform::detail {

inline void deliverLater(QObject *context, std::function<void()> fn)
{
    if (!fn)
        return;
    if (context) {
        QTimer::singleShot(0, context, std::move(fn));
        return;
    }
    QTimer::singleShot(0, QCoreApplication::instance(), std::move(fn));
}

} // namespace platform::detail
