/*
 * Keeps a millisecond clock and calls registered callbacks once a frame. In normal mode a QTimer
 * drives runFrame(); it starts with the first callback and stops when the list is empty. In manual
 * mode the timer rests, and step() or advance() first moves the clock and then runs the frame, so
 * callbacks already see the new time. Removal during a frame only marks an entry, and the
 * outermost runFrame() drops marked entries at its end.
 */
#include "stage/Ticker.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QtMath>
#include <memory>

namespace stage {

namespace {

struct ClockState
{
    QElapsedTimer timer;
    bool manual = false;
    qint64 manualNow = 0;
    qint64 offset = 0;   // keeps the clock monotonic across mode switches

    qint64 realNow()
    {
        // The timer starts at the first reading, so time counts from the clock's first use.
        if (!timer.isValid())
            timer.start();
        return timer.elapsed() + offset;
    }
};

ClockState &clockState()
{
    static ClockState s;
    return s;
}

} // namespace

qint64 Clock::now()
{
    ClockState &s = clockState();
    return s.manual ? s.manualNow : s.realNow();
}

void Clock::setManual(bool manual)
{
    ClockState &s = clockState();
    if (manual == s.manual)
        return;
    if (manual) {
        s.manualNow = s.realNow();
    } else {
        // realNow() adds the offset, so it is cleared first to get the bare elapsed time. Leaving
        // manual mode at 5000 with 1200 ms elapsed gives an offset of 3800, and the clock goes on
        // from 5000.
        s.offset = 0;
        s.offset = s.manualNow - s.realNow();
    }
    s.manual = manual;
}

bool Clock::isManual()
{
    return clockState().manual;
}

void Clock::advance(qint64 ms)
{
    ClockState &s = clockState();
    if (!s.manual) {
        qWarning("stage::Clock::advance needs manual mode: call Clock::setManual(true) first");
        return;
    }
    if (ms > 0)
        s.manualNow += ms;
}

void Clock::set(qint64 ms)
{
    ClockState &s = clockState();
    if (!s.manual) {
        qWarning("stage::Clock::set needs manual mode: call Clock::setManual(true) first");
        return;
    }
    s.manualNow = ms;
}

struct Ticker::Entry
{
    FrameId id = 0;
    QPointer<QObject> owner;
    // Tells a callback registered without an owner, which keeps running, from one whose owner has
    // been destroyed; the owner pointer is null in both cases.
    bool hadOwner = false;
    std::function<void()> callback;
    bool removed = false;
    QMetaObject::Connection ownerWatch;
};

class Ticker::Impl
{
public:
    QTimer timer;
    QList<std::shared_ptr<Entry>> entries;
    // Ids start at 1 because onFrame() returns 0 when it is given an empty callback.
    FrameId nextId = 1;
    bool running = false;   // inside runFrame
};

Ticker &Ticker::instance()
{
    // Never deleted: frame callbacks may be removed by objects destroyed during static teardown.
    static Ticker *t = new Ticker;
    return *t;
}

Ticker::Ticker() : d(new Impl)
{
    d->timer.setTimerType(Qt::PreciseTimer);
    d->timer.setInterval(qRound(1000.0 / m_frameRate));
    connect(&d->timer, &QTimer::timeout, this, [this] { runFrame(); });
}

void Ticker::setFrameRate(int fps)
{
    fps = qBound(1, fps, 1000);
    if (fps == m_frameRate)
        return;
    m_frameRate = fps;
    d->timer.setInterval(qRound(1000.0 / fps));
    Q_EMIT frameRateChanged(fps);
}

Ticker::FrameId Ticker::onFrame(QObject *owner, std::function<void()> callback)
{
    if (!callback)
        return 0;
    auto e = std::make_shared<Entry>();
    e->id = d->nextId++;
    e->owner = owner;
    e->hadOwner = owner != nullptr;
    e->callback = std::move(callback);
    d->entries.append(e);
    if (owner) {
        const FrameId id = e->id;
        e->ownerWatch = connect(owner, &QObject::destroyed, this, [this, id] { remove(id); });
    }
    if (!m_manual && !d->timer.isActive())
        d->timer.start();
    return e->id;
}

void Ticker::remove(FrameId id)
{
    for (qsizetype i = 0; i < d->entries.size(); ++i) {
        if (d->entries[i]->id != id)
            continue;
        d->entries[i]->removed = true;
        // An owner that subscribes again and again would otherwise collect one dead connection for
        // each past subscription.
        disconnect(d->entries[i]->ownerWatch);
        // During a frame the list is only marked; runFrame compacts it afterwards.
        if (!d->running)
            d->entries.removeAt(i);
        break;
    }
    if (d->entries.isEmpty())
        d->timer.stop();
}

void Ticker::removeAllOwnedBy(QObject *owner)
{
    if (!owner)
        return;
    // The ids are gathered first because remove() may take entries out of the list this loop
    // walks.
    QList<FrameId> ids;
    for (const auto &e : std::as_const(d->entries)) {
        if (e->hadOwner && e->owner.data() == owner)
            ids.append(e->id);
    }
    for (FrameId id : ids)
        remove(id);
}

bool Ticker::hasCallbacks() const
{
    for (const auto &e : std::as_const(d->entries)) {
        if (!e->removed && !(e->hadOwner && !e->owner))
            return true;
    }
    return false;
}

void Ticker::setManual(bool manual)
{
    m_manual = manual;
    Clock::setManual(manual);
    // Callbacks stay registered through manual mode, so on leaving it the timer must be restarted
    // for them here.
    if (manual)
        d->timer.stop();
    else if (!d->entries.isEmpty())
        d->timer.start();
}

void Ticker::step(int frames)
{
    if (!m_manual) {
        qWarning("stage::Ticker::step needs manual mode: call Ticker::instance().setManual(true) first");
        return;
    }
    const qint64 frameMs = qRound(1000.0 / m_frameRate);
    for (int i = 0; i < frames; ++i) {
        Clock::advance(frameMs);
        runFrame();
    }
}

void Ticker::advance(qint64 ms)
{
    if (!m_manual) {
        qWarning("stage::Ticker::advance needs manual mode: call Ticker::instance().setManual(true) first");
        return;
    }
    const qint64 frameMs = qRound(1000.0 / m_frameRate);
    // At 60 frames a second a frame is 17 ms, so advance(40) runs three frames, of 17, 17 and 6
    // ms.
    while (ms > 0) {
        const qint64 stepMs = qMin(ms, frameMs);
        Clock::advance(stepMs);
        ms -= stepMs;
        runFrame();
    }
}

void Ticker::runFrame()
{
    // Callbacks added during the frame wait for the next one; removed ones are skipped.
    const QList<std::shared_ptr<Entry>> frame = d->entries;
    // A callback may itself call step() or advance() and so run a frame inside this one. Only the
    // outermost frame clears the flag and compacts the list.
    const bool outer = !d->running;
    d->running = true;
    for (const auto &e : frame) {
        if (e->removed || (e->hadOwner && !e->owner))
            continue;
        const std::function<void()> callback = e->callback;
        callback();
    }
    if (!outer)
        return;
    d->running = false;
    d->entries.removeIf([](const std::shared_ptr<Entry> &e) {
        return e->removed || (e->hadOwner && !e->owner);
    });
    if (d->entries.isEmpty())
        d->timer.stop();
}

} // namespace stage
