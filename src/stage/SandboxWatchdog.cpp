/*
 * Watches a script engine from a second thread and interrupts it when its event loop stalls or the
 * process grows too much. A timer on the owner's thread stamps the time every 100 ms; the thread
 * wakes about every 50 ms and checks the stamp's age and the resident memory. The first limit
 * passed ends the checks, and the callback is queued to the owner's thread.
 */
#include "stage/SandboxWatchdog.h"

#include <QDebug>
#include <QFile>
#include <QJSEngine>
#include <QPointer>
#include <chrono>
#include <unistd.h>

namespace stage {

namespace {
constexpr int BEAT_MS = 100;
constexpr int CHECK_MS = 50;
} // namespace

qint64 GameWatchdog::nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

qint64 GameWatchdog::residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return 0;
    // The second field counts resident pages: 25600 pages of 4096 bytes are 100 MB.
    return fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

GameWatchdog::GameWatchdog(QJSEngine *engine, std::function<void(const QString &)> tripped)
    : m_engine(engine)
    , m_tripped_cb(std::move(tripped))
    , m_lastBeat(nowMs())
    , m_baseline(residentBytes())
{
    m_heartbeat.setInterval(BEAT_MS);
    connect(&m_heartbeat, &QTimer::timeout, this, [this] { m_lastBeat = nowMs(); });
    m_heartbeat.start();
    // Started last, since run() uses the fields set above.
    m_thread = std::thread([this] { run(); });
}

GameWatchdog::~GameWatchdog()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // The thread uses this object's members, so it has to end before they are destroyed.
    m_thread.join();
}

QString GameWatchdog::reason() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_reason;
}

void GameWatchdog::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        m_wake.wait_for(lock, std::chrono::milliseconds(CHECK_MS));
        if (m_stop || m_tripped)
            continue;
        const qint64 blocked = nowMs() - m_lastBeat;
        // A baseline of 0 means memory could not be read, which turns the growth check off.
        const qint64 grown = m_baseline > 0 ? residentBytes() - m_baseline : 0;
        QString reason;
        if (blocked > BLOCKED_MS)
            reason = QStringLiteral("the event loop was blocked for %1 ms").arg(blocked);
        else if (grown > GROWTH_BUDGET)
            reason = QStringLiteral("the process grew by %1 MB").arg(grown / (1024 * 1024));
        if (reason.isEmpty())
            continue;
        m_reason = reason;
        m_tripped = true;
        // Safe from any thread: the script throws where it runs and no more script runs.
        m_engine->setInterrupted(true);
        QPointer<GameWatchdog> self(this);
        // Queued because reason() locks the mutex this thread still holds, and so that the
        // callback runs after the interrupted script has returned to the event loop.
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (!self)
                    return;
                qWarning().noquote() << "game stopped:" << self->reason();
                if (self->m_tripped_cb)
                    self->m_tripped_cb(self->reason());
            },
            Qt::QueuedConnection);
    }
}

} // namespace stage
