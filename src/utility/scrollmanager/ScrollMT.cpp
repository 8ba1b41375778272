/*
 * Scrolls an item inside a window rectangle by drag, fling, wheel, automatic motion and spring
 * back. Pointer moves and frames both lead to update, which takes a dragStep during a press and a
 * floatStep otherwise, then shifts m_targetRect by the speeds; place carries that rectangle over
 * to the item. Setup waits until the item is on stage, and a take-down is final. Nested scrollers
 * settle who owns a drag through events, and a listener may destroy or unload this object, so code
 * after a dispatch checks that it is still alive.
 */
#include "utility/scrollmanager/ScrollMT.h"

#include "platform/AppState.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"
#include "stage/PointerRouter.h"
#include "stage/Tween.h"

#include <QQuickWindow>
#include <algorithm>

using stage::Event;
using stage::Events;
namespace EventType = stage::EventType;

const QString ScrollMT::LOCK_SCROLL_TILL_MOUSE_UP = QStringLiteral("LOCK_SCROLL_TILL_MOUSE_UP");
const QString ScrollMT::THEMP_LOCK = QStringLiteral("THEMP_LOCK");
const QString ScrollMT::UN_LOCK_SCROLL = QStringLiteral("UN_LOCK_SCROLL");

// Whether strips scroll with the effect, for the run.
struct ScrollMT::State
{
    bool scrollEffect = false;
};

bool &ScrollMT::s_ScrollEffect = platform::AppState::part<ScrollMT::State>().scrollEffect;

namespace {

const QString KILL_OLD_SCROLLER = QStringLiteral("KILL_OLD_SCROLLER");

// Pointer travel in stage units before a press becomes a drag.
constexpr double minScrollToLock = 20;
// Average travel per frame that a release must exceed to add a fling.
constexpr double minAvailableScroll = 20;
// Milliseconds of drag history that count for the fling.
constexpr qint64 maxDelayToSave = 100;
// Share of the speed kept from one floating frame to the next; below minV, slowDownToStopMu
// applies on top, so 3 becomes 3 * 0.94 * 0.8 = 2.256.
constexpr double mu = 0.94;
constexpr double minV = 4;
constexpr double slowDownToStopMu = 0.8;
constexpr double mu2 = 0.4;
// A divisor, so a larger value springs back more slowly: content 50 outside its edge gets 5 per
// frame.
constexpr double floatBackSpeed_free = 10;
constexpr double mouseWheelSpeed = 8;
constexpr double acceptableDelta = 1;
constexpr double scrollEffectDelta = 100;
constexpr double minAreaToAutoScroll = 100;
constexpr double stepMinSpeed = 5;
constexpr double stepVF = 10;
constexpr double stepVMu = 0.7;
constexpr double stepVF2 = 10;
constexpr double stepVMu2 = 0.9;
// Below this a frame moves nothing one could see: the scroller stops asking for frames.
constexpr double restDelta = 0.01;

double withSign(double magnitude, bool positive)
{
    return positive ? std::abs(magnitude) : -std::abs(magnitude);
}

// Depth first, every item below root; each one may hold a nested scroller's content.
void collectDescendants(QQuickItem *root, QList<QPointer<QQuickItem>> &out)
{
    const QList<QQuickItem *> kids = root->childItems();
    for (QQuickItem *kid : kids) {
        // Guarded pointers, because a listener told about the drag may delete items further down
        // the list.
        out.append(kid);
        collectDescendants(kid, out);
    }
}

} // namespace

