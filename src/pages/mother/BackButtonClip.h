#pragma once
// The shared back button that lies above every page.

class BackButtonClip
{
public:
    // Shows the button; nothing when it is already shown.
    static void show();
    // Whether the button takes presses (off while a finished game's stars are pending).
    static void setTakingPresses(bool on);
    static bool takingPresses();
};
