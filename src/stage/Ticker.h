#pragma once
// One per-frame ticker and one millisecond clock for the whole app. Both can be switched to a
// manual mode in tests: step() runs one frame and moves the clock on by one frame's time.

#include <QObject>
#include <functional>

namespace stage {

class Clock
{
public:
    static qint64 now();                 // milliseconds since the clock started
    static void setManual(bool manual);  // manual: time moves only through advance()/set()
    static bool isManual();
    static void advance(qint64 ms);
    static void set(qint64 ms);
};

class Ticker : public QObject
{
    Q_OBJECT
public:
    using FrameId = quint64;
    static Ticker &instance();

    int frameRate() const { return m_frameRate; }
    void setFrameRate(int fps);

    // Called once a frame until removed, or until owner is destroyed.
    FrameId onFrame(QObject *owner, std::function<void()> callback);
    void remove(FrameId id);
    void removeAllOwnedBy(QObject *owner);
    // Whether any callback still asks for frames; without one the real timer is stopped.
    bool hasCallbacks() const;

    // Manual mode stops the real timer and switches the clock to manual.
    void setManual(bool manual);
    bool isManual() const { return m_manual; }
    // Manual mode: advances the clock by 1000/frameRate ms (rounded) and runs one frame, n times.
    void step(int frames = 1);
    // Manual mode: advances the clock by ms in frame-sized steps (the last step may be shorter).
    void advance(qint64 ms);

Q_SIGNALS:
    void frameRateChanged(int fps);

private:
    Ticker();
    void runFrame();
    struct Entry;
    class Impl;
    Impl *d;
    int m_frameRate = 60;
    bool m_manual = false;
};

} // namespace stage
