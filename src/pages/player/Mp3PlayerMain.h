#pragma once
// The audio overlay "mp3player": a full-screen background with a small player (play/pause, a
// 100-step progress bar, a scrub area, an exit button) that plays Model::Final_Mp3_Path over the
// song or dictation page that loaded it. It is not a page: the current page name never changes,
// and on exit it gives the page back and unloads itself by its loader name.

#include "stage/ModuleHost.h"
#include "stage/SeekBar.h"

#include <QPointer>
#include <QQuickItem>
#include <QString>

class BookMain;
class Mp3Player;

class Mp3PlayerMain : public stage::PageController
{
    Q_OBJECT
public:
    static inline const QString MODULE_NAME = QStringLiteral("mp3player");
    static inline const QString LOADER_NAME = QStringLiteral("mp3player_swf");

    // Loads the overlay into page (on top of its own children) under LOADER_NAME, sharing the
    // app's classes. The caller has already set Final_Mp3_Path, faded the music out and hidden
    // the back button. If the module cannot load, the back button and the music come back.
    // Returns the pending load (owned by page), or null without a page.
    static stage::ModuleLoad *loadInto(BookMain *page);

    explicit Mp3PlayerMain(QQuickItem *root);
    ~Mp3PlayerMain() override;

    void buildPage() override;
    void onRemovedFromStage() override;

    Mp3Player *player() const { return m_player; }
    // What a click on exit_mc does: gives the page back, fades the music in, unloads the overlay.
    void exit();

private:
    QPointer<Mp3Player> m_player;
};

namespace platform {
class SoundPlayer;
}
namespace stage {
class Clip;
class Event;
}

// The player clip `controls` of the overlay: drives its inner play/pause, scrub area and bar.
class Mp3Player : public QObject
{
    Q_OBJECT
public:
    enum class State { Playing, Paused, Ended };
    static inline const QString SOUND_NAME = QStringLiteral("mp3PlayerX");

    // clip is the authored "controls" symbol; the player lives as long as clip at most.
    explicit Mp3Player(QQuickItem *clip);
    ~Mp3Player() override;

    // First frame: loads and plays the sound, arms the controls and the per-frame update.
    void start();
    // Leaving the stage: stops updates and tweens and releases the sound (idempotent).
    void stopAll();

    State state() const { return m_state; }
    bool isScrubbing() const { return m_seek && m_seek->isScrubbing(); }
    qint64 durationMs() const { return m_durationMs; }
    platform::SoundPlayer *sound() const { return m_sound; }

    QQuickItem *exitButton() const;
    stage::Clip *playPause() const;
    QQuickItem *hitBar() const;
    stage::Clip *progressBar() const;

    // The per-frame work, public so tests can reason about single frames.
    void progressUpdate();

private:
    QQuickItem *inner() const;
    void togglePlay();
    void scrubTo(double fraction);
    void playbackEnded();
    void setControlsEnabled(bool on);

    QPointer<QQuickItem> m_clip;
    QPointer<platform::SoundPlayer> m_sound;
    QPointer<stage::SeekBar> m_seek;
    State m_state = State::Playing;
    qint64 m_durationMs = 0;
    bool m_started = false;
    quint64 m_progressFrame = 0;
};