ScrollMT::ScrollMT(QQuickItem *target, const QRectF &maskArea, const ScrollMTOptions &options)
    : QObject(target), targ(target), m_freeLR(options.FreeScrollOnTarget_LR), m_freeTD(options.FreeScrollOnTarget_TD),
      m_activeEffect(options.activeEffect), m_revertX(options.RevertX), m_revertY(options.RevertY),
      m_stepSize(options.stepSize)
{
    // Where asserts are compiled out, the constructor returns below without connecting anything;
    // m_setUp then stays false and later calls move nothing.
    Q_ASSERT_X(target, "ScrollMT", "a scroller needs its content: pass the item to scroll");
    const QRectF &targetArea = options.targetArea;
    if (options.forseScrollEffectBoolean)
        m_forseScrollEffect = *options.forseScrollEffectBoolean;
    if (!target)
        return;

    // These locks are heard from construction on, even before the content reaches the stage.
    Events::on(target, LOCK_SCROLL_TILL_MOUSE_UP, this, [this](Event &) { onLockTillRelease(); });
    Events::on(target, THEMP_LOCK, this, [this](Event &) { onThempLock(); });
    Events::on(target, ScrollMTEvent::YOU_ARE_SCROLLING_FROM_YOUR_PARENT, this,
               [this](Event &) { onLockTillRelease(); });

    m_maskRect = maskArea;
    if (targetArea.isNull()) {
        m_targetRect = QRectF(QPointF(0, 0), contentSize());
    } else {
        m_targetRect = targetArea;
        // Offset between the scrolled area and the item's own position: an area starting at x 40
        // gives -40, so with the area at 0 the item stands at -40.
        m_imageFirstPose = QPointF(-targetArea.x(), -targetArea.y());
    }
    const bool hasExtent = !targetArea.isNull();
    // Without a given area, an axis scrolls only if its free option is set, even when the measured
    // content is larger than the window.
    m_unLockLeftRight = m_freeLR || (hasExtent && m_maskRect.width() < m_targetRect.width());
    m_unLockTopDown = m_freeTD || (hasExtent && m_maskRect.height() < m_targetRect.height());

    // The clipping shape has no area until the delayed clipping call; no press is taken before.
    m_scrollerMask = new QQuickItem;
    m_scrollerMask->setParent(this);
    m_scrollerMask->setObjectName(QStringLiteral("scrollerMask"));
    m_scrollerMask->setPosition(m_maskRect.topLeft());
    // The shape would otherwise take presses meant for the content.
    stage::setMouseEnabled(m_scrollerMask, false);

    m_mouseLocker = new QQuickItem;
    m_mouseLocker->setParent(this);
    m_mouseLocker->setObjectName(QStringLiteral("mouseLocker"));
    m_mouseLocker->setPosition(m_maskRect.topLeft());
    m_mouseLocker->setSize(m_maskRect.size());
    m_mouseLocker->setVisible(false);

    m_windowConnection = connect(target, &QQuickItem::windowChanged, this, [this] { onStageChanged(); });
    // The content may be on stage already, in which case no window change would follow.
    onStageChanged();
}

ScrollMT::~ScrollMT()
{
    // The content may be half destroyed here (we are its child): touch nothing of it.
    disconnect(m_pointerConnection);
    if (m_frameId)
        stage::Ticker::instance().remove(m_frameId);
    delete m_mouseLocker.data();
    delete m_scrollerMask.data();
}

// ---- life cycle --------------------------------------------------------------------------------

void ScrollMT::onStageChanged()
{
    if (m_unloaded || !targ)
        return;
    const bool onStage = stage::isOnStage(targ);
    if (!m_setUp && onStage)
        setUp();
    else if (m_setUp && !onStage)
        unLoad();
}

void ScrollMT::setUp()
{
    // The window rectangle is in the parent's coordinates, so nothing can be set up without a
    // parent.
    if (m_setUp || m_unloaded || !targ || !targ->parentItem())
        return;
    m_setUp = true;

    // Pointer positions are in stage units while the content moves in its parent's. At a total
    // scale of 2, a pointer travel of 30 moves the content by 15. The product is taken once, here;
    // a 0 would make dragStep divide by zero.
    m_absScale = 1;
    for (QQuickItem *p = targ->parentItem(); p; p = p->parentItem())
        m_absScale *= p->scale();
    if (m_absScale == 0)
        m_absScale = 1;

    // An older scroller of this content takes itself down before we listen for the same call.
    {
        const QPointer<ScrollMT> self(this);
        Event kill(KILL_OLD_SCROLLER, false, false);
        Events::dispatch(targ, kill);
        if (!self || !targ || m_unloaded)
            return;
    }

    m_clippingCall = stage::Tween::delayedCall(0, this, [this] { applyClipping(); });

    reset();

    m_stage = stage::stageOf(targ);
    targParent = targ->parentItem();
    stage::addChild(targParent, m_mouseLocker);

    if (QQuickWindow *w = targ->window()) {
        m_router = stage::PointerRouter::install(w);
        // Moves and releases come from the whole window, so a drag goes on and ends properly
        // outside the content as well.
        m_pointerConnection = connect(m_router, &stage::PointerRouter::pointer, this,
                                      [this](const Event &e) { onStagePointer(e); });
    }
    Events::on(targParent, EventType::MouseDown, this, [this](Event &e) { onPress(e); });
    Events::on(targParent, EventType::Click, this, [this](Event &e) { swallowClick(e); }, true);
    if (m_freeLR || m_freeTD) {
        // The extent of free content is read every frame; a change of it wakes a resting scroller.
        const auto wakeUp = [this] { wake(); };
        m_sizeConnections << connect(targ, &QQuickItem::childrenRectChanged, this, wakeUp)
                          << connect(targ, &QQuickItem::widthChanged, this, wakeUp)
                          << connect(targ, &QQuickItem::heightChanged, this, wakeUp)
                          << connect(targ, &QQuickItem::scaleChanged, this, wakeUp);
    }
    Events::on(targ, EventType::RemovedFromStage, this, [this](Event &) { unLoad(); });
    Events::on(targ, KILL_OLD_SCROLLER, this, [this](Event &) { unLoad(); });
    Events::on(targ, ScrollMTEvent::SCROLL_THE_SCROLLER, this, [this](Event &e) {
        e.stopImmediatePropagation();
        if (auto *se = dynamic_cast<ScrollMTEvent *>(&e))
            scrollMeByMyChild(*se);
    });

    // An opening kick: from rest at the window's start at 0, the first step moves the content by
    // 100 * 0.94 = 94. On the next frame the spring turns the speed into 88.36 * 0.4 - 9.4, about
    // 25.9, and then draws the content back.
    if (m_targetRect.height() > m_maskRect.height()
        && ((s_ScrollEffect && m_activeEffect) || m_forseScrollEffect)) {
        m_Vx += scrollEffectDelta;
        m_Vy += scrollEffectDelta;
    }
    update(false);
    wake();
}

