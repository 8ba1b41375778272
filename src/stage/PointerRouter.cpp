/*
 * Turns a window's raw mouse, touch and wheel events into stage events, and decides by the return
 * value of eventFilter() which of them Qt Quick still receives. press() remembers its target, and
 * release() compares it with what lies under the pointer before dispatchRelease() sends the
 * results. A listener may destroy the window and the router with it, so a QPointer to the router
 * is tested after a dispatch before members are used again. For the double tap guard,
 * pageRequested() has to come during a release and contentShown() after it.
 */
#include "stage/PointerRouter.h"

#include "stage/ControlLog.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>

namespace stage {

namespace {

constexpr int kNotch = 120;

// The keys are plain pointers, so an entry must go when its window does; the constructor connects
// that.
QHash<QQuickWindow *, PointerRouter *> &routers()
{
    static QHash<QQuickWindow *, PointerRouter *> map;
    return map;
}

// The lowest common ancestor in the display tree, the nodes themselves included.
QObject *commonAncestor(QObject *a, QObject *b)
{
    // For a = page/button/icon and b = page/button/label, the chain is icon, button, page, and the
    // first ancestor of label found in it is button. A null node on either side gives null.
    QList<QObject *> chain;
    for (QObject *n = a; n; n = Events::parentNode(n))
        chain.append(n);
    for (QObject *n = b; n; n = Events::parentNode(n)) {
        if (chain.contains(n))
            return n;
    }
    return nullptr;
}

// Real time: how fast a child taps is not the stage's clock, which tests step by hand.
qint64 wallMs()
{
    // Counts from the first call, so values only mean something compared with each other, and none
    // is negative.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

// A node is inside itself. A null node or a null container gives false.
bool isInside(QObject *node, QObject *container)
{
    for (QObject *n = node; n; n = Events::parentNode(n)) {
        if (n == container)
            return true;
    }
    return false;
}

} // namespace

PointerRouter *PointerRouter::install(QQuickWindow *window)
{
    if (!window)
        return nullptr;
    // A second filter on the same window would dispatch its events twice.
    if (PointerRouter *existing = of(window))
        return existing;
    auto *router = new PointerRouter(window);
    routers().insert(window, router);
    return router;
}

namespace {
// A count and not a flag: several takers may overlap, and moves are held back again only when the
// last one goes.
int g_hoverTakers = 0;

// True when Qt Quick has nobody to give this move to: no item holds a press of its points and
// no item follows the pointer without a press.
bool moveIsForNobody(const QPointerEvent *event)
{
    if (PointerRouter::hoverTaken())
        return false;
    for (const QEventPoint &p : event->points()) {
        if (event->exclusiveGrabber(p) || !event->passiveGrabbers(p).isEmpty())
            return false;
    }
    return true;
}
} // namespace

PointerRouter::HoverTaker::HoverTaker() { ++g_hoverTakers; }
PointerRouter::HoverTaker::~HoverTaker() { --g_hoverTakers; }
bool PointerRouter::hoverTaken() { return g_hoverTakers > 0; }

PointerRouter *PointerRouter::of(QQuickWindow *window)
{
    return routers().value(window, nullptr);
}

PointerRouter::PointerRouter(QQuickWindow *window) : QObject(window), m_window(window)
{
    // The window is also the parent, so the router is deleted with it.
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, [window] { routers().remove(window); });
    // The window's own destructor deletes its content item first and then still sends events
    // (hide, focus out) from QWindow's destructor; from then on the router lets go of it.
    connect(window->contentItem(), &QObject::destroyed, this, [this, window] {
        window->removeEventFilter(this);
        m_detached = true;
        m_pressed = false;
        m_touchId = -1;
    });
    // A phone app sent to the background must not keep a press.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive && m_pressed)
            release(m_lastPos, true);
    });
}

QQuickItem *PointerRouter::stage() const
{
    // m_window is still set while the window's destructor runs with its content item already gone;
    // m_detached covers that time.
    return m_window && !m_detached ? m_window->contentItem() : nullptr;
}

