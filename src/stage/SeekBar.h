#pragma once
// A bar the child drags along to seek (the players' progress bars). A press on its hit area
// starts scrubbing; every frame while the finger is down the pointer's place along the bar goes
// to the scrub hook as a fraction 0..1; the release, on the bar or anywhere on the stage, ends it.

#include "stage/Events.h"
#include "stage/Ticker.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <functional>

namespace stage {

class SeekBar : public QObject
{
    Q_OBJECT
public:
    struct Hooks
    {
        std::function<bool()> canBegin;              // empty: every press scrubs
        std::function<void()> began;                 // e.g. pause the progress update
        std::function<void(double fraction)> scrub;  // seek there and draw it
        std::function<void()> ended;                 // e.g. resume the progress update
    };

    // A child of owner; listens to hit from now on.
    SeekBar(QQuickItem *hit, QObject *owner, Hooks hooks);

    bool isScrubbing() const { return m_scrubbing; }
    // The finger lifted: scrubbing stops and the ended hook runs.
    void end();
    // Scrubbing stops without the ended hook (the playback ended, the page leaves).
    void stop();

private:
    void begin();
    void update();

    QPointer<QQuickItem> m_hit;
    Hooks m_hooks;
    bool m_scrubbing = false;
    Ticker::FrameId m_frame = 0;
    Events::ListenerId m_stageUp = 0;
};

} // namespace stage
