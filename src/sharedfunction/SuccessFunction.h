#pragma once
// Turns a game module's two events into the star award: wrong answers are counted, and when the
// game is over the stars are computed once, saved and then shown on the star overlay.

#include <QtGlobal>

class SuccessFunction
{
public:
    // A wrong answer: step more for the running game.
    static void HalkIncorrectCall(quint32 step = 1);
    // The game is over: after delay whole seconds the game's sound fades, the stars are saved,
    // and when the fade has ended the overlay shows the same stars.
    static void FinalAttack(quint32 delay = 0);

    // 3 stars without a wrong answer, 2 with one, 1 with more.
    static quint32 starsFor(quint32 wrongAnswers);
    // Drops an award that has not reached the overlay yet (the item was left).
    static void cancelPending();
    // From FinalAttack until the overlay is asked to show.
    static bool isPending();

    // Fields of the award's part of the app state (State): what the last FinalAttack was asked
    // for, and the stars of the last award, as saved and as shown.
    static quint32 &lastFinalAttackDelay;
    static int &finalAttackCount;
    static quint32 &lastStars;
    // Renewing it drops an award on its way without giving the sound back.
    struct State;
};
