#pragma once
// Touch scroller: makes one content item scrollable by finger, mouse and wheel inside a window
// of its parent. A press moves nothing until the pointer has gone more than 20 screen pixels on
// a scrolling axis; then the content follows the pointer; a quick release glides on and slows
// by friction; past an end it springs back. While a drag is engaged a transparent blocker lies
// over the window so the release is no tap on an item of the content.
//
// Scrollers whose contents nest share a press through events sent along the display tree,
// and any scroller can be locked from outside (lock, unLock, thempLock and the events below).
//
// The scroller is a QObject child of its content: it dies with the content and takes its
// blocker and clipping shape with it.

#include "utility/scrollmanager/ScrollMTEvent.h"

#include "stage/Ticker.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <cmath>
#include <limits>
#include <optional>

namespace stage {
class PointerRouter;
class Tween;
}

// How a scroller behaves; every field has the usual value, so a caller names only what differs:
// new ScrollMT(strip, window, {.FreeScrollOnTarget_LR = true}).
struct ScrollMTOptions
{
    // The content's extent in the parent; a null rectangle means (0, 0, content width, content
    // height).
    QRectF targetArea = QRectF();
    // Scroll on that axis even when the content fits the window.
    bool FreeScrollOnTarget_TD = false;
    bool FreeScrollOnTarget_LR = false;
    // The small opening nudge that shows the content scrolls, while showScrollEfect() is on.
    bool activeEffect = true;
    // The origin rests at the window's far edge on that axis.
    bool RevertY = false;
    bool RevertX = false;
    // Released content settles horizontally on a multiple of this many pixels; 0: anywhere.
    double stepSize = 0;
    // true: the opening nudge shows even while showScrollEfect() is off.
    std::optional<bool> forseScrollEffectBoolean = std::nullopt;
};

class ScrollMT : public QObject
{
    Q_OBJECT
public:
    // Event types; each string equals its constant's name.
    static const QString LOCK_SCROLL_TILL_MOUSE_UP;
    static const QString THEMP_LOCK;
    static const QString UN_LOCK_SCROLL;

    // Set-up happens at once when the content is on the stage, else at its first arrival there.
    ScrollMT(QQuickItem *target, const QRectF &maskArea, const ScrollMTOptions &options = {});
    ~ScrollMT() override;

    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

    // Stops the glide; a given coordinate puts the content's origin at window + X (Y).
    void setPose(double X = NaN, double Y = NaN);
    // The same in the parent's coordinates.
    void setAbsolutePose(double X = NaN, double Y = NaN);
    // Stops the glide, puts the origin at the window's origin, hides the blocker.
    void reset();
    // Both speeds 0 and the tracked press ends (no release speed).
    void stopFloat();
    void stepSlide(double VX = 0, double VY = 0);
    bool isInRange() const;

    void lock(bool unlockOnFirstClick = false);
    void unLock(stage::Event *e = nullptr);
    void thempLock();

    void activateAutoScroll(double scrollSpeedX = 0, double scrollSpeedY = 0);

    // Moves window, blocker, clipping shape and content together on that axis; that speed is 0.
    void setX(double value);
    void setY(double value);

    void unLoad(stage::Event *e = nullptr);

    static void showScrollEfect(bool value = true);
    static bool lastScrollEffect();

