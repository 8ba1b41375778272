#pragma once
// Turns every key press and release of the application into a keyDown / keyUp Event dispatched
// on the router itself. Listen with
//   Events::on(&KeyRouter::instance(), EventType::KeyDown, owner, handler, true);
// A handler that calls preventDefault() or stopImmediatePropagation() consumes the Qt event.

#include "stage/Event.h"

#include <QObject>

class QKeyEvent;

namespace stage {

class KeyRouter : public QObject
{
    Q_OBJECT
public:
    static KeyRouter &instance();
    // Installs the filter on the application; idempotent. Needs a QCoreApplication.
    void install();
    bool isInstalled() const { return m_installed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyRouter() = default;
    bool isMissedRepeat(const QKeyEvent *ke);
    bool m_installed = false;
    // The latest release of a real key, to know the press of a repeat pair.
    quint32 m_releasedScanCode = 0;
    quint64 m_releasedAt = 0;
};

} // namespace stage