void ScrollMT::wake()
{
    // A non-zero m_frameId means a frame callback is already registered; a second one would run
    // the motion twice per frame.
    if (m_frameId || !m_setUp || m_unloaded)
        return;
    m_frameId = stage::Ticker::instance().onFrame(this, [this] { frame(); });
}

void ScrollMT::frame()
{
    const QPointF before = m_targetRect.topLeft();
    // The update may notify other scrollers, whose handlers can destroy this one.
    const QPointer<ScrollMT> self(this);
    update(true);
    if (!self || m_unloaded || !m_frameId)
        return;
    // At rest nothing changes from frame to frame: the ticker may stop until the next press,
    // wheel notch, push or change of the content's extent.
    const QPointF moved = m_targetRect.topLeft() - before;
    // A speed on an axis that does not scroll moves nothing.
    const bool still = std::abs(moved.x()) < restDelta && std::abs(moved.y()) < restDelta
                       && (!m_unLockLeftRight || std::abs(m_Vx) < restDelta)
                       && (!m_unLockTopDown || std::abs(m_Vy) < restDelta);
    // A press held still keeps the frames coming, so the history also records the standstill
    // before a release.
    if (m_isScrolling || !still)
        return;
    // Drops the remainder, including speed gathered on an axis that does not scroll, so it cannot
    // join a later push.
    m_Vx = 0;
    m_Vy = 0;
    stage::Ticker::instance().remove(m_frameId);
    m_frameId = 0;
}

void ScrollMT::applyClipping()
{
    m_clippingCall.clear();
    if (m_unloaded || !targ || !targ->parentItem() || !m_scrollerMask)
        return;
    QQuickItem *parent = targ->parentItem();
    stage::addChild(parent, m_scrollerMask);
    m_scrollerMask->setPosition(m_maskRect.topLeft());
    m_scrollerMask->setSize(m_maskRect.size());
    targ->setProperty("scrollerMask", QVariant::fromValue<QObject *>(m_scrollerMask.data()));
    // From here on canScroll can accept a press.
    m_maskReady = true;
}

void ScrollMT::unLoad(Event *)
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    // A clipping call still pending must not attach the mask again after the take-down.
    if (m_clippingCall)
        m_clippingCall->kill();
    m_clippingCall.clear();
    // Cleared only while it is still our mask: a newer scroller of the same content may have
    // stored its own.
    if (targ && targ->property("scrollerMask").value<QObject *>() == m_scrollerMask.data())
        targ->setProperty("scrollerMask", QVariant());
    if (m_scrollerMask)
        m_scrollerMask->setParentItem(nullptr);
    if (m_mouseLocker) {
        m_mouseLocker->setVisible(false);
        m_mouseLocker->setParentItem(nullptr);
    }
    m_maskReady = false;
    disconnect(m_pointerConnection);
    disconnect(m_windowConnection);
    for (const QMetaObject::Connection &c : std::as_const(m_sizeConnections))
        disconnect(c);
    m_sizeConnections.clear();
    m_listenMoves = false;
    m_unlockOnRelease = false;
    listenTryToScroll(false);
    listenUnlockEvent(false);
    if (m_frameId)
        stage::Ticker::instance().remove(m_frameId);
    m_frameId = 0;
    // Every listener of ours, on the parent, the content and the stage.
    Events::offAllOwnedBy(this);
    m_isScrolling = false;
}

