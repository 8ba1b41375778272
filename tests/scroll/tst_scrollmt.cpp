// The touch scroller on a real offscreen window, with mouse and touch input through Qt and the
// pointer router, and the ticker and clock stepped by hand so the numbers are exact.
#include "scroll/ScrollScene.h"

using namespace scrolltest;
using stage::Event;
using stage::Events;

// Pins down the scroller's arithmetic and life cycle: when a drag engages, how a fling slows, how
// content springs back at its ends, and what is left after a removal or deletion. Mouse, wheel and
// touch input goes through the window and the router, while the ticker is stepped by hand, so
// expected positions can be worked out frame by frame. Most cases start from longStrip, act, step
// frames and compare the content's position or the scroller's speed. The window is shared by all
// cases; the page is new for every case and data row.
class TestScrollMT : public QObject
{
    Q_OBJECT
    Scene s;

    // A 200-cell horizontal strip at y 100 in a window as wide as the stage, free horizontally.
    ScrollMT *longStrip(QQuickItem **content = nullptr, int cells = 200)
    {
        QQuickItem *c = strip(s.page, "strip", cells, 100, 100);
        auto *sc = new ScrollMT(c, QRectF(0, 100, 1280, 400), {.FreeScrollOnTarget_LR = true});
        Scene::frames(1);   // the delayed clipping call
        if (content)
            *content = c;
        return sc;
    }

private Q_SLOTS:
    void initTestCase()
    {
        stage::Ticker::instance().setManual(true);
        s.start();
    }
    void init() { s.newPage(); }
    void cleanup() { s.endPage(); }

    void setUpPlacesBlockerAndClippingShape()
    {
        QQuickItem *c = strip(s.page, "strip", 20, 100, 100);
        // A position unlike the window's origin, to show that set-up discards it and moves the
        // content to (50, 60).
        c->setPosition(QPointF(333, 44));
        auto *sc = new ScrollMT(c, QRectF(50, 60, 1000, 300), {.FreeScrollOnTarget_LR = true});
        QVERIFY(sc->isSetUp());
        QCOMPARE(sc->parent(), c);
        QCOMPARE(c->position(), QPointF(50, 60));   // reset: origin at the window's origin
        // The blocker is the page's last child, so it lies above the strip and can take the
        // pointer once it is shown. Until a drag engages it stays hidden and taps pass through to
        // the cells.
        QCOMPARE(stage::childAt(s.page, stage::numChildren(s.page) - 1), sc->mouseLocker());
        QVERIFY(!sc->blockerShown());
        QCOMPARE(sc->mouseLocker()->position(), QPointF(50, 60));
        QCOMPARE(sc->mouseLocker()->size(), QSizeF(1000, 300));
        // The clipping shape arrives with the delayed call; before it no press is taken.
        QVERIFY(!sc->scrollerMask()->parentItem());
        s.press(QPoint(500, 150));
        QVERIFY(!sc->isScrolling());
        s.release(QPoint(500, 150));
        Scene::frames(1);
        QCOMPARE(sc->scrollerMask()->parentItem(), s.page.data());
        QCOMPARE(QRectF(sc->scrollerMask()->position(), sc->scrollerMask()->size()), QRectF(50, 60, 1000, 300));
        s.press(QPoint(500, 150));
        QVERIFY(sc->isScrolling());
        s.release(QPoint(500, 150));
    }

    void tapReachesItemDragDoesNot_data()
    {
        QTest::addColumn<QPoint>("travel");
        QTest::addColumn<int>("steps");
        QTest::addColumn<bool>("tapped");
        QTest::addColumn<qreal>("moved");
        QTest::newRow("20 px: a tap") << QPoint(-20, 0) << 2 << true << 0.0;
        QTest::newRow("40 px across the scrolling axis: a tap") << QPoint(0, 40) << 2 << true << 0.0;
        // The moves end at -10, -20, -30 and -40. The first two are within the dead zone, the
        // third engages without moving anything, and only the last one shifts the strip, by 10.
        QTest::newRow("40 px in steps: a drag") << QPoint(-40, 0) << 4 << false << -10.0;
        // The single move is the first update after the press, which does not engage, so the strip
        // stays at 0. The release is the second update and finds 25 px travelled, which is enough
        // to cancel the tap.
        QTest::newRow("one jump of 25 px: engages at the release, no tap") << QPoint(-25, 0) << 1 << false << 0.0;
    }
    void tapReachesItemDragDoesNot()
    {
        QFETCH(QPoint, travel);
        QFETCH(int, steps);
        QFETCH(bool, tapped);
        QFETCH(qreal, moved);
        QQuickItem *c = nullptr;
        ScrollMT *sc = longStrip(&c);
        QQuickItem *cell = stage::child(c, "cell5");
        int taps = 0;
        Events::on(cell, stage::EventType::Click, sc, [&](Event &) { ++taps; });
        // In the tap rows the pointer is still over cell5 at the release: the cell covers x 500 to
        // 596 and y 100 to 196, and the rows end at (530, 150) and (550, 190). A click needs that.
        const QPoint at(550, 150);   // over cell5
        s.drag(at, at + travel, steps);
        QCOMPARE(taps, tapped ? 1 : 0);
        QCOMPARE(c->x(), moved);
        QVERIFY(!sc->blockerShown());
    }

