#pragma once
// Routes the hardware Back key and Escape to the back button's action, and makes sure the Back
// key never closes the app: every Back or Escape press and release is consumed.

namespace stage {
class Event;
}

class ProjectKeyDownManager
{
public:
    // Installs KeyManager for the key presses (and releases) of the whole app; idempotent.
    static void install();
    static bool isInstalled();

    // The key-down handler.
    static void KeyManager(stage::Event &e);
    static void KeyUpManager(stage::Event &e);

    // Whether a Back/Escape press on the current page runs the back action.
    static bool backKeyActs();
    static bool isBackKey(int keyCode);
};