// ---- positioning -------------------------------------------------------------------------------

void ScrollMT::place()
{
    if (!targ)
        return;
    // m_targetRect is the master copy of the position. Moving the item directly has no lasting
    // effect, as the next step writes it over.
    targ->setPosition(m_targetRect.topLeft() + m_imageFirstPose);
}

// Puts the item at X, Y counted from the window's corner: with the window at x 100, an X of -50
// places it at 50. NaN leaves an axis where it is. Positions out of range are accepted, and the
// spring then draws an unlocked axis back.
void ScrollMT::setPose(double X, double Y)
{
    stopFloat();
    if (!std::isnan(X))
        m_targetRect.moveLeft(m_maskRect.x() + X - m_imageFirstPose.x());
    if (!std::isnan(Y))
        m_targetRect.moveTop(m_maskRect.y() + Y - m_imageFirstPose.y());
    place();
    wake();
}

// As setPose, but X and Y are in the parent's coordinates: an X of 50 puts the item at 50 wherever
// the window is.
void ScrollMT::setAbsolutePose(double X, double Y)
{
    stopFloat();
    if (!std::isnan(X))
        m_targetRect.moveLeft(X - m_imageFirstPose.x());
    if (!std::isnan(Y))
        m_targetRect.moveTop(Y - m_imageFirstPose.y());
    place();
    wake();
}

void ScrollMT::reset()
{
    stopFloat();
    const double originX = m_revertX ? m_maskRect.right() : m_maskRect.x();
    const double originY = m_revertY ? m_maskRect.bottom() : m_maskRect.y();
    // Subtracts the offset that place adds, so the item itself lands on the origin.
    m_targetRect.moveTopLeft(QPointF(originX, originY) - m_imageFirstPose);
    showBlocker(false);
    place();
    wake();
}

// Ends a drag without the fling of onRelease. The automatic speeds are kept, so automatic motion
// resumes with the next floating step.
void ScrollMT::stopFloat()
{
    m_Vx = 0;
    m_Vy = 0;
    m_isScrolling = false;
}

// Adds to the current speed, so repeated pushes build up; friction already applies on the first
// step, where a push of 10 moves 9.4.
void ScrollMT::stepSlide(double VX, double VY)
{
    m_Vx += VX;
    m_Vy += VY;
    wake();
}

bool ScrollMT::isInRange() const
{
    // On a reversed axis the content lies on the start side of its origin.
    const double left = m_revertX ? m_targetRect.x() - m_targetRect.width() : m_targetRect.x();
    const double top = m_revertY ? m_targetRect.y() - m_targetRect.height() : m_targetRect.y();
    const auto axisOk = [](double start, double size, double winStart, double winSize) {
        if (size < winSize)
            return true;
        // For a window from 0 to 300 and content 800 long, starts from -501 to 1 are in range.
        return start <= winStart + acceptableDelta && start + size >= winStart + winSize - acceptableDelta;
    };
    return axisOk(left, m_targetRect.width(), m_maskRect.x(), m_maskRect.width())
        && axisOk(top, m_targetRect.height(), m_maskRect.y(), m_maskRect.height());
}

void ScrollMT::activateAutoScroll(double scrollSpeedX, double scrollSpeedY)
{
    m_autoScrollSpeedX = scrollSpeedX;
    m_autoScrollSpeedY = scrollSpeedY;
    wake();
}

// Moves the window and takes the content back to its start: how far it was scrolled is not kept.
void ScrollMT::setX(double value)
{
    m_maskRect.moveLeft(value);
    placeShapes();
    m_targetRect.moveLeft(value - m_imageFirstPose.x());
    m_Vx = 0;
    place();
    wake();
}

void ScrollMT::setY(double value)
{
    m_maskRect.moveTop(value);
    placeShapes();
    m_targetRect.moveTop(value - m_imageFirstPose.y());
    m_Vy = 0;
    place();
    wake();
}

void ScrollMT::placeShapes()
{
    if (m_mouseLocker)
        m_mouseLocker->setPosition(m_maskRect.topLeft());
    if (m_scrollerMask)
        m_scrollerMask->setPosition(m_maskRect.topLeft());
}

void ScrollMT::showScrollEfect(bool value)
{
    s_ScrollEffect = value;
}

bool ScrollMT::lastScrollEffect()
{
    return s_ScrollEffect;
}

// ---- locks -------------------------------------------------------------------------------------

