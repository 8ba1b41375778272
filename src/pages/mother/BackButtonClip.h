#pragma once
// The controller of the one back button of the app, the clip back_btn in the shell's back_mc
// above every page. It decides by itself where back leads, from the current page's name and a
// few navigation fields.

#include "stage/Clip.h"
#include "stage/ModuleHost.h"

#include <QPointer>

class BackButtonClip : public stage::PageController
{
    Q_OBJECT
public:
    explicit BackButtonClip(QQuickItem *root);
    ~BackButtonClip() override;
    // The button's clip in the shell.
    stage::Clip *clip() const { return qobject_cast<stage::Clip *>(root()); }

    // The button placed last; all other code reaches it only through these statics.
    static QPointer<BackButtonClip> instance;
    // From show() until the next hide() (the flag of stage::BackControl).
    static const bool &showing;

    // Nothing when already shown; else it takes presses again and grows in after 0.3 s.
    static void show();
    // Always runs in full: clears showing, shrinks away and stops taking presses.
    static void hide();
    // The routing of a press, whatever the button's visibility or press state (hardware keys).
    static void action();

    // Whether the on-screen button takes presses (off from a game's end until its stars light).
    static void setTakingPresses(bool on);
    static bool takingPresses();

    // Once per run, at start-up: the button answers the requests of stage::BackControl.
    static void listenToControl();

    // Where back leads from `page` with the current navigation fields; without side effects.
    static QString routeFor(const QString &page);

private:
    static void grow();
    static void shrink();
    void setUp();
    void layOut();
    static void applyPressState();
};
