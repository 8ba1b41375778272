#pragma once
// The app's one back button as the lower layers see it: its two flags and the requests to show,
// hide or press it. The button itself (a page-level clip) listens and does the drawing and the
// routing, so the loader, the key manager and the star overlay need not know it.

#include <QObject>

namespace stage {

class BackControl : public QObject
{
    Q_OBJECT
public:
    static BackControl &instance();

    // From show() until the next hide().
    bool showing() const { return flags().showing; }
    const bool &showingFlag() const { return flags().showing; } // for readers that keep a reference
    // Whether the on-screen button takes presses.
    bool takingPresses() const { return flags().takingPresses; }

    // Nothing when already shown; else it takes presses again and shows.
    void show();
    // Always runs in full: clears both flags.
    void hide();
    // A press, whatever the button's visibility or press state (hardware keys).
    void action();
    void setTakingPresses(bool on);
    // Both flags off, as when a new button is placed.
    void clear();

signals:
    void shown();
    void hidden();
    void actionRequested();
    void takingPressesChanged(bool on);

private:
    BackControl() = default;
    // The two flags are a part of the app state.
    struct Flags
    {
        bool showing = false;
        bool takingPresses = false;
    };
    static Flags &flags();
};

} // namespace stage