void ScrollMT::lock(bool unlockOnFirstClick)
{
    // onPress lifts such a lock before it tests the press, so the same press can already start a
    // drag.
    m_UnlockOnFirstClick = unlockOnFirstClick;
    showBlocker(false);
    m_scrollLock = true;
    stopFloat();
}

void ScrollMT::unLock(Event *)
{
    // Cancels both pending ways of unlocking, so a later release does not lift a lock set after
    // this one.
    m_listenMoves = false;
    m_unlockOnRelease = false;
    listenUnlockEvent(false);
    m_scrollLock = false;
    wake();
}

void ScrollMT::thempLock()
{
    // Unlike lock, keeps the speeds: motion stands still and goes on after the unlock.
    m_scrollLock = true;
}

void ScrollMT::onLockTillRelease()
{
    if (m_scrollLock)
        return;   // an explicit lock outlives the release
    m_unlockOnRelease = true;
    lock(false);
}

void ScrollMT::onThempLock()
{
    m_unlockOnRelease = true;
    // Either the release or UN_LOCK_SCROLL on the stage ends this lock, whichever comes first.
    listenUnlockEvent(true);
    thempLock();
}

void ScrollMT::listenUnlockEvent(bool on)
{
    // Registers the listener once however often it is asked for; a repeated THEMP_LOCK adds no
    // second one.
    if (on == m_listenUnlockEvent)
        return;
    if (on && (!m_stage || m_unloaded))
        return;
    m_listenUnlockEvent = on;
    if (!m_stage)
        return;
    if (on)
        Events::on(m_stage, UN_LOCK_SCROLL, this, [this](Event &e) { unLock(&e); });
    else
        Events::off(m_stage, UN_LOCK_SCROLL, this);
}

void ScrollMT::listenTryToScroll(bool on)
{
    if (on == m_listenTryToScroll || !targ)
        return;
    m_listenTryToScroll = on;
    if (on)
        Events::on(targ, ScrollMTEvent::TRY_TO_SCROLL, this, [this](Event &e) { onTryToScroll(e); });
    else
        Events::off(targ, ScrollMTEvent::TRY_TO_SCROLL, this);
}

// Sent by a scroller inside our content while a press is still undecided. If the two share an axis
// setting, we give up and the inner one keeps the press. An inner one free left-right and an outer
// one free top-down differ in both flags, so both go on.
void ScrollMT::onTryToScroll(Event &e)
{
    auto *se = dynamic_cast<ScrollMTEvent *>(&e);
    if (!se || !m_isScrolling)
        return;
    if (se->freeScrollOnTarget_LR != m_freeLR && se->freeScrollOnTarget_TD != m_freeTD)
        return;   // crossing axes: both keep tracking, the first to engage wins
    onRelease();
}

void ScrollMT::scrollMeByMyChild(ScrollMTEvent &event)
{
    stopFloat();
    // Takes the shift as given, without a range check; the frames that follow spring back what
    // went too far.
    m_targetRect.translate(event.dx, event.dy);
    place();
    wake();
}

// ---- pointer -----------------------------------------------------------------------------------

QPointF ScrollMT::pointer() const
{
    return m_router ? m_router->lastPos() : m_mousePose;
}

bool ScrollMT::overflows() const
{
    return (m_unLockLeftRight && m_targetRect.width() > m_maskRect.width())
        || (m_unLockTopDown && m_targetRect.height() > m_maskRect.height());
}

bool ScrollMT::canScroll(const QPointF &stagePos) const
{
    if (m_scrollLock || !m_maskReady || !targ || !targParent)
        return false;
    // The press is in stage coordinates, the window in the parent's.
    const QRectF area = targParent->mapRectToScene(m_maskRect);
    if (!area.contains(stagePos))
        return false;
    if (!overflows())
        return false;
    return stage::visibleChain(targ);
}

void ScrollMT::onPress(Event &e)
{
    if (m_unloaded)
        return;
    // A flag left from an earlier release would swallow the click of this press.
    m_swallowClick = false;
    if (m_UnlockOnFirstClick)
        unLock();
    if (!canScroll(e.stagePos))
        return;
    m_mouseDownTime = stage::Clock::now();
    m_history.clear();
    m_isScrolling = true;
    m_engaged = false;
    // A set m_mousePose0 marks a press that is not yet a drag; dragStep empties it on engaging.
    m_mousePose0 = e.stagePos;
    m_mousePose = e.stagePos;
    m_listenMoves = true;
    listenTryToScroll(true);
    wake();
}