    void engagingUpdateDoesNotMoveThenFollows()
    {
        QQuickItem *c = nullptr;
        ScrollMT *sc = longStrip(&c);
        s.press(QPoint(600, 150));
        s.move(QPoint(575, 150));   // first update after the press never engages
        QCOMPARE(c->x(), 0.0);
        QVERIFY(!sc->blockerShown());
        s.move(QPoint(570, 150));   // engages: no jump by the distance travelled
        QVERIFY(sc->blockerShown());
        QCOMPARE(c->x(), 0.0);
        s.move(QPoint(560, 150));
        QCOMPARE(c->x(), -10.0);
        s.move(QPoint(500, 150));
        QCOMPARE(c->x(), -70.0);
        // The blocker takes the release, so the item under the finger does not hear it.
        QStringList upTargets;
        // Listening at the root catches the release as it bubbles up, whichever item it started
        // from, and the target's name tells which one that was.
        Events::on(s.stageItem(), stage::EventType::MouseUp, sc,
                   [&](Event &e) { upTargets << e.target->objectName(); });
        s.release(QPoint(500, 150));
        QCOMPARE(upTargets, QStringList{"mouseLocker"});
        QVERIFY(!sc->blockerShown());
    }

    void releaseSpeed_data()
    {
        QTest::addColumn<int>("travel");
        QTest::addColumn<double>("speed");
        QTest::newRow("150 in the last 100 ms glides on") << 150 << -25.0;
        QTest::newRow("120 (exactly 20 a frame) keeps only the last delta") << 120 << 0.0;
    }
    void releaseSpeed()
    {
        QFETCH(int, travel);
        QFETCH(double, speed);
        QQuickItem *c = nullptr;
        ScrollMT *sc = longStrip(&c);
        s.press(QPoint(900, 150));
        s.move(QPoint(875, 150));
        s.move(QPoint(870, 150));   // engaged; its history entry leaves the window below
        Scene::frames(10);          // held still: the press lasts well over 100 ms
        int x = 870;
        // The five moves put the whole travel inside the last 100 ms, which is six frames at 60 a
        // second. 150 / 6 gives 25 a frame, which is over the limit of 20 and becomes the glide
        // speed; 120 / 6 is exactly 20, which is not over it, so the strip stops.
        for (int i = 0; i < 5; ++i) {
            x -= travel / 5;
            s.move(QPoint(x, 150));
            Scene::frames(1);
        }
        // Taken before the release to show that the release only sets a speed. The position
        // changes with the first frame after it.
        const qreal before = c->x();
        s.release(QPoint(x, 150));
        QCOMPARE(sc->Vx(), speed);
        QCOMPARE(c->x(), before);
        Scene::frames(20);
        if (speed == 0)
            QCOMPARE(c->x(), before);
        else
            QVERIFY2(c->x() < before - 200, qPrintable(QString::number(c->x())));
    }

    void slowReleaseAfterHoldingStaysStill()
    {
        QQuickItem *c = nullptr;
        longStrip(&c);
        s.drag(QPoint(900, 150), QPoint(700, 150), 10, false);
        // Seven frames are about 117 ms, so the moves have dropped out of the 100 ms that decide
        // the release speed, although the drag itself was long enough to glide.
        Scene::frames(7);   // held still for over 100 ms
        const qreal at = c->x();
        s.release(QPoint(700, 150));
        Scene::frames(60);
        QCOMPARE(c->x(), at);
    }

    void pressStopsGlide()
    {
        QQuickItem *c = nullptr;
        ScrollMT *sc = longStrip(&c);
        sc->setPose(-3000, 0);
        sc->stepSlide(-40, 0);
        Scene::frames(3);
        // Three frames of friction leave 40 * 0.94^3, about 33 px a frame, so the strip is well
        // under way when the press comes.
        QVERIFY(sc->Vx() < -20);
        int taps = 0;
        const QPoint at(640, 150);
        s.press(at);
        Scene::frames(1);
        const qreal stopped = c->x();
        Scene::frames(5);
        QCOMPARE(c->x(), stopped);
        // Which cell lies under the finger depends on where the glide stopped, so it is looked up
        // only now. Listening this late is in time, because the click comes with the release.
        QQuickItem *under = stage::hitTest(s.stageItem(), at);
        Events::on(under, stage::EventType::Click, sc, [&](Event &) { ++taps; });
        s.release(at);
        QCOMPARE(taps, 1);   // the press that stopped the glide is still a tap
    }

    void narrowStripRestsAtLeftEdge()
    {
        QQuickItem *c = strip(s.page, "strip", 5, 100, 100);
        c->setPosition(QPointF(300, 80));
        // 500 of content in a window of 1240 cannot scroll, though the axis is flagged free.
        // Set-up moves it from x 300 to the window's edge at 40, and neither the drag nor the
        // wheel may shift it from there.
        auto *sc = new ScrollMT(c, QRectF(40, 80, 1240, 400), {.FreeScrollOnTarget_LR = true});
        Scene::frames(1);
        QCOMPARE(c->x(), 40.0);
        s.drag(QPoint(200, 120), QPoint(600, 120), 8);
        QVERIFY(!sc->isScrolling());
        for (int i = 0; i < 5; ++i)
            s.wheel(QPoint(200, 120), -120);
        Scene::frames(60);
        QCOMPARE(c->x(), 40.0);
        QCOMPARE(c->y(), 80.0);
        QVERIFY(sc->isInRange());
    }

