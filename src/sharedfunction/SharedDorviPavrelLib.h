#pragma once
// The press effect every button shares, and the one background tune of the run.

#include "platform/Audio.h"

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>

class SharedDorviPavrelLib
{
public:
    // Grow to 1.2 and darken by 20 % while pressed, with a click unless effects are switched off.
    // Only adds listeners (owned by each control), so it keeps nothing alive.
    static void initDownUpEffect(const QList<QQuickItem *> &controls);
    template<class... Items>
    static void initDownUpEffect(Items *...controls)
    {
        initDownUpEffect(QList<QQuickItem *>{static_cast<QQuickItem *>(controls)...});
    }

    // Starts the looping tune unless it already runs or music is switched off. Asked for before
    // the window's first picture, it starts once that is shown (at the latest after
    // BG_START_AT_LATEST_MS); meanwhile bgStarting() is true and bgSound still null.
    static void initMasterBgSound();
    static bool bgStarting();
    static constexpr int BG_START_AT_LATEST_MS = 400;
    // Stops and releases the tune; a later initMasterBgSound starts it from the beginning.
    static void offBg();
    // Fades the running tune to silence (true) or back to full volume (false); it keeps playing.
    static void bgsoundPlayPause(bool pauseSound = true);

    struct State; // the background music's part of the app state
    static QPointer<platform::SoundPlayer> &bgSound;

    // An unset switch is on; only a stored Boolean false switches it off.
    static bool effectsOn();
    static bool musicOn();
    static QUrl soundEffectUrl(const QString &fileName);
};