void ScrollMT::onStagePointer(const Event &e)
{
    if (m_unloaded)
        return;
    const QPointer<ScrollMT> self(this);
    if (e.type == EventType::MouseMove) {
        // Moves and frames can both advance one drag, yet nothing counts twice: a step takes only
        // the travel since m_mousePose.
        if (m_listenMoves && m_isScrolling)
            update(false);
    } else if (e.type == EventType::MouseUp) {
        // Released before unlocking: while the lock holds, the update inside onRelease leaves the
        // content where it is.
        onRelease();
        if (self && m_unlockOnRelease)
            unLock();
    } else if (e.type == EventType::MouseWheel) {
        onWheel(e.wheelDelta, e.stagePos);
    }
}

void ScrollMT::onWheel(int delta, const QPointF &stagePos)
{
    if (delta == 0 || !canScroll(stagePos))
        return;
    // A positive delta moves the content down, towards its start; quick notches add up.
    m_Vy += delta > 0 ? mouseWheelSpeed : -mouseWheelSpeed;
    wake();
}

// Ends a press, whether the pointer went up, the content came to fit the window or an inner
// scroller took over. Recent travel becomes speed only when fast enough.
void ScrollMT::onRelease()
{
    listenTryToScroll(false);
    if (!m_isScrolling)
        return;
    const QPointer<ScrollMT> self(this);
    // Takes in the travel since the last step before the average is made.
    update(false);
    if (!self || m_unloaded)
        return;

    const qint64 now = stage::Clock::now();
    const double framePeriod = 1000.0 / stage::Ticker::instance().frameRate();
    const qint64 held = std::min<qint64>(now - m_mouseDownTime, maxDelayToSave);
    // At 50 frames a second a press of 300 ms counts as 100 ms, or 5 frames; a travel of 150 in
    // that time averages 30 and is added to the speed. The minimum of 1 keeps a very short tap
    // from dividing by zero.
    const int frames = std::max(1, int(double(held) / framePeriod));
    double sumX = 0;
    double sumY = 0;
    for (qsizetype i = m_history.size() - 1; i >= 0; --i) {
        // Entries are in time order, so the first one too old ends the search.
        if (m_history[i].time <= now - maxDelayToSave)
            break;
        sumX += m_history[i].dx;
        sumY += m_history[i].dy;
    }
    const double avgX = sumX / frames;
    const double avgY = sumY / frames;
    if (std::abs(avgX) > minAvailableScroll) {
        m_Vx += avgX;
        // Automatic motion follows the direction of the fling.
        m_autoScrollSpeedX = withSign(m_autoScrollSpeedX, m_Vx > 0);
    }
    if (std::abs(avgY) > minAvailableScroll) {
        m_Vy += avgY;
        m_autoScrollSpeedY = withSign(m_autoScrollSpeedY, m_Vy > 0);
    }
    m_isScrolling = false;
    // A press that never engaged was a tap, and its click must get through.
    m_swallowClick = m_engaged;
    showBlocker(false);
    m_listenMoves = false;
}

void ScrollMT::swallowClick(Event &e)
{
    if (!m_swallowClick)
        return;
    m_swallowClick = false;
    // The normal case: the blocker already moved the click up to the parent or above.
    auto *item = qobject_cast<QQuickItem *>(e.target);
    // A click elsewhere in the parent passes; only the content and items below it lose theirs.
    if (!item || !targ || (item != targ.data() && !targ->isAncestorOf(item)))
        return;
    e.stopImmediatePropagation();
}

// ---- updates -----------------------------------------------------------------------------------

QSizeF ScrollMT::contentSize() const
{
    if (!targ)
        return {};
    QRectF bounds(0, 0, targ->width(), targ->height());
    const QRectF kids = targ->childrenRect();
    // Counts from the item's origin, so children reaching left of or above it add nothing. A 200
    // wide item with a child reaching 500, at scale 0.5, gives 250.
    if (!kids.isEmpty())
        bounds = bounds.united(QRectF(0, 0, kids.right(), kids.bottom()));
    return bounds.size() * targ->scale();
}

