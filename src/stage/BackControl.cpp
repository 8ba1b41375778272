#include "stage/BackControl.h"

namespace stage {

BackControl &BackControl::instance()
{
    static BackControl *c = new BackControl; // lives for the run; never destroyed after the app
    return *c;
}

void BackControl::show()
{
    if (m_showing)
        return;
    m_showing = true;
    m_takingPresses = true;
    emit shown();
}

void BackControl::hide()
{
    m_showing = false;
    m_takingPresses = false;
    emit hidden();
}

void BackControl::action()
{
    emit actionRequested();
}

void BackControl::setTakingPresses(bool on)
{
    m_takingPresses = on;
    emit takingPressesChanged(on);
}

void BackControl::clear()
{
    m_showing = false;
    m_takingPresses = false;
}

} // namespace stage