    // ---- read-only state, for the owner page and for tests ----
    QQuickItem *target() const { return targ; }
    QRectF maskRect() const { return m_maskRect; }
    QRectF targetRect() const { return m_targetRect; }
    double Vx() const { return m_Vx; }
    double Vy() const { return m_Vy; }
    bool isScrolling() const { return m_isScrolling; }
    bool isLocked() const { return m_scrollLock; }
    bool isSetUp() const { return m_setUp; }
    bool isUnloaded() const { return m_unloaded; }
    bool unLockLeftRight() const { return m_unLockLeftRight; }
    bool unLockTopDown() const { return m_unLockTopDown; }
    bool freeScrollOnTarget_LR() const { return m_freeLR; }
    bool freeScrollOnTarget_TD() const { return m_freeTD; }
    double absScale() const { return m_absScale; }
    QQuickItem *mouseLocker() const { return m_mouseLocker; }
    QQuickItem *scrollerMask() const { return m_scrollerMask; }
    bool blockerShown() const;
    // Whether it asks the ticker for frames (it does not while the content rests).
    bool isTicking() const { return m_frameId != 0; }

protected:
    // Answer to SCROLL_THE_SCROLLER; a derived scroller may answer differently.
    virtual void scrollMeByMyChild(ScrollMTEvent &event);

private:
    struct HistoryEntry
    {
        double dx = 0;
        double dy = 0;
        qint64 time = 0;
    };

    void setUp();
    void applyClipping();
    void onStageChanged();
    void onPress(stage::Event &e);
    void onStagePointer(const stage::Event &e);
    void onRelease();
    void swallowClick(stage::Event &e);
    void onTryToScroll(stage::Event &e);
    void onLockTillRelease();
    void onThempLock();
    void onWheel(int delta, const QPointF &stagePos);
    void update(bool frameUpdate);
    // Frames run only while something may move; frame() stops them once the content rests.
    void wake();
    void frame();
    void dragStep();
    void floatStep();
    void springY();
    void springX();
    void springAxis(double &v, double &autoSpeed, double t0, double tSize, double m0, double m1, bool revert);
    void stepSnap();
    void place();
    bool canScroll(const QPointF &stagePos) const;
    bool overflows() const;
    QPointF pointer() const;
    QSizeF contentSize() const;
    void showBlocker(bool show);
    void tellNested();
    void tellEnclosing();
    void sendTryToScroll();
    void listenTryToScroll(bool on);
    void listenUnlockEvent(bool on);
    void placeShapes();

    QPointer<QQuickItem> targ;
    QPointer<QQuickItem> targParent;
    QPointer<QQuickItem> m_stage;
    QPointer<stage::PointerRouter> m_router;
    QMetaObject::Connection m_pointerConnection;
    QMetaObject::Connection m_windowConnection;

    QRectF m_maskRect;
    QRectF m_targetRect;
    QPointF m_imageFirstPose;
    bool m_freeLR = false;
    bool m_freeTD = false;
    bool m_unLockLeftRight = false;
    bool m_unLockTopDown = false;
    bool m_activeEffect = true;
    bool m_revertX = false;
    bool m_revertY = false;
    double m_stepSize = 0;
    bool m_forseScrollEffect = false;

    double m_Vx = 0;
    double m_Vy = 0;
    bool m_isScrolling = false;
    bool m_scrollLock = false;
    bool m_UnlockOnFirstClick = false;
    std::optional<QPointF> m_mousePose0;
    QPointF m_mousePose;
    qint64 m_mouseDownTime = 0;
    QList<HistoryEntry> m_history;
    double m_absScale = 1;

    double m_autoScrollSpeedX = 0;
    double m_autoScrollSpeedY = 0;
    double m_stepV = 0;
    bool m_stepBegun = false;

    QPointer<QQuickItem> m_scrollerMask;
    QPointer<QQuickItem> m_mouseLocker;
    QPointer<stage::Tween> m_clippingCall;
    bool m_maskReady = false;
    bool m_setUp = false;
    bool m_unloaded = false;

    // Stage-level "listeners" fed from the pointer router's signal.
    bool m_listenMoves = false;
    bool m_unlockOnRelease = false;
    bool m_listenTryToScroll = false;
    bool m_listenUnlockEvent = false;
    // A drag that engaged only at its release must not also tap the item under the pointer.
    bool m_engaged = false;
    bool m_swallowClick = false;
    stage::Ticker::FrameId m_frameId = 0;
    QList<QMetaObject::Connection> m_sizeConnections;

    struct State; // the run's part of the app state
    static bool &s_ScrollEffect;
};
