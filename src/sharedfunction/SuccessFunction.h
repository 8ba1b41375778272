#pragma once
// Turns a game module's two events into the star award.

#include <QtGlobal>

class SuccessFunction
{
public:
    // A wrong answer: step more for the running game.
    static void HalkIncorrectCall(quint32 step);
    // The game is over: after delay whole seconds the stars are computed, saved and shown.
    static void FinalAttack(quint32 delay);

    // What the last FinalAttack was asked for (the award itself comes with the star overlay).
    static quint32 lastFinalAttackDelay;
    static int finalAttackCount;
};