    void springsBackAtEitherEnd_data()
    {
        QTest::addColumn<int>("dx");
        QTest::addColumn<qreal>("rest");
        // The far end is where the strip's right edge meets the window's: 1280 - 20000 = -18720.
        QTest::newRow("past the start") << 400 << 0.0;
        QTest::newRow("past the end") << -400 << 1280.0 - 20000.0;
    }
    void springsBackAtEitherEnd()
    {
        QFETCH(int, dx);
        QFETCH(qreal, rest);
        QQuickItem *c = nullptr;
        ScrollMT *sc = longStrip(&c);
        // Only the row for the far end has a negative rest, so only that one is moved to its end
        // first. The other starts at 0 already.
        if (rest < 0)
            sc->setPose(rest, 0);
        s.drag(QPoint(640, 150), QPoint(640 + dx, 150), 10, false);
        // While pressed no spring acts: the strip lies past its end.
        QVERIFY(dx > 0 ? c->x() > rest + 300 : c->x() < rest - 300);
        s.release(QPoint(640 + dx, 150));
        Scene::frames(180);
        QVERIFY2(qAbs(c->x() - rest) < 0.5, qPrintable(QString::number(c->x())));
        QVERIFY(sc->isInRange());
    }

    // How far a fling carries on the stage's clock: each frame keeps 0.94 of the speed, and once
    // below 4 px a frame 0.8 of that again, until it rests.
    void flingCarriesAsFrictionSays()
    {
        QQuickItem *c = nullptr;
        ScrollMT *sc = longStrip(&c);
        sc->setPose(-3000, 0);
        sc->stepSlide(-40, 0);
        Scene::frames(1);
        QVERIFY2(qAbs(c->x() - (-3000 - 40 * 0.94)) < 1e-9, qPrintable(QString::number(c->x(), 'f', 6)));
        // A second copy of the friction rule, run beside the scroller. The first frame gives
        // -37.6. After frame 37 the speed is about 4.05, and at frame 38 it falls to 3.81, under
        // 4, so from there a frame keeps 0.94 * 0.8 = 0.752 of it.
        double v = -40 * 0.94, x = -3000 + v;
        for (int frame = 2; frame <= 400; ++frame) {
            v *= 0.94;
            if (std::abs(v) < 4)
                v *= 0.8;
            x += v;
        }
        Scene::frames(399);
        // The loop's speed shrinks without reaching zero, whereas the scroller comes to rest, so
        // the two sums are compared with a tolerance of 0.05 px.
        QVERIFY2(qAbs(c->x() - x) < 0.05, qPrintable(QStringLiteral("rests at %1, friction says %2").arg(c->x()).arg(x)));
    }

    // How fast content past its start springs back: each frame a tenth of the way home, on top
    // of 0.4 of the speed it had.
    void springBackPace()
    {
        QQuickItem *c = nullptr;
        ScrollMT *sc = longStrip(&c);
        sc->setPose(400, 0);
        QCOMPARE(c->x(), 400.0);
        Scene::frames(1);
        QCOMPARE(c->x(), 400.0 - 400.0 / 10);
        Scene::frames(1);
        // 0.94 of the speed, then 0.4 of that plus a tenth of the 360 still to go.
        const double v2 = -40 * 0.94 * 0.4 - 360.0 / 10;
        // v2 is -15.04 - 36 = -51.04, which takes the strip from 360 to 308.96. The earlier frame
        // had no speed to carry over, so it moved by the tenth alone, from 400 to 360.
        QVERIFY2(qAbs(c->x() - (360 + v2)) < 1e-9, qPrintable(QString::number(c->x(), 'f', 6)));
        Scene::frames(300);
        QVERIFY2(qAbs(c->x()) < 0.5, qPrintable(QString::number(c->x())));
    }

    // Auto-scroll drifts content only while it overflows its window by more than 100 px, on
    // either axis.
    void autoScrollNeedsMoreThan100Px_data()
    {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<int>("overflow");
        QTest::addColumn<bool>("drifts");
        QTest::newRow("down, 150 over") << true << 150 << true;
        QTest::newRow("down, exactly 100 over") << true << 100 << false;
        QTest::newRow("across, 150 over") << false << 150 << true;
        QTest::newRow("across, exactly 100 over") << false << 100 << false;
    }
    void autoScrollNeedsMoreThan100Px()
    {
        QFETCH(bool, vertical);
        QFETCH(int, overflow);
        QFETCH(bool, drifts);
        const QRectF window(0, 0, 500, 400);
        const qreal length = (vertical ? window.height() : window.width()) + overflow;
        QQuickItem *c = box(s.page, "content", 0, 0, vertical ? 500 : length, vertical ? length : 400);
        // The free flag follows the tested axis, so content with 100 over is still scrollable.
        // What the rows tell apart is the limit for auto-scroll, not whether the axis is open.
        auto *sc = new ScrollMT(c, window, {.FreeScrollOnTarget_TD = vertical, .FreeScrollOnTarget_LR = !vertical});
        Scene::frames(1);
        sc->activateAutoScroll(vertical ? 0 : -2, vertical ? -2 : 0);
        Scene::frames(10);
        const qreal moved = vertical ? c->y() : c->x();
        // Ten frames at a steady 2 px would end at exactly -20 and fail this check, so the drift
        // has to pick up speed beyond the value passed in.
        if (drifts)
            QVERIFY2(moved < -20, qPrintable(QString::number(moved)));
        else
            QCOMPARE(moved, 0.0);
        QCOMPARE(vertical ? c->x() : c->y(), 0.0);
    }

