#pragma once
// Turns every key press and release of the application into a keyDown / keyUp Event dispatched
// on the router itself. Listen with
//   Events::on(&KeyRouter::instance(), EventType::KeyDown, owner, handler, true);
// A handler that calls preventDefault() or stopImmediatePropagation() consumes the Qt event.

#include "stage/Event.h"

#include <QObject>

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
    bool m_installed = false;
};

} // namespace stage