bool PointerRouter::eventFilter(QObject *watched, QEvent *event)
{
    if (m_detached || watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        // Such events go on to Qt Quick but make no stage event, or one finger would press twice.
        if (me->source() == Qt::MouseEventSynthesizedByQt || m_touchId >= 0)
            break;
        const QPointF pos = me->scenePosition();
        // Everything from the mouse is swallowed up to and including the left button's release, so
        // Qt Quick never sees half a press.
        if (m_dropping) {
            if (event->type() == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton)
                m_dropping = false;
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            const QPointer<PointerRouter> self(this);
            move(pos, true);
            return self && moveIsForNobody(me);
        }
        // Other buttons are left to Qt Quick alone.
        if (me->button() != Qt::LeftButton)
            break;
        else if (event->type() == QEvent::MouseButtonPress)
            return !press(pos);
        else
            release(pos, false);
        break;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchEnd:
        if (m_dropping) {
            m_dropping = event->type() != QEvent::TouchEnd;
            return true;
        }
        // press() may drop this touch in here and set m_dropping, which then keeps the event from
        // Qt Quick too.
        handleTouch(event);
        return m_dropping;
    case QEvent::TouchUpdate: {
        if (m_dropping)
            return true;
        const QPointer<PointerRouter> self(this);
        handleTouch(event);
        return self && moveIsForNobody(static_cast<QPointerEvent *>(event));
    }
    case QEvent::TouchCancel:
        m_touchId = -1;
        m_dropping = false;
        if (m_pressed)
            release(m_lastPos, true);
        break;
    case QEvent::Wheel: {
        auto *we = static_cast<QWheelEvent *>(event);
        wheel(we->angleDelta().y(), we->scenePosition());
        break;
    }
    case QEvent::WindowDeactivate:
    case QEvent::FocusOut:
    case QEvent::Hide:
        m_dropping = false;
        if (m_pressed)
            release(m_lastPos, true);
        m_touchId = -1;
        break;
    default:
        break;
    }
    return false;
}

// Follows one finger at a time. A finger already down when the primary one lifts does not take
// over: only a point in the Pressed state can become primary. The event that brings it runs on
// into the second loop, where Pressed matches neither branch.
void PointerRouter::handleTouch(QEvent *event)
{
    auto *te = static_cast<QTouchEvent *>(event);
    const QList<QEventPoint> &points = te->points();
    if (points.isEmpty())
        return;
    if (m_touchId < 0) {
        // A new primary point: the first one pressed while none is down.
        for (const QEventPoint &p : points) {
            if (p.state() == QEventPoint::Pressed) {
                const QPointer<PointerRouter> self(this);
                if (!press(p.scenePosition()))
                    return;   // dropped: the touch is not followed
                // press() also returns true when a listener has deleted the router, so this is
                // tested before m_touchId is written.
                if (!self)
                    return;
                m_touchId = p.id();
                break;
            }
        }
        if (m_touchId < 0)
            return;
    }
    for (const QEventPoint &p : points) {
        if (p.id() != m_touchId)
            continue;
        if (p.state() == QEventPoint::Released) {
            // Cleared before release(), whose listeners may delete the router.
            m_touchId = -1;
            release(p.scenePosition(), false);
        } else if (p.state() == QEventPoint::Updated) {
            move(p.scenePosition());
        }
        return;
    }
    // The primary point is gone without a release (some platforms end the touch that way).
    if (event->type() == QEvent::TouchEnd) {
        // Counts as an ordinary release at the last known position, so it can still click.
        m_touchId = -1;
        if (m_pressed)
            release(m_lastPos, false);
    }
}

// Null only when there is no stage any more; a miss gives the stage itself.
QObject *PointerRouter::targetAt(const QPointF &pos) const
{
    QQuickItem *root = stage();
    if (!root)
        return nullptr;
    QQuickItem *hit = hitTest(root, pos);
    return hit ? hit : root;
}

bool PointerRouter::send(QObject *target, const QString &type, const QPointF &pos)
{
    // Nothing to send is not a failure: false is kept for a dead router, which tells callers to
    // stop.
    if (!target)
        return true;
    const QPointer<PointerRouter> self(this);
    Event e(type, true, false);
    e.stagePos = pos;
    // press() sets m_pressed before sending and release() clears it before sending, so mouseDown
    // carries true, mouseUp and click false.
    e.buttonDown = m_pressed;
    Events::dispatch(target, e);
    if (!self)
        return false;
    e.target = target;
    Q_EMIT pointer(e);
    return bool(self);
}

void PointerRouter::pageRequested()
{
    // The latest request counts: one made outside a release clears the mark of an earlier tap.
    m_tapBroughtPage = m_inRelease;
}