    // Content exactly as wide (or tall) as its window has nothing to scroll: a drag moves it not
    // at all and a tap reaches the cell under the finger.
    void contentExactlyTheWindowsSizeStaysPut_data()
    {
        QTest::addColumn<bool>("vertical");
        QTest::newRow("as wide") << false;
        QTest::newRow("as tall") << true;
    }
    void contentExactlyTheWindowsSizeStaysPut()
    {
        QFETCH(bool, vertical);
        QQuickItem *c = strip(s.page, "strip", vertical ? 4 : 12, 100, 100, !vertical);
        const QRectF window(0, 0, vertical ? 100 : 1200, vertical ? 400 : 100);
        // No free flags here: whether an axis opens depends on the extent alone, and an extent
        // equal to the window must not count as overflow.
        auto *sc = new ScrollMT(c, window, {.targetArea = QRectF(0, 0, window.width(), window.height())});
        Scene::frames(1);
        QVERIFY(!sc->unLockLeftRight());
        QVERIFY(!sc->unLockTopDown());
        const QPoint from(50, 50);
        s.drag(from, from + (vertical ? QPoint(0, -200) : QPoint(-300, 0)), 10, false);
        QCOMPARE(c->position(), QPointF(0, 0));
        s.release(from + (vertical ? QPoint(0, -200) : QPoint(-300, 0)));
        int taps = 0;
        Events::on(stage::child(c, "cell0"), stage::EventType::Click, sc, [&](Event &) { ++taps; });
        // Pressed after the failed drag, so this also shows that the drag left neither a blocker
        // nor an offset behind that would keep the click from cell0.
        s.press(from);
        s.release(from);
        QCOMPARE(taps, 1);
    }

    void setPoseRestoresAndStopsGlide()
    {
        QQuickItem *c = nullptr;
        ScrollMT *sc = longStrip(&c);
        sc->stepSlide(-50, 0);
        Scene::frames(2);
        // Called in mid-glide. The speed has to be cleared together with the move, or the 30
        // frames below would carry the strip away from -4321.
        sc->setPose(-4321, 0);
        QCOMPARE(sc->Vx(), 0.0);
        QCOMPARE(c->x(), -4321.0);
        Scene::frames(30);
        QCOMPARE(c->x(), -4321.0);
        sc->setAbsolutePose(-100);
        QCOMPARE(c->position(), QPointF(-100, 100));
        sc->reset();
        QCOMPARE(c->position(), QPointF(0, 100));
    }

    void setPoseWorksBeforeTheStage()
    {
        // The worksheet stack: built off stage, scroller first, added to the page afterwards.
        auto *stack = strip(nullptr, "stack", 6, 500, 300, false);
        auto *sc = new ScrollMT(stack, QRectF(76, 71, 500, 450), {.FreeScrollOnTarget_TD = true});
        // Without a parent the scroller has no place for its blocker and clipping shape. Set-up
        // waits until the content is added to the page and then runs within addChild, as the next
        // check shows without a frame between.
        QVERIFY(!sc->isSetUp());
        stage::addChild(s.page, stack);
        QVERIFY(sc->isSetUp());
        Scene::frames(1);
        QCOMPARE(stack->position(), QPointF(76, 71));
        s.drag(QPoint(300, 400), QPoint(300, 200), 8);
        QVERIFY(stack->y() < 0);
        sc->setPose(0, 0);
        // A pose counts from the window's origin, not the parent's: pose (0, 0) is position (76,
        // 71). In the longStrip cases the two agree in x only because that window starts at 0.
        QCOMPARE(stack->position(), QPointF(76, 71));
        // Its strip axis is not free and has no extent: it never moves horizontally.
        s.drag(QPoint(300, 300), QPoint(100, 300), 8);
        QCOMPARE(stack->x(), 76.0);
    }

