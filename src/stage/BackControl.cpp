/*
 * Keeps the two flags in the app state and answers requests with signals; where a request changes
 * flags, they are written before the signal goes out, so a slot that reads them sees the new
 * state.
 */
#include "stage/BackControl.h"

#include "platform/AppState.h"

namespace stage {

BackControl &BackControl::instance()
{
    static BackControl *c = new BackControl; // lives for the run; never destroyed after the app
    return *c;
}

BackControl::Flags &BackControl::flags()
{
    return platform::AppState::part<Flags>();
}

void BackControl::show()
{
    if (flags().showing)
        return;
    flags().showing = true;
    flags().takingPresses = true;
    emit shown();
}

void BackControl::hide()
{
    flags().showing = false;
    flags().takingPresses = false;
    emit hidden();
}

void BackControl::action()
{
    emit actionRequested();
}

void BackControl::setTakingPresses(bool on)
{
    flags().takingPresses = on;
    emit takingPressesChanged(on);
}

void BackControl::clear()
{
    // No signal here, unlike hide(): listeners are not told.
    flags().showing = false;
    flags().takingPresses = false;
}

} // namespace stage