void PointerRouter::contentShown(QQuickItem *content)
{
    m_newContent = content;
    const qint64 now = wallMs();
    // False for a page shown by a click or mouseUp listener, since release() has cleared m_pressed
    // by then.
    m_cameDuringPress = m_pressed;
    // The later of two limits. With a release at 1000 ms, a page shown at 1200 is guarded until
    // max(1800, 1500) = 1800, and one shown at 1700 until max(1800, 2000) = 2000. -1 turns the
    // guard off.
    m_guardUntilMs = m_tapBroughtPage ? qMax(m_lastReleaseAtMs + kDoubleTapMs, now + kNewContentSettleMs) : -1;
    m_guardPos = m_lastReleasePos;
    // Used up, so a later page that no tap asked for is not guarded.
    m_tapBroughtPage = false;
}

bool PointerRouter::droppedAsTooEarly(QObject *target, const QPointF &pos) const
{
    // An offset of (30, 40) is 50 from the tap and within the slop of 64; (50, 50) is about 71 and
    // is taken as a new press. Targets outside the new page are never dropped.
    const QPointF d = pos - m_guardPos;
    return m_newContent && wallMs() < m_guardUntilMs && std::hypot(d.x(), d.y()) <= kDoubleTapSlop
           && isInside(target, m_newContent.data());
}

bool PointerRouter::press(const QPointF &pos)
{
    // A press during another makes no event here, but true lets Qt Quick have it.
    if (m_pressed)
        return true;
    QObject *target = targetAt(pos);
    if (droppedAsTooEarly(target, pos)) {
        if (controllog::pointerLogged())
            controllog::pointer("press dropped, the page has just come", target, pos);
        // m_pressed stays false, so no mouseUp or click follows a dropped press.
        m_dropping = true;
        return false;
    }
    // All state is set before the dispatch: a mouseDown listener may show a page, and
    // contentShown() must find m_pressed true and have its m_cameDuringPress left standing.
    m_pressed = true;
    m_lastPos = pos;
    m_cameDuringPress = false;
    m_pressTarget = target;
    if (controllog::pointerLogged())
        controllog::pointer("press", target, pos);
    send(target, EventType::MouseDown, pos);
    return true;
}

void PointerRouter::overOut(const QPointF &pos)
{
    const bool listened = Events::anyListens(EventType::MouseOver) || Events::anyListens(EventType::MouseOut)
                          || Events::anyListens(EventType::RollOver) || Events::anyListens(EventType::RollOut);
    if (!listened) {
        // Forgotten, so the first move after someone starts listening reports the node under the
        // mouse as newly entered.
        m_over.clear();
        return;
    }
    QObject *now = targetAt(pos);
    QObject *before = m_over.data();
    if (now == before)
        return;
    m_over = now;
    const QPointer<PointerRouter> self(this);
    // Going from page/a/icon to page/b sends mouseOut to icon, rollOut to icon and a, mouseOver to
    // b, then rollOver to b. The page holds both ends and gets no roll event.
    QList<QObject *> left, entered;
    for (QObject *n = before; n; n = Events::parentNode(n)) {
        if (!isInside(now, n))
            left << n;
    }
    for (QObject *n = now; n; n = Events::parentNode(n)) {
        if (!before || !isInside(before, n))
            entered.prepend(n);   // from the outermost in
    }
    // A listener may delete nodes still waiting in these lists; their guards turn null and they
    // are skipped.
    QList<QPointer<QObject>> leftGuards(left.cbegin(), left.cend()), enteredGuards(entered.cbegin(), entered.cend());
    if (before && !send(before, EventType::MouseOut, pos))
        return;
    for (const QPointer<QObject> &n : leftGuards) {
        Event e(EventType::RollOut, false, false);
        e.stagePos = pos;
        if (n)
            Events::dispatch(n.data(), e);
        if (!self)
            return;
    }
    if (now && !send(now, EventType::MouseOver, pos))
        return;
    for (const QPointer<QObject> &n : enteredGuards) {
        Event e(EventType::RollOver, false, false);
        e.stagePos = pos;
        if (n)
            Events::dispatch(n.data(), e);
        if (!self)
            return;
    }
}