    void secondScrollerTakesOver()
    {
        QQuickItem *c = nullptr;
        ScrollMT *first = longStrip(&c);
        auto *second = new ScrollMT(c, QRectF(0, 100, 1280, 400), {.FreeScrollOnTarget_LR = true});
        Scene::frames(1);
        QVERIFY(first->isUnloaded());
        QVERIFY(!second->isUnloaded());
        // Counts the helper items by name among the page's children. If the first scroller left
        // its shape or blocker behind, the counts would be 2.
        int shapes = 0;
        int blockers = 0;
        for (QQuickItem *k : s.page->childItems()) {
            shapes += k->objectName() == "scrollerMask";
            blockers += k->objectName() == "mouseLocker";
        }
        QCOMPARE(shapes, 1);
        QCOMPARE(blockers, 1);
        // The content carries a property naming the clipping shape in use, and it has to point at
        // the new scroller's shape after the takeover.
        QCOMPARE(c->property("scrollerMask").value<QObject *>(), second->scrollerMask());
        s.drag(QPoint(640, 150), QPoint(540, 150), 5);
        QVERIFY(c->x() < -50);
        QVERIFY(!first->isScrolling());
        first->lock();     // still safe to call on a taken-down scroller
        first->unLock();
    }

    void pressNotAccepted_data()
    {
        QTest::addColumn<QString>("why");
        QTest::newRow("outside the window") << "outside";
        QTest::newRow("content invisible") << "invisible";
        QTest::newRow("an ancestor invisible") << "ancestor";
    }
    void pressNotAccepted()
    {
        QFETCH(QString, why);
        QQuickItem *holder = box(s.page, "holder", 0, 0, 1280, 720);
        QQuickItem *c = strip(holder, "strip", 50, 100, 100);
        auto *sc = new ScrollMT(c, QRectF(0, 0, 1280, 400), {.FreeScrollOnTarget_LR = true});
        Scene::frames(1);
        QPoint at(640, 50);
        if (why == "outside") {
            // Puts the strip at y 450 to 550, below the window's bottom edge at 400. The press at
            // y 500 is then over the content but outside the window, so being on the content is
            // not enough.
            c->setY(450);
            at = QPoint(640, 500);
        } else if (why == "invisible") {
            c->setVisible(false);
        } else {
            holder->setVisible(false);
        }
        // The parent still hears the press: a sibling covering the spot.
        box(holder, "cover", 0, 0, 1280, 720);
        s.press(at);
        QVERIFY(!sc->isScrolling());
        s.release(at);
    }

    void removalFromStageTakesItDown()
    {
        QQuickItem *c = nullptr;
        ScrollMT *sc = longStrip(&c);
        stage::removeChild(c);
        QVERIFY(sc->isUnloaded());
        QVERIFY(!sc->mouseLocker()->parentItem());
        QVERIFY(!sc->scrollerMask()->parentItem());
        // Putting the content back does not revive the scroller; being unloaded is final. The
        // content is then an ordinary item, and the drag leaves it alone.
        stage::addChild(s.page, c);
        QVERIFY(sc->isUnloaded());
        const qreal x = c->x();
        s.drag(QPoint(640, 150), QPoint(400, 150), 5);
        QCOMPARE(c->x(), x);
    }

    void freeAxisFollowsContentSize()
    {
        QQuickItem *c = nullptr;
        ScrollMT *sc = longStrip(&c, 10);   // 1000 wide: fits the window
        s.press(QPoint(500, 150));
        QVERIFY(!sc->isScrolling());
        s.release(QPoint(500, 150));
        c->setWidth(4000);                  // grows: scrolls from the next frame
        Scene::frames(1);
        // The new width is picked up on the frame, not when it is set, so the frame has to come
        // before the drag.
        QCOMPARE(sc->targetRect().width(), 4000.0);
        s.drag(QPoint(800, 150), QPoint(300, 150), 10, false);
        QVERIFY(sc->isScrolling());
        QVERIFY(c->x() < -300);
        // Shrinks mid-press: the press ends at the next frame and the strip springs back.
        for (QQuickItem *cell : c->childItems())
            cell->setX(qMin(cell->x(), 800.0));
        // The cells were pulled in first, the last ones to x 800, so that with their width of 96
        // they end at 896 and none sticks out of the new width of 900. As 900 fits into 1280, the
        // strip has to come home to 0.
        c->setWidth(900);
        Scene::frames(1);
        QVERIFY(!sc->isScrolling());
        QVERIFY(!sc->blockerShown());
        s.release(QPoint(300, 150));
        Scene::frames(200);
        QVERIFY2(qAbs(c->x()) < 0.5, qPrintable(QString::number(c->x())));
    }

