#pragma once
// The two events a game module raises on its root item.

#include "stage/Event.h"

class GameEventBridge : public stage::Event
{
public:
    static inline const QString GAME_FINISH = QStringLiteral("gamefinish");
    static inline const QString GAME_INCORRECT_CALL = QStringLiteral("incorrect_call");

    explicit GameEventBridge(const QString &type, double delay = 0.5, bool bubbles = false,
                             bool cancelable = true)
        : stage::Event(type, bubbles, cancelable)
        , delayForshowDialog(delay)
    {
        data.insert(QStringLiteral("delayForshowDialog"), delay);
    }

    double delayForshowDialog = 0.5;
};
