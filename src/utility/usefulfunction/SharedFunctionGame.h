#pragma once
// The floating motion of the star bank's buttons, stopping every clip of a page, and the sound
// manager's stop operations. No state of its own beyond the named sounds.

#include <QQuickItem>
#include <QString>
#include <QUrl>

class SharedFunctionGame
{
public:
    static constexpr double VOLUME_SOUND_BG = 0.1;

    // Every displayed frame phase += speed; every other frame, the same for all floating objects,
    // y = base y + movmentSize x sin(phase), rounded to whole screen pixels (so frames that would
    // move it less change nothing). Starting again resets the phase and takes the current y as the
    // base. Ends when _mc leaves the stage.
    static void floatingAnimation(QQuickItem *_mc, double speed = 0.09, double movmentSize = 5);
    static void RemovefloatingAnimation(QQuickItem *_mc);
    static bool isFloating(QQuickItem *_mc);

    // Stops every Clip in the tree under content, content included.
    static void stopAllClips(QQuickItem *content);

    // The sound manager: named players. false: every sound stopped and removed at once; true:
    // every sound faded to silence over 1000 ms, kept.
    static void stopAllSound(bool withFade = false);
    // Plays the library sound _name (registered on first use); with isGameStructure, "s1" follows
    // "s0". Failures are ignored.
    static void playSoundFromlibrary(const QString &_name, bool isGameStructure = true, bool isLoop = false,
                                     double volume = 1);
    // The older form: the same, but it registers the sound again on every call (the player of an
    // earlier call is stopped and dropped).
    static void playSoundFromlibraryOld(const QString &_name, bool isGameStructure = true, bool isLoop = false,
                                        double volume = 1);
    static void stopSound(const QString &name);
    // Where library sounds come from: <application folder>/assets/sounds/library/<name>.mp3 unless
    // a test or a loaded module says otherwise.
    static void setLibrarySoundUrl(const QString &_name, const QUrl &url);
    static bool hasSound(const QString &name);
    static QStringList soundNames();
};
