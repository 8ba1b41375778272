#pragma once
// One pointer router per window. It watches the window's mouse, primary touch point and wheel
// events, hit-tests our display tree from the content item (the stage) and dispatches bubbling
// Flash-style events: mouseDown, mouseMove, mouseUp, click, releaseOutside, mouseWheel.
// It passes presses, releases, the wheel and touch on to Qt Quick, so QML MouseAreas keep
// working. A move is passed on only when some Qt Quick item holds the press, or while an item
// that follows the pointer without a press is shown (a game's view, which keeps a HoverTaker):
// for any other move Qt Quick would walk and map every item of the page looking for pointer
// handlers, 90-150 us a move on the book page, for nobody.
//
// click goes to the lowest common ancestor of the press and release targets (Flash's rule):
// press and release on the same object click that object; press on one child and release on
// another click only their common parent. releaseOutside goes to the press target when the
// release lands outside it (or the press is cancelled by touch cancel or window deactivation,
// which also send mouseUp so nothing stays pressed). Where nothing is hit, the stage is the target.
//
// A page that a tap has just brought does not take that tap's twin: a press where the tap was,
// until a double tap's time after it (and a moment after the page came), is dropped whole (Qt
// Quick does not see it either), since it was meant for the page before (the second tap of a
// quick double tap on back lands on what the main menu has under the back button). And a
// release only ever acts on what was on screen when its press began: over a page shown since,
// it counts as a release over the stage.
//
// Touch: the router follows the primary touch point and ignores every mouse event Qt
// synthesises from touch (and any mouse event while a touch point is down).

#include "stage/Event.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

namespace stage {

class PointerRouter : public QObject
{
    Q_OBJECT
public:
    static PointerRouter *install(QQuickWindow *window);   // idempotent, one per window
    static PointerRouter *of(QQuickWindow *window);        // null when not installed

    // Held by an item that needs Qt Quick's moves while no button is down (hover).
    class HoverTaker
    {
    public:
        HoverTaker();
        ~HoverTaker();
        HoverTaker(const HoverTaker &) = delete;
        HoverTaker &operator=(const HoverTaker &) = delete;
    };
    static bool hoverTaken();

    QQuickWindow *window() const { return m_window; }
    QQuickItem *stage() const;
    bool isPressed() const { return m_pressed; }
    // A new page is asked for; when that happens in a tap's release, the page comes from it.
    void pageRequested();
    // content has just been shown (a new page): when a tap brought it, a second tap there is
    // dropped for a short while.
    void contentShown(QQuickItem *content);
    static constexpr int kDoubleTapMs = 800;          // from a tap's release
    static constexpr int kNewContentSettleMs = 300;   // from the page's coming
    static constexpr qreal kDoubleTapSlop = 64;       // how far from the first a second tap lands
    QPointF lastPos() const { return m_lastPos; }

Q_SIGNALS:
    // Every pointer event after its dispatch, whatever stopped its propagation. A move while no
    // node listens for moves is not hit-tested: its target is the stage.
    void pointer(const stage::Event &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit PointerRouter(QQuickWindow *window);
    // False when the press is dropped.
    bool press(const QPointF &pos);
    bool droppedAsTooEarly(QObject *target, const QPointF &pos) const;
    void move(const QPointF &pos, bool mouse = false);
    void overOut(const QPointF &pos);
    void release(const QPointF &pos, bool cancelled);
    void dispatchRelease(const QPointer<QObject> &pressTarget, const QPointer<QObject> &upGuard, const QPointF &pos, bool cancelled);
    void wheel(int angleDeltaY, const QPointF &pos);
    void handleTouch(QEvent *event);
    QObject *targetAt(const QPointF &pos) const;
    // False when the router died during the dispatch.
    bool send(QObject *target, const QString &type, const QPointF &pos);

    QPointer<QQuickWindow> m_window;
    QPointer<QObject> m_pressTarget;
    bool m_pressed = false;
    QPointF m_lastPos;
    int m_wheelRemainder = 0;
    int m_touchId = -1;   // the primary touch point while one is down
    bool m_detached = false;   // the window is being destroyed
    QPointer<QObject> m_over;   // what the mouse is over, while someone listens for over and out
    bool m_dropping = false;   // the press under way was dropped, and its moves and release too
    QPointer<QQuickItem> m_newContent;   // the page shown last, and when
    bool m_cameDuringPress = false;   // ... while the press under way was held
    qint64 m_guardUntilMs = -1;
    qint64 m_lastReleaseAtMs = -1;
    QPointF m_lastReleasePos;
    QPointF m_guardPos;
    bool m_inRelease = false;        // a release is being dispatched
    bool m_tapBroughtPage = false;   // the page asked for last was asked for by a tap
};

} // namespace stage
