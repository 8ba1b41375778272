#pragma once
// Watches a running game from a thread of its own. A script that keeps the event loop from
// turning for longer than BLOCKED_MS, or a process that grows by more than GROWTH_BUDGET bytes
// since the game started, trips it: the game's engine is interrupted at once (its script stops
// where it is and runs no more), and `tripped` is called on the event loop once it turns again,
// where the game can be unloaded safely.

#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class QJSEngine;

namespace stage {

class GameWatchdog : public QObject
{
    Q_OBJECT
public:
    static constexpr int BLOCKED_MS = 1000;
    static constexpr qint64 GROWTH_BUDGET = 300LL * 1024 * 1024;

    // Starts watching; `engine` must outlive the watchdog.
    GameWatchdog(QJSEngine *engine, std::function<void(const QString &reason)> tripped);
    ~GameWatchdog() override;

    bool hasTripped() const { return m_tripped.load(); }
    QString reason() const;

    // The resident size of this process in bytes (0 where it cannot be read).
    static qint64 residentBytes();

private:
    void run();
    static qint64 nowMs();

    QJSEngine *m_engine;
    std::function<void(const QString &)> m_tripped_cb;
    QTimer m_heartbeat;
    std::atomic<qint64> m_lastBeat;
    std::atomic<bool> m_tripped{false};
    qint64 m_baseline = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    QString m_reason;
    std::thread m_thread;
};

} // namespace stage