void ScrollMT::update(bool frameUpdate)
{
    if (frameUpdate)
        m_swallowClick = false;   // the click of a release follows it at once, never a frame later
    if (m_scrollLock || m_unloaded || !targ)
        return;
    const QPointer<ScrollMT> self(this);
    // The extent is read on frames only. That also ends the recursion: onRelease calls
    // update(false), which skips this block.
    if (frameUpdate && (m_freeLR || m_freeTD)) {
        const QSizeF size = contentSize();
        if (m_freeLR) {
            m_targetRect.setWidth(size.width());
            m_unLockLeftRight = true;
            if (m_maskRect.width() >= m_targetRect.width() && m_isScrolling)
                onRelease();
        }
        if (!self || m_unloaded)
            return;
        if (m_freeTD) {
            m_targetRect.setHeight(size.height());
            m_unLockTopDown = true;
            if (m_maskRect.height() >= m_targetRect.height() && m_isScrolling)
                onRelease();
        }
        if (!self || m_unloaded || m_scrollLock)
            return;
    }
    if (m_isScrolling) {
        dragStep();
        // A lock or take-down sent back to us while we told the others leaves the content still.
        if (!self || m_unloaded || m_scrollLock)
            return;
    } else {
        floatStep();
    }
    // Tested here as well, because a locked axis may still hold a speed.
    if (m_unLockLeftRight)
        m_targetRect.translate(m_Vx, 0);
    if (m_unLockTopDown)
        m_targetRect.translate(0, m_Vy);
    if (m_unLockLeftRight || m_unLockTopDown)
        place();
}

// Turns pointer travel into this step's speed, so the content follows the pointer exactly. Until
// the press engages, the speed is 0 and other scrollers are told of the attempt.
void ScrollMT::dragStep()
{
    // The next snap has to wait again until the content has slowed down.
    m_stepBegun = false;
    const QPointer<ScrollMT> self(this);
    const auto goOn = [&] { return self && !m_unloaded && !m_scrollLock && m_isScrolling; };
    const QPointF cur = pointer();
    double hx = m_Vx;
    double hy = m_Vy;

    // One axis of the step; false when a notice sent on the way stopped or took down the scroller.
    const auto axis = [&](bool unlocked, auto pick, double &v, double &h) {
        if (!unlocked)
            return true;
        // Engaged already, perhaps by the other axis in this same step: both axes then follow the
        // pointer.
        if (!m_mousePose0) {
            v = (pick(cur) - pick(m_mousePose)) / m_absScale;
            h = v;
            return true;
        }
        // Compares the previous position, so engaging comes one step late. At scale 1, press at
        // 100, then 125: nothing moves. At 130 the earlier 25 exceeds 20, and the history gets 30
        // while the speed stays 0. At 137 the content moves by 7, so it never jumps by the
        // threshold.
        if (!blockerShown() && std::abs(pick(*m_mousePose0) - pick(m_mousePose)) > minScrollToLock) {
            h = (pick(cur) - pick(*m_mousePose0)) / m_absScale;
            m_mousePose0.reset();
            m_engaged = true;
            // Nested scrollers are locked before the blocker shows and the enclosing ones hear of
            // it. Any of them may answer by stopping us, hence the checks between.
            tellNested();
            if (!goOn())
                return false;
            showBlocker(true);
            tellEnclosing();
            return goOn();
        }
        v = 0;
        h = 0;
        sendTryToScroll();
        return goOn();
    };
    if (!axis(m_unLockLeftRight, [](const QPointF &p) { return p.x(); }, m_Vx, hx))
        return;
    if (!axis(m_unLockTopDown, [](const QPointF &p) { return p.y(); }, m_Vy, hy))
        return;

    m_history.append({hx, hy, stage::Clock::now()});
    m_mousePose = cur;
}

void ScrollMT::floatStep()
{
    if (m_unLockLeftRight)
        m_Vx *= mu;
    if (m_unLockTopDown)
        m_Vy *= mu;
    if (std::abs(m_Vx) < minV)
        m_Vx *= slowDownToStopMu;
    if (std::abs(m_Vy) < minV)
        m_Vy *= slowDownToStopMu;
    if (m_unLockTopDown) {
        // Automatic speed is added per frame and balanced by friction: 0.5 settles near 2, as 2 *
        // 0.94 * 0.8 + 0.5 = 2.004.
        if (m_targetRect.height() - m_maskRect.height() > minAreaToAutoScroll)
            m_Vy += m_autoScrollSpeedY;
        // After the automatic speed, so that the spring damps the sum at an edge.
        springY();
    }
    if (m_unLockLeftRight) {
        if (m_targetRect.width() - m_maskRect.width() > minAreaToAutoScroll)
            m_Vx += m_autoScrollSpeedX;
        springX();
        stepSnap();
    }
}

void ScrollMT::springY()
{
    springAxis(m_Vy, m_autoScrollSpeedY, m_targetRect.y(), m_targetRect.height(), m_maskRect.y(),
               m_maskRect.bottom(), m_revertY);
}

