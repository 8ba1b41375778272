#pragma once
// The two events a game module raises on its root item, as the sandbox dispatches them.

#include "stage/Event.h"

namespace stage {

class GameEvent : public Event
{
public:
    static inline const QString GAME_FINISH = QStringLiteral("gamefinish");
    static inline const QString GAME_INCORRECT_CALL = QStringLiteral("incorrect_call");

    explicit GameEvent(const QString &type, double delay = 0.5, bool bubbles = false, bool cancelable = true)
        : Event(type, bubbles, cancelable)
        , delayForshowDialog(delay)
    {
        data.insert(QStringLiteral("delayForshowDialog"), delay);
    }

    double delayForshowDialog = 0.5;
};

} // namespace stage
