/*
 * Runs one game in a child process and turns what it sends over a socket into checked signals,
 * events and sounds. A process comes from take() and moves from Starting through Ready and Loading
 * to Running; loads and resizes asked for before Ready wait in m_pending. Incoming messages pass
 * received(), which limits their rate, then handle(), which accepts them only in fitting states
 * and with fitting fields; a false from it ends the child. Broken rules, timeouts and unexpected
 * exits meet in kill(), which reports through stopped, while quit() is the silent end after which
 * the object deletes itself.
 */
#include "stage/GameProcess.h"

#include "BuildConfig.h"
#include "platform/FileUtil.h"
#include "platform/NativeServices.h"
#include "stage/Event.h"
#include "stage/Events.h"
#include "stage/GameEvent.h"
#include "stage/GameSounds.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSet>

#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#if __has_include(<linux/close_range.h>)
#include <linux/close_range.h>
#endif

namespace stage {

using game::Message;
using game::Msg;

namespace gamecheck {

quint32 incorrectStep(double step)
{
    // This test has to come first: NaN is not below zero and would pass std::min unchanged, and
    // converting it to an unsigned integer is undefined. Infinity also counts as 1, not as 1000.
    // Other values: 2.7 gives 2, 0.9 gives 0, -3 gives 0, 5000 gives 1000.
    if (!std::isfinite(step))
        step = 1;
    if (step < 0)
        return 0;
    // A game cannot claim more than a thousand wrong answers at once.
    return static_cast<quint32>(std::floor(std::min(step, double(MAX_INCORRECT_STEP))));
}

double finishDelay(double seconds)
{
    // Fractions are kept: 2.5 stays 2.5, while 60 becomes 10. NaN, infinity and -1 all give 0.5,
    // so an infinite delay does not turn into the longest one.
    if (!std::isfinite(seconds) || seconds < 0)
        return DEFAULT_FINISH_DELAY;
    // The back button is locked until the award shows: a game may not hold the child longer.
    return std::min(seconds, MAX_FINISH_DELAY);
}

} // namespace gamecheck

namespace {

QPointer<GameProcess> g_spare;
// The link that retires a dead spare. take() has to cut it, or a game's process that stopped would
// be quit from here as well as handled by its new owner.
QMetaObject::Connection g_spareStopped;

bool hasField(const Message &m, int i, QMetaType::Type type)
{
    // The type must match exactly and nothing is converted: an Int where a Double is expected
    // counts as missing, which for most messages ends the child.
    return m.fields.size() > i && m.fields.at(i).typeId() == type;
}

qint64 sizeOf(const Message &m)
{
    // An estimate for the flood limit, not the size on the wire: 16 bytes for the message and 16
    // for a plain field, so one number makes 32. Strings count two bytes per UTF-16 unit.
    qint64 bytes = 16;
    for (const QVariant &f : m.fields) {
        if (f.typeId() == QMetaType::QByteArray)
            bytes += f.toByteArray().size();
        else if (f.typeId() == QMetaType::QString)
            bytes += f.toString().size() * 2;
        else
            bytes += 16;
    }
    return bytes;
}

QProcessEnvironment childEnvironment()
{
    // Starts empty, not as a copy of the app's environment, so a variable reaches the child only
    // when it is named here.
    QProcessEnvironment env;
    // With the offscreen platform and the software renderer the child needs neither a display nor
    // a GPU.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    env.insert(QStringLiteral("QML_DISABLE_DISK_CACHE"), QStringLiteral("1"));
    // Limits glibc to two malloc arenas, which keeps the memory reserved by a child with several
    // threads down.
    env.insert(QStringLiteral("MALLOC_ARENA_MAX"), QStringLiteral("2"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // No home and no folder of the app's: the child has nowhere to keep anything.
    env.insert(QStringLiteral("HOME"), QStringLiteral("/nonexistent"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("/nonexistent/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), QStringLiteral("/nonexistent/cache"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), QStringLiteral("/nonexistent/data"));
    // What the program itself needs to run where the app runs (sanitizer builds, a private Qt).
    const QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LD_LIBRARY_PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        const QString key = QLatin1String(name);
        if (own.contains(key))
            env.insert(key, own.value(key));
    }
    return env;
}

bool isExecutable(const QString &path)
{
    const QFileInfo f(path);
    return f.isFile() && f.isExecutable();
}

} // namespace

QStringList GameProcess::program()
{
    // The first entry is the program and the rest are its leading arguments, as start() splits
    // them. An empty list means that no game can be started.
    if (const QStringList &seam = platform::Services::seams().gameProgram; !seam.isEmpty())
        return seam;
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/dorvigame");
    if (isExecutable(beside))
        return {beside};
    // Tests and benchmarks run from folders of their own.
    if (isExecutable(QString::fromUtf8(BuildConfig::GameProgram)))
        return {QString::fromUtf8(BuildConfig::GameProgram)};
    return {};
}

GameProcess *GameProcess::take(QObject *parent)
{
    // A spare that is still Starting will do, because load() and resize() queue until Ready. One
    // that has stopped is passed over and a new process is started.
    if (GameProcess *p = g_spare; p && !p->m_stopped && (p->m_state == State::Starting || p->m_state == State::Ready)) {
        g_spare = nullptr;
        QObject::disconnect(g_spareStopped);
        p->setParent(parent);
        return p;
    }
    auto *p = new GameProcess(parent);
    p->start();
    return p;
}

void GameProcess::prepareSpare()
{
    // The clean-up runs only on the first call in the app's run, before that call makes a spare.
    static bool cleaned = false;
    if (!cleaned) {
        cleaned = true;
        GameSounds::removeLeftovers();
    }
    if (g_spare)
        return;
    if (program().isEmpty()) {
        static bool said = false;
        if (!said)
            qWarning("games: no dorvigame program next to the app; games cannot be opened");
        said = true;
        return;
    }
    auto *p = new GameProcess(QCoreApplication::instance());
    g_spare = p;
    // A spare that dies is replaced at the next idle moment, not at once: a program that
    // cannot start would otherwise be started again and again.
    g_spareStopped = connect(p, &GameProcess::stopped, p, [p](const QString &reason) {
        qDebug().noquote() << "games: the spare game process ended:" << reason;
        if (g_spare == p)
            g_spare = nullptr;
        p->quit();
    });
    p->start();
}

void GameProcess::prepareSpareSoon(int ms)
{
    // The timer belongs to the application object and goes with it; the QPointer then reads null
    // instead of dangling.
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, &GameProcess::prepareSpare);
    }
    // A pending start is left as it is: a call with 2000 ms that comes 100 ms after one with 500
    // ms neither delays nor repeats it.
    if (!timer->isActive())
        timer->start(ms);
}

GameProcess *GameProcess::spare()
{
    return g_spare;
}

GameProcess::GameProcess(QObject *parent)
    : QObject(parent)
{
    m_watchdog.setSingleShot(true);
    connect(&m_watchdog, &QTimer::timeout, this, &GameProcess::watch);
}

GameProcess::~GameProcess()
{
    // Descriptors in m_pending are this object's own duplicates. They are closed after sending
    // once Ready arrives, so a child that never got that far leaves them to be closed here.
    for (const Pending &p : m_pending) {
        if (p.fd >= 0)
            ::close(p.fd);
    }
    m_sounds.reset();
    if (m_process && m_process->state() != QProcess::NotRunning) {
        // Only at the app's end or when the owner went without quit(): a killed child is gone in
        // a moment, which QProcess's destructor waits for.
        m_process->kill();
    }
}

qint64 GameProcess::pid() const
{
    return m_process ? m_process->processId() : 0;
}

void GameProcess::start()
{
    const QStringList prog = program();
    // The app keeps fds[0], which the channel takes over; fds[1] is for the child.
    int fds[2] = {-1, -1};
    if (prog.isEmpty() || !game::socketPair(fds)) {
        kill(prog.isEmpty() ? QStringLiteral("there is no game program") : QStringLiteral("no socket pair"));
        return;
    }
    m_channel = new game::Channel(fds[0], this);
    connect(m_channel, &game::Channel::received, this, &GameProcess::received);
    connect(m_channel, &game::Channel::broken, this, [this](const QString &why) { kill(QStringLiteral("the link broke: ") + why); });

    m_process = new QProcess(this);
    m_process->setProgram(prog.first());
    QStringList args = prog.mid(1);
    // The app's screen font, so Persian text in a game reads as in the app (read before the
    // child's limits are set).
    for (const char *font : {"Vazirmatn-FD-Regular.ttf", "Vazirmatn-FD-Bold.ttf"}) {
        const QString file = platform::appFolder() + QStringLiteral("/assets/fonts/") + QLatin1String(font);
        if (QFileInfo::exists(file))
            args << QStringLiteral("--font") << file;
    }
    m_process->setArguments(args);
    m_process->setProcessEnvironment(childEnvironment());
    m_process->setWorkingDirectory(QStringLiteral("/"));
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const int childEnd = fds[1];
    // dup2 gives a descriptor 3 without the close-on-exec flag, so it survives exec. When the
    // child's end is already 3, dup2 would do nothing and leave the flag as it was, so it is
    // cleared by hand. Everything from 4 up is then marked to close at exec.
    m_process->setChildProcessModifier([childEnd] {
        // Between fork and exec: only async-signal-safe calls.
        if (childEnd == 3)
            ::fcntl(3, F_SETFD, 0);
        else
            ::dup2(childEnd, 3);
        // A game never outlives the app.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#if defined(SYS_close_range) && defined(CLOSE_RANGE_CLOEXEC)
        // Nothing else of the app's (its database, its sockets) reaches the game.
        ::syscall(SYS_close_range, 4U, ~0U, CLOSE_RANGE_CLOEXEC);
#endif
    });
    connect(m_process, &QProcess::finished, this, &GameProcess::processGone);
    // QProcess does not emit finished when the program could not be started, so that one error is
    // passed on here. Acting on the others too would report a crash twice, as finished follows it.
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            processGone();
    });
    // State and watchdog are set before start(), because a failure may be reported from inside
    // that call. Set afterwards, they would undo what kill() had done and leave a dead process as
    // Starting.
    m_state = State::Starting;
    armWatchdog(START_TIMEOUT_MS);
    // The fork has happened when start() returns, so the child holds its own copy of the socket.
    // The app's copy must be closed, or the channel would not see the end of the link when the
    // child dies.
    m_process->start();
    ::close(childEnd);
}

void GameProcess::armWatchdog(int ms)
{
    m_allowanceMs = ms;
    m_sinceBeat.restart();
    m_watchdog.start(ms);
}

void GameProcess::beat()
{
    // Gives a full new allowance of the current length; only the stage the process is in changes
    // that length.
    m_sinceBeat.restart();
    m_watchdog.start(m_allowanceMs);
}

void GameProcess::watch()
{
    if (m_stopped)
        return;
    // The app's own loop may have been the slow one: what the child sent meanwhile counts.
    if (m_channel)
        m_channel->drain();
    // Draining can handle messages, and one of them may have led to kill().
    if (m_stopped)
        return;
    const qint64 silent = m_sinceBeat.elapsed();
    // A beat found by the drain makes the silence short again. With an allowance of 1000 ms and
    // 300 ms since the last beat, the timer is set for the remaining 700 ms.
    if (silent < m_allowanceMs) {
        m_watchdog.start(int(m_allowanceMs - silent));
        return;
    }
    kill(m_state == State::Starting  ? QStringLiteral("it did not start within %1 ms").arg(m_allowanceMs)
         : m_state == State::Loading ? QStringLiteral("its module was not made within %1 ms").arg(m_allowanceMs)
                                     : QStringLiteral("no beat for %1 ms").arg(silent));
}

void GameProcess::received(const Message &m)
{
    if (m_stopped)
        return;
    // The window is fixed, not sliding: it opens with a message and the first one that comes 1000
    // ms or more later opens the next, with both counts back at zero.
    if (!m_floodWindow.isValid() || m_floodWindow.elapsed() >= 1000) {
        m_floodWindow.restart();
        m_floodMessages = 0;
        m_floodBytes = 0;
    }
    m_floodBytes += sizeOf(m);
    // The message is counted before the test, so the 4000th in a window passes and the 4001st ends
    // the child. A descriptor that came with the refused message still has to be closed, or it
    // would leak.
    if (++m_floodMessages > FLOOD_MESSAGES || m_floodBytes > FLOOD_BYTES) {
        if (m.fd >= 0)
            ::close(m.fd);
        kill(QStringLiteral("it flooded the app (%1 messages, %2 bytes in a second)").arg(m_floodMessages).arg(m_floodBytes));
        return;
    }
    if (m.fd >= 0) {
        // The child passes no descriptors.
        ::close(m.fd);
        kill(QStringLiteral("it passed a descriptor"));
        return;
    }
    if (!handle(m))
        kill(QStringLiteral("it sent a message that is not one (type %1)").arg(int(m.type)));
}

bool GameProcess::handle(const Message &m)
{
    switch (m.type) {
    case Msg::Ready: {
        if (m_state != State::Starting)
            return false;
        // Set before the queue is sent: while the state is Starting, queueOrSend() would put the
        // entries back in the queue.
        m_state = State::Ready;
        beat();
        // Has to come before the loop: a queued Load sets its own allowance of 5000 ms, which this
        // line would otherwise cut to 1000.
        m_allowanceMs = BEAT_TIMEOUT_MS;
        auto pending = std::move(m_pending);
        m_pending.clear();
        for (const Pending &p : pending) {
            queueOrSend(p.type, p.fields, p.fd);
            if (p.fd >= 0)
                ::close(p.fd);
        }
        if (!m_quitting)
            Q_EMIT ready();
        return true;
    }
    case Msg::Beat:
        if (m_state == State::Starting)
            return false;
        beat();
        return true;
    case Msg::Loaded:
        if (m_state != State::Loading)
            return false;
        m_state = State::Running;
        armWatchdog(BEAT_TIMEOUT_MS);
        if (!m_quitting)
            Q_EMIT loaded();
        return true;
    case Msg::Failed:
        if (m_state != State::Loading)
            return false;
        m_state = State::Gone;
        // An error text that is missing or of the wrong type becomes an empty string; the failure
        // itself is still reported.
        if (!m_quitting)
            Q_EMIT failed(hasField(m, 0, QMetaType::QString) ? m.fields.at(0).toString() : QString());
        return true;
    case Msg::Frame: {
        if (m_state != State::Loading && m_state != State::Running)
            return false;
        int serial = -1;   // a frame without one is of the current buffer
        if (!m.fields.isEmpty()) {
            if (!hasField(m, 0, QMetaType::Int))
                return false;
            serial = m.fields.at(0).toInt();
        }
        // While quitting, a valid frame is ignored but still accepted, since false would mean a
        // broken rule.
        if (!m_quitting)
            Q_EMIT frame(serial);
        return true;
    }
    case Msg::Incorrect: {
        if (!hasField(m, 0, QMetaType::Double) || (m_state != State::Loading && m_state != State::Running))
            return false;
        const quint32 n = gamecheck::incorrectStep(m.fields.at(0).toDouble());
        // The lambda holds only the checked number, not the message, so it can wait in m_waiting
        // until the module is delivered.
        raise([n](QQuickItem *target) {
            stage::Event e(GameEvent::GAME_INCORRECT_CALL);
            e.data.insert(QStringLiteral("step"), n);
            Events::dispatch(target, e);
        });
        return true;
    }
    case Msg::Finish: {
        if (!hasField(m, 0, QMetaType::Double) || (m_state != State::Loading && m_state != State::Running))
            return false;
        const double d = gamecheck::finishDelay(m.fields.at(0).toDouble());
        raise([d](QQuickItem *target) {
            GameEvent e(GameEvent::GAME_FINISH, d);
            Events::dispatch(target, e);
        });
        return true;
    }
    case Msg::PlaySound:
        if (!hasField(m, 0, QMetaType::QByteArray) || (m_state != State::Loading && m_state != State::Running))
            return false;
        if (m_sounds && !m_quitting)
            m_sounds->play(m.fields.at(0).toByteArray());
        return true;
    case Msg::Note:
        if (!hasField(m, 0, QMetaType::QString))
            return false;
        note(m.fields.at(0).toString());
        return true;
    // Types that are unknown, or that only the app sends, end up here and stop the child.
    default:
        return false;
    }
}

void GameProcess::note(const QString &text)
{
    // Every child says the same things (its limits, a kernel without Landlock): each line once a
    // run, and a chatty child only so much.
    static QSet<QString> said;
    const QString line = text.left(500);
    // Repeated lines use up the child's quota of 100 too. Lines are compared by their first 500
    // characters.
    if (++m_notes > MAX_NOTES || said.contains(line))
        return;
    // Remembered up to a bound: a long run of games that each say something new stays small.
    if (said.size() < 2000)
        said.insert(line);
    qDebug().noquote() << "game process:" << line;
}

void GameProcess::queueOrSend(Msg type, const QList<QVariant> &fields, int fd)
{
    if (m_stopped || !m_channel)
        return;
    if (m_state == State::Starting) {
        // The caller may close or reuse its descriptor before Ready, so the queue keeps a
        // duplicate. When the message is sent at once, none is needed.
        const int copy = fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
        m_pending.push_back({type, fields, copy});
        return;
    }
    if (type == Msg::Load) {
        // The state changes before the message goes out, because Loaded and Failed are accepted
        // only while Loading.
        m_state = State::Loading;
        armWatchdog(LOAD_TIMEOUT_MS);
    }
    if (!m_channel->send(type, fields, fd))
        kill(QStringLiteral("it stopped reading what the app sends"));
}

void GameProcess::load(const QString &moduleFile, const QSize &pixels, qreal devicePixelRatio, int frameFd)
{
    m_moduleFolder = QFileInfo(moduleFile).absolutePath();
    // Made before Load is sent, since a module may ask for a sound while it is still being made.
    m_sounds = std::make_unique<GameSounds>(m_moduleFolder);
    queueOrSend(Msg::Load, {moduleFile, pixels, double(devicePixelRatio)}, frameFd);
}

void GameProcess::resize(const QSize &pixels, qreal devicePixelRatio, int serial, int frameFd)
{
    queueOrSend(Msg::Resize, {pixels, double(devicePixelRatio), serial}, frameFd);
}

void GameProcess::frameTaken(int serial)
{
    if (m_state == State::Loading || m_state == State::Running)
        send(Msg::FrameTaken, {serial});
}

void GameProcess::send(Msg type, const QList<QVariant> &fields)
{
    // Input that comes before Ready is dropped, not queued as a load or resize is.
    if (m_stopped || !m_channel || m_state == State::Starting)
        return;
    if (!m_channel->send(type, fields))
        kill(QStringLiteral("it stopped reading what the app sends"));
}

void GameProcess::setEventTarget(QQuickItem *target)
{
    m_target = target;
}

// A game may raise its events while it is being made, before the loader listens: those wait
// until the module has been delivered. Later ones go out at once.
void GameProcess::raise(std::function<void(QQuickItem *)> dispatch)
{
    if (m_quitting || m_stopped)
        return;
    if (!m_delivered) {
        // Bounded by the flood limit.
        m_waiting.push_back(std::move(dispatch));
        return;
    }
    // m_target is a QPointer: once the item is destroyed, later events are dropped here.
    if (m_target)
        dispatch(m_target);
}

void GameProcess::setDelivered()
{
    m_delivered = true;
    // The list is moved out because a handler may call quit() or kill(), which clear m_waiting and
    // would break the loop. Events raised by now go out directly, as m_delivered is already set.
    auto waiting = std::move(m_waiting);
    m_waiting.clear();
    QPointer<GameProcess> self(this);
    for (auto &dispatch : waiting) {
        // A handler may end or even delete this object, so self is tested first, before any member
        // is read.
        if (!self || !m_target || m_quitting || m_stopped)
            return;
        dispatch(m_target);
    }
}

void GameProcess::kill(const QString &reason)
{
    if (m_stopped)
        return;
    // Set before the channel is closed and the process killed, so that a broken link or a finished
    // signal coming from that finds the work done. The first reason is the one reported.
    m_stopped = true;
    m_state = State::Gone;
    m_watchdog.stop();
    m_waiting.clear();
    if (m_channel)
        m_channel->close();
    if (m_process && m_process->state() != QProcess::NotRunning)
        m_process->kill();
    if (m_quitting)
        return;
    qDebug().noquote() << "games: the game process" << pid() << "was stopped:" << reason;
    // Emitted on a later turn so that owners are not called back from deep inside received() or
    // start(). It also lets a caller of take() connect to stopped before a failed start is
    // reported. quit() may come in between, hence the second look at m_quitting.
    QTimer::singleShot(0, this, [this, reason] {
        if (!m_quitting)
            Q_EMIT stopped(reason);
    });
}

void GameProcess::processGone()
{
    // The end was asked for, so it is not reported; this is where an object whose quit() found the
    // process running is finally deleted.
    if (m_quitting) {
        deleteLater();
        return;
    }
    QString reason;
    if (!m_process)
        reason = QStringLiteral("it did not start");
    else if (m_process->error() == QProcess::FailedToStart)
        reason = QStringLiteral("it did not start: ") + m_process->errorString();
    else if (m_process->exitStatus() == QProcess::CrashExit)
        reason = QStringLiteral("it crashed");
    else
        reason = QStringLiteral("it exited with code %1").arg(m_process->exitCode());
    kill(reason);
}

void GameProcess::quit()
{
    if (m_quitting)
        return;
    m_quitting = true;
    m_watchdog.stop();
    m_waiting.clear();
    m_target = nullptr;
    // Outlives its owner until the process has gone: nothing here waits for it.
    setParent(QCoreApplication::instance());
    if (g_spare == this)
        g_spare = nullptr;
    m_sounds.reset();
    const bool running = m_process && m_process->state() != QProcess::NotRunning;
    if (!running) {
        // No finished signal is to come, so the object must arrange its own deletion.
        deleteLater();
        return;
    }
    // A child that is still Starting gets no Quit message and is simply killed when the grace time
    // is over.
    if (m_channel && m_channel->isOpen() && m_state != State::Starting)
        m_channel->send(Msg::Quit);
    // The timer is tied to this object: if the child leaves within 300 ms and the object is
    // deleted, the call does not happen.
    QTimer::singleShot(QUIT_GRACE_MS, this, [this] {
        if (m_process && m_process->state() != QProcess::NotRunning)
            m_process->kill();
    });
}

} // namespace stage
