/*
 * Builds an event and prints it; target and phase keep their defaults until a dispatch sets them.
 */
#include "stage/Event.h"

namespace stage {

Event::Event(QString type_, bool bubbles_, bool cancelable_)
    : type(std::move(type_)), bubbles(bubbles_), cancelable(cancelable_)
{
}

Event::~Event() = default;

QString Event::toString() const
{
    // The phase prints as its number: 2 at the target.
    return QStringLiteral("[Event type=\"%1\" bubbles=%2 cancelable=%3 eventPhase=%4]")
        .arg(type)
        .arg(bubbles ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(cancelable ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(int(eventPhase));
}

} // namespace stage
