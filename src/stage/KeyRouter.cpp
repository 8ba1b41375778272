#include "stage/KeyRouter.h"

#include "stage/Events.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

namespace stage {

KeyRouter &KeyRouter::instance()
{
    static KeyRouter *router = new KeyRouter;   // never deleted: listeners may outlive main()
    return *router;
}

void KeyRouter::install()
{
    if (m_installed)
        return;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        qWarning("stage::KeyRouter::install needs a QCoreApplication: create the application first");
        return;
    }
    app->installEventFilter(this);
    m_installed = true;
    connect(app, &QObject::destroyed, this, [this] { m_installed = false; });
}

// A held key repeats as release and press pairs. Qt tells a repeat by peeking for the press as
// it takes the release, and when that press has not been read yet both pass as real. The window
// system gives both events of a pair the very same time, which a real release and a new press
// never share, so that press is a repeat whatever Qt read.
bool KeyRouter::isMissedRepeat(const QKeyEvent *ke)
{
    const quint32 scanCode = ke->nativeScanCode();
    const quint64 at = ke->timestamp();
    if (scanCode == 0 || at == 0)
        return false;   // synthesised events carry no window-system time
    if (ke->type() == QEvent::KeyRelease) {
        m_releasedScanCode = scanCode;
        m_releasedAt = at;
        return false;
    }
    return scanCode == m_releasedScanCode && at == m_releasedAt;
}

bool KeyRouter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    // The same key event then travels on to the focus item; act on it once, at the window.
    if (!watched || !watched->isWindowType())
        return false;
    auto *ke = static_cast<QKeyEvent *>(event);
    Event e(type == QEvent::KeyPress ? EventType::KeyDown : EventType::KeyUp, false, true);
    e.keyCode = ke->key();
    e.isAutoRepeat = isMissedRepeat(ke) || ke->isAutoRepeat();
    e.data.insert(QStringLiteral("text"), ke->text());
    e.data.insert(QStringLiteral("modifiers"), int(ke->modifiers()));
    Events::dispatch(this, e);
    return e.isDefaultPrevented() || e.isImmediatePropagationStopped();
}

} // namespace stage