    // A resting scroller asks for no frames, so the ticker can stop; every way of moving the
    // content wakes it again, and it goes back to rest when the motion has died out.
    void restingScrollerLetsTheTickerStop()
    {
        QQuickItem *c = nullptr;
        ScrollMT *sc = longStrip(&c);
        stage::Ticker &ticker = stage::Ticker::instance();
        // Steps until the given scroller stops ticking, for at most 600 frames. It also asks for a
        // ticker without callbacks, so it fails if some other scroller on the page is still awake.
        const auto settles = [&](ScrollMT *which = nullptr) {
            which = which ? which : sc;
            for (int i = 0; i < 600 && which->isTicking(); ++i)
                Scene::frames(1);
            return !which->isTicking() && !ticker.hasCallbacks();
        };
        QVERIFY(settles());
        const qreal rest = c->x();
        Scene::frames(30);
        QCOMPARE(c->x(), rest);

        // A flick through the window: it glides on after the release, then rests again.
        s.drag(QPoint(900, 150), QPoint(500, 150), 4);
        QVERIFY(sc->isTicking());
        const qreal released = c->x();
        Scene::frames(5);
        QVERIFY(c->x() < released - 10);
        QVERIFY(settles());
        const qreal glided = c->x();
        Scene::frames(30);
        QCOMPARE(c->x(), glided);

        // A wheel notch, a push from code, and the content growing past its end.
        s.wheel(QPoint(640, 150), -120);
        QVERIFY(sc->isTicking());
        QVERIFY(settles());
        sc->setPose(200, 0);   // past the start: springs back
        QVERIFY(settles());
        QVERIFY2(qAbs(c->x()) < 0.5, qPrintable(QString::number(c->x())));
        QQuickItem *fits = nullptr;
        ScrollMT *small = longStrip(&fits, 5);
        QVERIFY(settles(small));
        fits->setWidth(4000);
        // Checked before a frame is stepped: the resize itself has to wake a resting scroller,
        // since with the ticker stopped nothing else would make it notice the new width.
        QVERIFY(small->isTicking());
        Scene::frames(1);
        QCOMPARE(small->targetRect().width(), 4000.0);
        QVERIFY(settles(small));
    }

    void wheel_data()
    {
        QTest::addColumn<QList<QPoint>>("deltas");   // (dx, dy) per event
        QTest::addColumn<double>("speed");
        QTest::newRow("one notch away") << QList<QPoint>{{0, 120}} << 8.0;
        QTest::newRow("one notch towards") << QList<QPoint>{{0, -120}} << -8.0;
        QTest::newRow("a big delta counts once") << QList<QPoint>{{0, -360}} << -8.0;
        QTest::newRow("horizontal only: ignored") << QList<QPoint>{{120, 0}, {-240, 0}} << 0.0;
        // Deltas add up to 120 before they count as one notch. Four of the -30 steps make the
        // notch worth -8, and the fifth only starts the next one.
        QTest::newRow("touchpad steps gather into a notch")
            << QList<QPoint>{{0, -30}, {0, -30}, {0, -30}, {0, -30}, {0, -30}} << -8.0;
    }
    void wheel()
    {
        QFETCH(QList<QPoint>, deltas);
        QFETCH(double, speed);
        auto *stack = strip(s.page, "stack", 10, 600, 300, false);
        auto *sc = new ScrollMT(stack, QRectF(100, 100, 600, 450), {.FreeScrollOnTarget_TD = true});
        Scene::frames(1);
        // The rows hold (dx, dy) while wheel takes dy first, hence the swapped arguments. No frame
        // runs between the events, so friction has not touched the speed when it is compared.
        for (const QPoint &d : deltas)
            s.wheel(QPoint(300, 300), d.y(), d.x());
        QCOMPARE(sc->Vy(), speed);
        // Outside the window the wheel does nothing.
        s.wheel(QPoint(900, 300), -120);
        QCOMPARE(sc->Vy(), speed);
    }