void PointerRouter::move(const QPointF &pos, bool mouse)
{
    m_lastPos = pos;
    // Touch moves leave this false, so a finger makes no over or out events.
    if (mouse) {
        const QPointer<PointerRouter> self(this);
        overOut(pos);
        if (!self)
            return;
    }
    if (Events::anyListens(EventType::MouseMove)) {
        send(targetAt(pos), EventType::MouseMove, pos);
        return;
    }
    // No node listens for moves: the hit test and the dispatch would reach nobody, so a move
    // only tells the pointer signal (the scrollers), with the stage as its target.
    Event e(EventType::MouseMove, true, false);
    e.stagePos = pos;
    e.buttonDown = m_pressed;
    e.target = stage();
    Q_EMIT pointer(e);
}

void PointerRouter::release(const QPointF &pos, bool cancelled)
{
    // Several cancelling events can follow one another, such as deactivation and focus out; only
    // the first finds a press to end.
    if (!m_pressed)
        return;
    m_pressed = false;
    m_lastPos = pos;
    // A cancelled press is no tap, so it does not move the time and place the double tap guard
    // starts from.
    if (!cancelled) {
        m_lastReleaseAtMs = wallMs();
        m_lastReleasePos = pos;
    }
    // Kept in a local guard, as the member is cleared before listeners run and the target may die
    // in one of them.
    const QPointer<QObject> pressTarget = m_pressTarget;
    m_pressTarget.clear();
    // Hit-tested before mouseUp goes out, so what its listeners change on screen does not alter
    // where the release landed.
    QObject *upTarget = targetAt(pos);
    // What came on screen after the press began never takes its release.
    if (m_newContent && m_cameDuringPress && isInside(upTarget, m_newContent.data()))
        upTarget = stage();
    const QPointer<QObject> upGuard(upTarget);
    if (controllog::pointerLogged())
        controllog::pointer(cancelled ? "cancel" : "release", upTarget, pos);
    const QPointer<PointerRouter> self(this);
    // Spans the whole dispatch, so a page requested from mouseUp, releaseOutside or click is
    // marked alike.
    m_inRelease = true;
    dispatchRelease(pressTarget, upGuard, pos, cancelled);
    if (self)
        m_inRelease = false;
}

// The order is mouseUp, releaseOutside, click. Press a button and release on its icon: the icon is
// inside the button, so only the click follows, on the button. Press the icon and release on the
// button beside it: the icon gets releaseOutside, and the button, as common ancestor, still gets
// the click.
void PointerRouter::dispatchRelease(const QPointer<QObject> &pressTarget, const QPointer<QObject> &upGuard, const QPointF &pos,
                                    bool cancelled)
{
    if (!send(upGuard.data(), EventType::MouseUp, pos))
        return;
    if (!pressTarget)
        return;
    if (cancelled || !upGuard || !isInside(upGuard.data(), pressTarget.data())) {
        if (!send(pressTarget.data(), EventType::ReleaseOutside, pos))
            return;
    }
    // Tested again, because the releaseOutside listeners may have deleted either node.
    if (cancelled || !pressTarget || !upGuard)
        return;
    QObject *clicked = commonAncestor(pressTarget.data(), upGuard.data());
    if (controllog::pointerLogged())
        controllog::pointer("click", clicked, pos);
    send(clicked, EventType::Click, pos);
}

void PointerRouter::wheel(int angleDeltaY, const QPointF &pos)
{
    if (angleDeltaY == 0)
        return;   // horizontal scrolling only
    // A change of direction drops what a touchpad had gathered the other way.
    if ((m_wheelRemainder > 0 && angleDeltaY < 0) || (m_wheelRemainder < 0 && angleDeltaY > 0))
        m_wheelRemainder = 0;
    m_wheelRemainder += angleDeltaY;
    // Division rounds toward zero and the rest is kept: 100 and then 50 make 150, which is one
    // notch with 30 left over; -150 gives -1 and leaves -30. Three touchpad steps of 40 send one
    // event, at the third.
    const int notches = m_wheelRemainder / kNotch;
    if (notches == 0)
        return;
    m_wheelRemainder -= notches * kNotch;
    QObject *target = targetAt(pos);
    if (!target)
        return;
    const QPointer<PointerRouter> self(this);
    // Built here and not by send(), which has no way to carry wheelDelta.
    Event e(EventType::MouseWheel, true, false);
    e.stagePos = pos;
    e.buttonDown = m_pressed;
    e.wheelDelta = notches;
    Events::dispatch(target, e);
    if (!self)
        return;
    e.target = target;
    Q_EMIT pointer(e);
}

} // namespace stage
