/*
 * Turns a press on an item into a stream of positions from 0 to 1. begin() subscribes to the
 * Ticker and to the stage's mouse-up, update() reads the router's last pointer position every
 * frame, and stop() drops both subscriptions. m_scrubbing guards begin(), update() and end(), so a
 * release heard by both the bar and the stage runs the ended hook once.
 */
#include "stage/SeekBar.h"

#include "stage/DisplayTree.h"
#include "stage/Event.h"
#include "stage/PointerRouter.h"

#include <QQuickWindow>
#include <algorithm>

namespace stage {

SeekBar::SeekBar(QQuickItem *hit, QObject *owner, Hooks hooks) : QObject(owner), m_hit(hit), m_hooks(std::move(hooks))
{
    if (!hit)
        return;
    setMouseChildren(hit, false);
    Events::on(hit, EventType::MouseDown, this, [this](Event &) { begin(); });
    Events::on(hit, EventType::MouseUp, this, [this](Event &) { end(); });
}

void SeekBar::begin()
{
    if (m_scrubbing || (m_hooks.canBegin && !m_hooks.canBegin()))
        return;
    m_scrubbing = true;
    if (m_hooks.began)
        m_hooks.began();
    m_frame = Ticker::instance().onFrame(this, [this] { update(); });
    // The finger may leave the bar before it lifts.
    if (QQuickItem *stage = stageOf(m_hit))
        m_stageUp = Events::on(stage, EventType::MouseUp, this, [this](Event &) { end(); });
    update();
}

void SeekBar::update()
{
    QQuickItem *hit = m_hit;
    if (!m_scrubbing || !hit || hit->width() <= 0)
        return;
    QPointF scenePos;
    if (QQuickWindow *w = hit->window()) {
        if (PointerRouter *router = PointerRouter::of(w))
            scenePos = router->lastPos();
    }
    // The pointer may be beyond the bar's ends: on a bar 200 wide, x = 250 gives 1.25, which
    // becomes 1.0.
    const double fraction = std::clamp(hit->mapFromScene(scenePos).x() / hit->width(), 0.0, 1.0);
    if (m_hooks.scrub)
        m_hooks.scrub(fraction);
}

void SeekBar::end()
{
    if (!m_scrubbing)
        return;
    stop();
    if (m_hooks.ended)
        m_hooks.ended();
}

void SeekBar::stop()
{
    m_scrubbing = false;
    Ticker::instance().remove(m_frame);
    m_frame = 0;
    if (m_stageUp)
        Events::off(m_stageUp);
    m_stageUp = 0;
}

} // namespace stage
