#include "pages/mother/BackButtonClip.h"

namespace {
bool g_takingPresses = true;
}

// backButtonNotBuiltYet: the button's clip and its routing come with the back-button work.
void BackButtonClip::show() {}
void BackButtonClip::setTakingPresses(bool on) { g_takingPresses = on; }
bool BackButtonClip::takingPresses() { return g_takingPresses; }