    void tenThousandWheelEvents()
    {
        auto *stack = strip(s.page, "stack", 10, 600, 300, false);
        auto *sc = new ScrollMT(stack, QRectF(100, 100, 600, 450), {.FreeScrollOnTarget_TD = true});
        Scene::frames(1);
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 10000; ++i) {
            s.wheel(QPoint(300, 300), -120);
            // One frame for 100 events, so up to 100 notches pile up between two frames. The speed
            // has to stay finite under that, and the 600 frames below must bring the stack back
            // between its ends, y 100 and 550 - 3000 = -2450.
            if (i % 100 == 0)
                Scene::frames(1);
        }
        QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(std::isfinite(sc->Vy()));
        Scene::frames(600);
        QVERIFY(std::isfinite(stack->y()));
        QVERIFY2(sc->isInRange(), qPrintable(QString::number(stack->y())));
        QVERIFY(qAbs(sc->Vy()) < 0.01);
    }

    void touchDragAndTap()
    {
        QQuickItem *c = nullptr;
        ScrollMT *sc = longStrip(&c);
        int taps = 0;
        Events::on(stage::child(c, "cell6"), stage::EventType::Click, sc, [&](Event &) { ++taps; });
        // Each touchEvent line sends its event when the temporary sequence is destroyed at the end
        // of the statement, so press, move and release reach the window one by one. The 10 px
        // between them stay inside the dead zone: a tap.
        QTest::touchEvent(s.window.get(), s.touch).press(0, QPoint(650, 150));
        QTest::touchEvent(s.window.get(), s.touch).move(0, QPoint(660, 150));
        QTest::touchEvent(s.window.get(), s.touch).release(0, QPoint(660, 150));
        QCOMPARE(taps, 1);
        QCOMPARE(c->x(), 0.0);
        QTest::touchEvent(s.window.get(), s.touch).press(0, QPoint(650, 150));
        for (int i = 1; i <= 10; ++i) {
            QTest::touchEvent(s.window.get(), s.touch).move(0, QPoint(650 - 20 * i, 150));
            Scene::frames(1);
        }
        QVERIFY(sc->blockerShown());
        QTest::touchEvent(s.window.get(), s.touch).release(0, QPoint(450, 150));
        // Still 1 from the tap before: the blocker was up and took this release, so cell6 got no
        // second click.
        QCOMPARE(taps, 1);
        QVERIFY(c->x() < -100);
        QVERIFY(!sc->blockerShown());
    }

    void lostReleaseDoesNotLeaveBlockerUp_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("touch cancel") << "cancel";
        QTest::newRow("window deactivated") << "deactivate";
        QTest::newRow("focus lost") << "focus";
    }
    void lostReleaseDoesNotLeaveBlockerUp()
    {
        QFETCH(QString, how);
        QQuickItem *c = nullptr;
        ScrollMT *sc = longStrip(&c);
        QTest::touchEvent(s.window.get(), s.touch).press(0, QPoint(650, 150));
        for (int i = 1; i <= 5; ++i) {
            QTest::touchEvent(s.window.get(), s.touch).move(0, QPoint(650 - 20 * i, 150));
            Scene::frames(1);
        }
        QVERIFY(sc->blockerShown());
        if (how == "cancel") {
            // Sent straight to the window, like the other two events, to end the press without a
            // release.
            QTouchEvent cancel(QEvent::TouchCancel, s.touch);
            QCoreApplication::sendEvent(s.window.get(), &cancel);
        } else if (how == "deactivate") {
            QEvent e(QEvent::WindowDeactivate);
            QCoreApplication::sendEvent(s.window.get(), &e);
        } else {
            QFocusEvent e(QEvent::FocusOut);
            QCoreApplication::sendEvent(s.window.get(), &e);
        }
        // No frame is stepped before these checks: the blocker, the scroller and the router all
        // have to let go while the event is being handled. A blocker left up would keep later taps
        // from the cells.
        QVERIFY(!sc->blockerShown());
        QVERIFY(!sc->isScrolling());
        QVERIFY(!s.router()->isPressed());
        // Qt's own touch state still holds the point; end it the normal way.
        QTest::touchEvent(s.window.get(), s.touch).release(0, QPoint(550, 150));
        // The next press works as usual.
        s.drag(QPoint(640, 150), QPoint(540, 150), 5);
        QVERIFY(!sc->blockerShown());
    }

    void contentDestroyedMidFling()
    {
        QQuickItem *c = nullptr;
        QPointer<ScrollMT> sc = longStrip(&c);
        s.drag(QPoint(900, 150), QPoint(300, 150), 4);
        QVERIFY(sc->Vx() < -20);
        // The blocker and the shape sit on the page beside the content, not inside it, so they do
        // not simply vanish with the content's own children. These pointers show that the
        // scroller's end takes them along.
        QPointer<QQuickItem> blocker = sc->mouseLocker();
        QPointer<QQuickItem> shape = sc->scrollerMask();
        delete c;
        QVERIFY(!sc);
        QVERIFY(!blocker);
        QVERIFY(!shape);
        Scene::frames(30);
        // Drags and scrolls over the empty spot, so that a handler or ticker callback left over
        // from the deleted scroller would be run here.
        s.drag(QPoint(900, 150), QPoint(300, 150), 4);
        s.wheel(QPoint(300, 300), -120);
        Scene::frames(3);
    }

    void contentDestroyedMidDrag()
    {
        QQuickItem *c = nullptr;
        QPointer<ScrollMT> sc = longStrip(&c);
        s.drag(QPoint(900, 150), QPoint(700, 150), 4, false);
        QVERIFY(sc->blockerShown());
        // A handler of the parent deletes the strip on the next move.
        Events::on(s.page, stage::EventType::MouseMove, s.page, [&](Event &) { delete c; c = nullptr; });
        s.move(QPoint(650, 150));
        // The scroller belongs to the content and goes down during the very move it was following.
        // The frames and the release afterwards check that nothing still reaches for it.
        QVERIFY(!sc);
        Scene::frames(2);
        s.release(QPoint(650, 150));
    }

    void destroyedFromInsideANotice()
    {
        // Nothing may touch a scroller that a lock notice took down with its content.
        QQuickItem *outer = strip(s.page, "outer", 30, 100, 100);
        auto *outerSc = new ScrollMT(outer, QRectF(0, 0, 1280, 720), {.FreeScrollOnTarget_LR = true});
        Scene::frames(1);
        QQuickItem *inner = strip(outer, "inner", 30, 20, 20, false);
        inner->setPosition(QPointF(100, 10));
        QPointer<ScrollMT> innerSc = new ScrollMT(inner, QRectF(100, 10, 20, 80), {.FreeScrollOnTarget_TD = true});
        Scene::frames(1);
        // The notice arrives when the outer drag engages, while the outer scroller is still
        // telling nested ones to lock. Deleting the inner content there removes a receiver in the
        // middle of that, and the outer drag has to go on regardless.
        Events::on(inner, ScrollMTEvent::YOU_ARE_SCROLLING_FROM_YOUR_PARENT, s.page,
                   [&](Event &) { delete inner; });
        s.drag(QPoint(500, 50), QPoint(200, 50), 6);
        QVERIFY(outer->x() < -100);
        QVERIFY(!innerSc);
        Q_UNUSED(outerSc);
    }

    void options()
    {
        // Reversed axis: the origin rests at the window's far edge.
        QQuickItem *c = strip(s.page, "strip", 30, 100, 100);
        auto *rev = new ScrollMT(c, QRectF(0, 0, 1280, 720), {.targetArea = QRectF(0, 0, 3000, 100), .RevertX = true});
        Scene::frames(1);
        QVERIFY(rev->unLockLeftRight());
        QCOMPARE(c->x(), 1280.0);
        // Moves the origin from 1280 into the window, which for a reversed axis means past its
        // start, so the spring pushes to the right again.
        rev->stepSlide(-50, 0);   // origin pulled inside the window: springs back
        Scene::frames(200);
        QVERIFY2(qAbs(c->x() - 1280) < 0.5, qPrintable(QString::number(c->x())));
        rev->unLoad();

        // Step snapping: comes to rest on a multiple of the step.
        QQuickItem *d = strip(s.page, "snap", 30, 100, 100);
        auto *snap = new ScrollMT(d, QRectF(0, 0, 1280, 720), {.FreeScrollOnTarget_LR = true, .stepSize = 300});
        Scene::frames(1);
        // The nearest multiple of 300 to -1234 is -1200, 34 away, against 266 to -1500, so the
        // strip moves back a little to settle.
        snap->setPose(-1234, 0);
        Scene::frames(400);
        QVERIFY2(qAbs(d->x() + 1200) < 1, qPrintable(QString::number(d->x())));

        // Start kick: a tall stack with the effect forced gets 100 and springs back.
        QQuickItem *e = strip(s.page, "stack", 10, 500, 300, false);
        auto *kick = new ScrollMT(e, QRectF(0, 0, 500, 450), {.FreeScrollOnTarget_TD = true, .forseScrollEffectBoolean = true});
        // Checked without a frame in between: the kick is given as the scroller is built, and the
        // frames only bring the stack back to 0.
        QVERIFY(e->y() > 50);
        Scene::frames(300);
        QVERIFY2(qAbs(e->y()) < 0.5, qPrintable(QString::number(e->y())));
        QVERIFY(!ScrollMT::lastScrollEffect());
        Q_UNUSED(kick);

        // Auto-scroll drifts the content while it overflows.
        QQuickItem *f = strip(s.page, "auto", 30, 100, 100);
        auto *autoSc = new ScrollMT(f, QRectF(0, 0, 1280, 720), {.FreeScrollOnTarget_LR = true});
        Scene::frames(1);
        autoSc->setPose(-500, 0);
        // 3000 of content in a window of 1280 is more than 100 over, so the drift is allowed to
        // start.
        autoSc->activateAutoScroll(-2, 0);
        Scene::frames(30);
        QVERIFY(f->x() < -550);

        // Writing x moves window, blocker and content together.
        autoSc->setX(200);
        QCOMPARE(autoSc->maskRect().x(), 200.0);
        QCOMPARE(autoSc->mouseLocker()->x(), 200.0);
        QCOMPARE(f->x(), 200.0);
        QCOMPARE(autoSc->Vx(), 0.0);
    }

    void isInRange_data()
    {
        QTest::addColumn<qreal>("pose");
        QTest::addColumn<bool>("inRange");
        QTest::newRow("at the start") << 0.0 << true;
        QTest::newRow("one unit past the start") << 1.0 << true;
        QTest::newRow("two past the start") << 2.0 << false;
        QTest::newRow("at the end") << -1720.0 << true;
        QTest::newRow("one past the end") << -1721.0 << true;
        QTest::newRow("two past the end") << -1722.0 << false;
    }
    void isInRange()
    {
        QFETCH(qreal, pose);
        QFETCH(bool, inRange);
        ScrollMT *sc = longStrip(nullptr, 30);
        // No frame is stepped before the check, so the spring cannot pull the content back first.
        // The end is 1280 - 3000 = -1720, and one unit beyond either end still counts as in range.
        sc->setPose(pose, 0);
        QCOMPARE(sc->isInRange(), inRange);
    }

    void scaledAncestorsDivideTheDelta()
    {
        QQuickItem *holder = box(s.page, "holder", 0, 0, 640, 360);
        // Items scale about their centre by default, which would move this one's corner to (-320,
        // -180). From the top left, the 640 by 360 holder fills the 1280 by 720 stage exactly.
        holder->setTransformOrigin(QQuickItem::TopLeft);
        holder->setScale(2);
        QQuickItem *c = strip(holder, "strip", 30, 100, 100);
        auto *sc = new ScrollMT(c, QRectF(0, 0, 640, 360), {.FreeScrollOnTarget_LR = true});
        Scene::frames(1);
        QCOMPARE(sc->absScale(), 2.0);
        s.press(QPoint(600, 100));
        s.move(QPoint(570, 100));
        s.move(QPoint(560, 100));   // engaged
        s.move(QPoint(500, 100));   // 60 screen pixels are 30 units in the strip's parent
        QCOMPARE(c->x(), -30.0);
        s.release(QPoint(500, 100));
    }
};

// Runs the private slots as cases in the order they are declared, with init and cleanup around
// every data row, so a row starts on a fresh page.
QTEST_MAIN(TestScrollMT)
#include "tst_scrollmt.moc"
