#pragma once
// A game module's own process: the `dorvigame` program, started with an argument list (never a
// shell), a minimal environment and its end of a socket pair as fd 3 (see GameProtocol.h). The
// app is its watchdog: a child that stops beating, crashes, aborts, breaks the link, stops
// reading or floods the app is killed at once and `stopped` says why. Nothing here ever waits for
// the child.
//
// What the child reports is checked as a game's calls always were: wrong answers are whole
// numbers 0..1000, a finish delay whole seconds up to 10, and sounds only the module's own files
// or audio data: URLs (GameSounds). The checked events are raised on the event target (the game's
// view in the page holder) as the app's own GameEvents.
//
// Starting a process and making its engine takes a while, so one spare child is made ready while
// the app is idle, and a tap on a game takes it.

#include "stage/GameProtocol.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

namespace stage {

class GameSounds;

// The checks of what a game passes (pure: the same for every game).
namespace gamecheck {
constexpr quint32 MAX_INCORRECT_STEP = 1000;
constexpr double MAX_FINISH_DELAY = 10.0;
constexpr double DEFAULT_FINISH_DELAY = 0.5;
// A wrong answer's step: a whole number 0..1000 (no number: 1; negative: 0).
quint32 incorrectStep(double step);
// Seconds before the award: no number or negative: 0.5; at most 10.
double finishDelay(double seconds);
} // namespace gamecheck

class GameProcess : public QObject
{
    Q_OBJECT
public:
    enum class State { Starting, Ready, Loading, Running, Gone };

    static constexpr int START_TIMEOUT_MS = 10000;  // from the start until Ready
    static constexpr int BEAT_TIMEOUT_MS = 1000;    // between two beats
    static constexpr int LOAD_TIMEOUT_MS = 5000;    // from Load until Loaded: the module compiles
    static constexpr int QUIT_GRACE_MS = 300;       // after Quit, before SIGKILL
    // More than this in one second is a flood: the child is killed.
    static constexpr int FLOOD_MESSAGES = 4000;
    static constexpr qint64 FLOOD_BYTES = 64LL * 1024 * 1024;
    static constexpr int MAX_NOTES = 100;           // log lines a child may write

    ~GameProcess() override;

    // The program and its first arguments: the test seam, else dorvigame next to the app's
    // executable, else where the build put it.
    static QStringList program();

    // A process for a game: the spare when there is one, else a new one. The caller owns it
    // (quit() ends it).
    static GameProcess *take(QObject *parent = nullptr);
    // Starts the spare when there is none (cheap when there is one).
    static void prepareSpare();
    // The same after ms, when nothing else has come first.
    static void prepareSpareSoon(int ms = 500);
    static GameProcess *spare();

    State state() const { return m_state; }
    qint64 pid() const;

    // Sends Load once the child is ready (fd is duplicated: the caller keeps its buffer).
    void load(const QString &moduleFile, const QSize &pixels, qreal devicePixelRatio, int frameFd);
    void resize(const QSize &pixels, qreal devicePixelRatio, int serial, int frameFd);
    void frameTaken(int serial);
    // Input for the game; a child that no longer reads is killed.
    void send(game::Msg type, const QList<QVariant> &fields = {});

    // Where the game's events are raised, and from when: events the game raised before (while it
    // was being made) wait until then.
    void setEventTarget(QQuickItem *target);
    void setDelivered();

    // Sends Quit and kills the child after QUIT_GRACE_MS when it is still there; the object
    // deletes itself once the process has gone. Nothing more is emitted.
    void quit();
    // SIGKILL now, and stopped(reason) on a turn of the event loop of its own.
    void kill(const QString &reason);

    GameSounds *sounds() const { return m_sounds.get(); }

Q_SIGNALS:
    void ready();
    void loaded();
    void failed(const QString &error);
    void frame(int serial);
    // The child is gone and will send nothing more: killed by the watchdog, crashed or exited.
    void stopped(const QString &reason);

private:
    explicit GameProcess(QObject *parent);
    void start();
    void received(const game::Message &m);
    bool handle(const game::Message &m);
    void queueOrSend(game::Msg type, const QList<QVariant> &fields, int fd);
    void beat();
    void watch();
    void armWatchdog(int ms);
    void processGone();
    void raise(std::function<void(QQuickItem *)> dispatch);
    void note(const QString &text);

    QProcess *m_process = nullptr;
    game::Channel *m_channel = nullptr;
    State m_state = State::Starting;
    QTimer m_watchdog;
    QElapsedTimer m_sinceBeat;
    int m_allowanceMs = START_TIMEOUT_MS;
    QElapsedTimer m_floodWindow;
    int m_floodMessages = 0;
    qint64 m_floodBytes = 0;
    int m_notes = 0;
    bool m_quitting = false;
    bool m_stopped = false;
    struct Pending
    {
        game::Msg type;
        QList<QVariant> fields;
        int fd;
    };
    std::vector<Pending> m_pending;   // until Ready
    QString m_moduleFolder;
    std::unique_ptr<GameSounds> m_sounds;
    QPointer<QQuickItem> m_target;
    bool m_delivered = false;
    std::vector<std::function<void(QQuickItem *)>> m_waiting;
};

} // namespace stage