void ScrollMT::springX()
{
    springAxis(m_Vx, m_autoScrollSpeedX, m_targetRect.x(), m_targetRect.width(), m_maskRect.x(),
               m_maskRect.right(), m_revertX);
}

// One axis of the spring back: the content runs from t0 over tSize, the window from m0 to m1.
// Reversed content grows from its start towards lower coordinates.
void ScrollMT::springAxis(double &v, double &autoSpeed, double t0, double tSize, double m0, double m1, bool revert)
{
    if (revert) {
        const double start = t0 - tSize;
        // Here the content ends at t0 and is at home with t0 on the window's far edge. With that
        // edge at 300 and t0 at 260, the spring adds 4.
        if (t0 < m1) {
            v = v * mu2 + (m1 - t0) / floatBackSpeed_free;
            autoSpeed = withSign(autoSpeed, true);
        } else if (start > m0 && t0 != m1) {
            // Content shorter than the window would always meet the first test; at its home
            // position it must rest.
            v = v * mu2 + (m0 - start) / floatBackSpeed_free;
            autoSpeed = withSign(autoSpeed, false);
        }
        return;
    }
    const double t1 = t0 + tSize;
    if (t0 > m0) {
        v = v * mu2 + (m0 - t0) / floatBackSpeed_free;
        // Turns automatic motion round, so it runs back and forth between the ends.
        autoSpeed = withSign(autoSpeed, false);
    } else if (t1 < m1 && t0 != m0) {
        v = v * mu2 + (m1 - t1) / floatBackSpeed_free;
        autoSpeed = withSign(autoSpeed, true);
    }
}

// Draws the content to a multiple of the step size once a fling has slowed down. It works through
// a second speed, m_stepV, so the pull builds up smoothly instead of jumping.
void ScrollMT::stepSnap()
{
    if (m_stepSize == 0 || m_isScrolling || m_targetRect.width() <= m_maskRect.width())
        return;
    // Once begun, the snap goes on even if its own pull raises the speed above the limit; the next
    // drag ends it.
    if (!m_stepBegun && std::abs(m_Vx) >= stepMinSpeed)
        return;
    m_stepBegun = true;
    const double x = m_targetRect.x() + m_imageFirstPose.x();
    // Limits the target to the position where the content's end meets the window's: 300 - 800 =
    // -500.
    double target = std::max(x, m_maskRect.width() - m_targetRect.width());
    // With steps of 100 and x at -130, floor(-1.3 + 0.5) is -1 and the target -100. From rest,
    // m_stepV becomes 30 / 10 * 0.7 = 2.1 and the speed 0.21 * 0.9 = 0.189.
    target = std::floor(target / m_stepSize + 0.5) * m_stepSize;
    target = std::min(target, 0.0);
    m_stepV = (m_stepV + (target - x) / stepVF) * stepVMu;
    m_Vx = (m_Vx + m_stepV / stepVF2) * stepVMu2;
}

// ---- blocker and notices -----------------------------------------------------------------------

bool ScrollMT::blockerShown() const
{
    // Qt reports the effective state, so this is false as well while an ancestor is hidden.
    return m_mouseLocker && m_mouseLocker->isVisible();
}

void ScrollMT::showBlocker(bool show)
{
    if (!m_mouseLocker)
        return;
    if (show && !m_mouseLocker->parentItem())
        return;   // not set up, or taken down
    m_mouseLocker->setVisible(show);
}

// A nested scroller listens on its own content item, which may be any item below ours, so each one
// is told directly, without bubbling.
void ScrollMT::tellNested()
{
    if (!targ)
        return;
    QList<QPointer<QQuickItem>> nodes;
    collectDescendants(targ, nodes);
    for (const QPointer<QQuickItem> &node : nodes) {
        if (!node)
            continue;
        ScrollMTEvent e(ScrollMTEvent::YOU_ARE_SCROLLING_FROM_YOUR_PARENT, false, false, m_freeTD, m_freeLR);
        Events::dispatch(node.data(), e);
    }
}

void ScrollMT::tellEnclosing()
{
    if (!targParent)
        return;
    // Starts at the parent and bubbles up. Our own content listens for the same event, and sending
    // it from there would lock this scroller.
    Event e(LOCK_SCROLL_TILL_MOUSE_UP, true, false);
    Events::dispatch(targParent, e);
}

void ScrollMT::sendTryToScroll()
{
    if (!targParent)
        return;
    // Also sent from the parent, so that the listener on our own content does not end the press.
    ScrollMTEvent e(ScrollMTEvent::TRY_TO_SCROLL, true, false, m_freeTD, m_freeLR);
    Events::dispatch(targParent, e);
}
