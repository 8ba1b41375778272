// Scroller locks and nested scrollers sharing one press, on a real offscreen window with the
// ticker stepped by hand.
#include "scroll/ScrollScene.h"

using namespace scrolltest;
using stage::Event;
using stage::Events;

// Checks who may move when a scroller is locked, or when one scroller sits inside another and both
// see the same press. The ticker is stopped once for the whole run, and init and cleanup give
// every case and data row its own page, whose deletion takes that case's items with it. longStrip
// and nest build the scrollers; input then comes in as real presses or as events dispatched on an
// item, and the checks read content positions and lock state. Glides and springs advance only when
// a case steps frames, directly or through drag.
class TestScrollLocks : public QObject
{
    Q_OBJECT
    Scene s;

    // The strip is 20000 wide in a window of 1280. The frame stepped here lets the scroller's
    // delayed call put its clipping shape on the page; before that no press is taken, so without
    // it a drag would do nothing. The scroller is a child of the content, so callers do not delete
    // it.
    ScrollMT *longStrip(QQuickItem **content = nullptr)
    {
        QQuickItem *c = strip(s.page, "strip", 200, 100, 100);
        auto *sc = new ScrollMT(c, QRectF(0, 100, 1280, 400), {.FreeScrollOnTarget_LR = true});
        Scene::frames(1);
        if (content)
            *content = c;
        return sc;
    }

    // Plain pointers: cleanup deletes the page and everything in this struct with it, so a Nest
    // must not be used after its case has ended.
    struct Nest
    {
        QQuickItem *outer = nullptr;
        QQuickItem *inner = nullptr;
        ScrollMT *outerSc = nullptr;
        ScrollMT *innerSc = nullptr;
    };
    // An outer content holding an inner strip at y 200 of the outer content (stage y 200..296
    // while the outer one rests) and a few cells of its own further down.
    Nest nest(bool outerTD, bool outerLR, bool innerTD, bool innerLR, QRectF outerExtent = {},
              QRectF innerExtent = {}, int innerCells = 30)
    {
        Nest n;
        // A free axis gets content longer than the 1280 by 720 window (4000 or 3000), a fixed one
        // exactly the window's length. Passing an extent makes an axis overflow without a free
        // flag.
        n.outer = box(s.page, "outer", 0, 0, outerLR ? 4000 : 1280, outerTD ? 3000 : 720);
        for (int i = 0; i < 10; ++i)
            box(n.outer, QStringLiteral("own%1").arg(i), i * 120, 400, 100, 100);
        n.inner = strip(n.outer, "inner", innerCells, 100, 100);
        n.outerSc = new ScrollMT(n.outer, QRectF(0, 0, 1280, 720), {.targetArea = outerExtent, .FreeScrollOnTarget_TD = outerTD, .FreeScrollOnTarget_LR = outerLR});
        // The inner window is given in the outer content's coordinates, so it travels along with
        // that content: with the outer one at y -200, this window begins at stage y 0.
        n.innerSc = new ScrollMT(n.inner, QRectF(100, 200, 800, 100), {.targetArea = innerExtent, .FreeScrollOnTarget_TD = innerTD, .FreeScrollOnTarget_LR = innerLR});
        Scene::frames(1);
        return n;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // From here on time passes only through Scene::frames, which is what lets the cases
        // predict where a glide or spring has got to.
        stage::Ticker::instance().setManual(true);
        s.start();
    }
    void init() { s.newPage(); }
    void cleanup() { s.endPage(); }

    void stripLockedUnderDialogStaysStill()
    {
        QQuickItem *c = nullptr;
        ScrollMT *sc = longStrip(&c);
        QQuickItem *dialog = box(s.page, "dialog", 300, 150, 600, 300);
        box(dialog, "yes_btn", 20, 200, 200, 80);
        sc->lock(false);
        s.drag(QPoint(600, 250), QPoint(200, 250), 8);   // on the dialog
        // This press is at x 1000, clear of the dialog (300 to 900), and lands on the strip
        // itself, so here the lock alone keeps it still and not the item lying above.
        s.drag(QPoint(1000, 120), QPoint(600, 120), 8);  // on the strip beside it
        for (int i = 0; i < 5; ++i)
            s.wheel(QPoint(1000, 120), -120);
        Scene::frames(30);
        QCOMPARE(c->x(), 0.0);
        QVERIFY(!sc->blockerShown());
        delete dialog;
        sc->unLock();
        s.drag(QPoint(1000, 120), QPoint(600, 120), 8);
        // Of the 400 px travelled some are spent before the drag engages, hence the looser bound
        // of -300.
        QVERIFY(c->x() < -300);
    }

    void explicitLockSurvivesReleases()
    {
        QQuickItem *c = nullptr;
        ScrollMT *sc = longStrip(&c);
        sc->lock();
        for (int i = 0; i < 3; ++i)
            s.drag(QPoint(1000, 120), QPoint(600, 120), 5);
        // A lock until release on top of an explicit one must not shorten it: the drag below
        // delivers the release, and the scroller has to be locked still.
        Event tillUp(ScrollMT::LOCK_SCROLL_TILL_MOUSE_UP, true);
        Events::dispatch(c, tillUp);
        s.drag(QPoint(1000, 120), QPoint(600, 120), 5);
        QVERIFY(sc->isLocked());
        QCOMPARE(c->x(), 0.0);
        // A temporary lock ends at the next release, and the explicit lock with it.
        Event themp(ScrollMT::THEMP_LOCK);
        Events::dispatch(c, themp);
        QVERIFY(sc->isLocked());
        // The click is at y 600, below the scroll window (100 to 500): a release elsewhere on the
        // stage ends the temporary lock too.
        QTest::mouseClick(s.window.get(), Qt::LeftButton, {}, QPoint(640, 600));
        QVERIFY(!sc->isLocked());
        s.drag(QPoint(1000, 120), QPoint(600, 120), 5);
        QVERIFY(c->x() < -200);
    }

    void lockTillReleaseEndsAtRelease()
    {
        QQuickItem *c = nullptr;
        ScrollMT *sc = longStrip(&c);
        s.drag(QPoint(1000, 120), QPoint(800, 120), 5, false);
        QVERIFY(sc->blockerShown());
        const qreal at = c->x();
        // Locking in the middle of a drag drops the blocker at once and ends the scroller's
        // interest in the press. The move to 500 that follows must therefore leave the strip where
        // it was, although the button is still down.
        Event tillUp(ScrollMT::LOCK_SCROLL_TILL_MOUSE_UP, true);
        Events::dispatch(c, tillUp);
        QVERIFY(sc->isLocked());
        QVERIFY(!sc->blockerShown());
        s.move(QPoint(500, 120));
        Scene::frames(5);
        s.release(QPoint(500, 120));
        QVERIFY(!sc->isLocked());
        Scene::frames(30);
        QCOMPARE(c->x(), at);   // the press ended without a glide
    }

    void temporaryLockFreezesGlide_data()
    {
        QTest::addColumn<bool>("byRelease");
        QTest::newRow("ended by a release") << true;
        QTest::newRow("ended by UN_LOCK_SCROLL bubbling to the stage") << false;
    }
    void temporaryLockFreezesGlide()
    {
        QFETCH(bool, byRelease);
        QQuickItem *c = nullptr;
        ScrollMT *sc = longStrip(&c);
        sc->setPose(-5000, 0);
        sc->stepSlide(-40, 0);
        Scene::frames(2);
        // After two frames of friction the speed is -40 * 0.94 * 0.94, about -35.3. The lock keeps
        // that speed instead of clearing it, so the first frame after unlocking carries the strip
        // on by about 33, more than the 20 checked at the end.
        const double speed = sc->Vx();
        const qreal at = c->x();
        Event themp(ScrollMT::THEMP_LOCK);
        Events::dispatch(c, themp);
        Scene::frames(20);
        QCOMPARE(c->x(), at);
        QCOMPARE(sc->Vx(), speed);
        if (byRelease) {
            QTest::mouseClick(s.window.get(), Qt::LeftButton, {}, QPoint(640, 650));
        } else {
            Event un(ScrollMT::UN_LOCK_SCROLL, true);
            Events::dispatch(stage::child(c, "cell3"), un);
        }
        QVERIFY(!sc->isLocked());
        QCOMPARE(sc->Vx(), speed);
        Scene::frames(1);
        QVERIFY(c->x() < at - 20);
    }

    void lockWithUnlockOnFirstClick()
    {
        QQuickItem *c = nullptr;
        ScrollMT *sc = longStrip(&c);
        // With true the next press removes the lock and then counts as an ordinary press, so the
        // same drag already scrolls. With false, as in the dialog case, presses leave the lock in
        // place.
        sc->lock(true);
        QVERIFY(sc->isLocked());
        s.drag(QPoint(1000, 120), QPoint(600, 120), 8);   // unlocks and drags at once
        QVERIFY(!sc->isLocked());
        QVERIFY(c->x() < -300);
    }

    // Runs the lock calls while the strip has no parent, and so before set-up, and again after
    // unLoad. Once unloaded, the scroller must not set itself up when its content later reaches
    // the page, nor put its blocker there.
    void lockBeforeSetUpAndAfterTakeDown()
    {
        auto *lonely = strip(nullptr, "offstage", 40, 100, 100);
        auto *sc = new ScrollMT(lonely, QRectF(0, 0, 1280, 400), {.FreeScrollOnTarget_LR = true});
        sc->lock(true);
        sc->unLock();
        sc->thempLock();
        sc->unLoad();
        sc->lock();
        sc->unLock();
        stage::addChild(s.page, lonely);
        QVERIFY(!sc->isSetUp());
        QVERIFY(!sc->mouseLocker()->parentItem());
    }

    void sameFlagsInnerTakesEveryPress_data()
    {
        QTest::addColumn<QPoint>("swipe");
        QTest::newRow("along the inner axis") << QPoint(-300, 0);
        QTest::newRow("across it") << QPoint(0, 200);
    }
    void sameFlagsInnerTakesEveryPress()
    {
        QFETCH(QPoint, swipe);
        // No free flags on either; the outer extent overflows both axes, the inner one only across.
        Nest n = nest(false, false, false, false, QRectF(0, 0, 3000, 1500), QRectF(0, 0, 3000, 100));
        // Makes sure the outer content could move vertically. Otherwise the swipe down would prove
        // nothing: the outer one has to stay put because the inner one holds the press, not for
        // lack of room.
        QVERIFY(n.outerSc->unLockTopDown());
        QVERIFY(!n.innerSc->unLockTopDown());
        const QPoint from(500, 250);   // on the inner strip
        s.drag(from, from + swipe, 10);
        Scene::frames(60);
        QCOMPARE(n.outer->position(), QPointF(0, 0));
        if (swipe.x() != 0)
            QVERIFY(n.inner->x() < 100 - 200);
        else
            QCOMPARE(n.inner->x(), 100.0);
    }

    // An outer content free on both axes holds a strip free across: they share the horizontal
    // flag, so every press on the strip is the strip's, even a swipe down, and the page stays.
    void sharedFreeAxisGoesToTheInner_data()
    {
        QTest::addColumn<QPoint>("swipe");
        QTest::newRow("along the strip") << QPoint(-300, 0);
        QTest::newRow("down, across the strip") << QPoint(0, -300);
    }
    void sharedFreeAxisGoesToTheInner()
    {
        QFETCH(QPoint, swipe);
        Nest n = nest(true, true, false, true);
        const QPoint from(600, 250);   // on the strip
        // The outer position is checked with the button down and again 60 frames after the
        // release, to catch both a drag and a glide reaching the wrong scroller.
        s.drag(from, from + swipe, 10, false);
        if (swipe.x() != 0)
            QVERIFY(n.inner->x() < 100 - 200);
        QCOMPARE(n.outer->position(), QPointF(0, 0));
        s.release(from + swipe);
        Scene::frames(60);
        QCOMPARE(n.outer->position(), QPointF(0, 0));
    }

    // Both are free horizontally, which would give the press to the inner one, but 500 of content
    // in a window of 800 leaves it nothing to scroll. It declines, and the outer one takes the
    // drag.
    void innerThatFitsLeavesThePressToTheOuter()
    {
        Nest n = nest(false, true, false, true, {}, {}, 5);   // 500 wide in an 800 window
        s.drag(QPoint(300, 250), QPoint(0, 250), 10);
        QVERIFY(n.outer->x() < -200);
        QVERIFY(!n.innerSc->isScrolling());
    }

    void crossingAxesFirstToEngageWins_data()
    {
        QTest::addColumn<QPoint>("swipe");
        QTest::addColumn<bool>("stripMoves");
        QTest::newRow("mostly horizontal: the strip") << QPoint(-300, 40) << true;
        QTest::newRow("mostly vertical: the page") << QPoint(30, -300) << false;
    }
    // With no free axis in common both scrollers follow the press, and the first to leave the dead
    // zone along its own axis locks the other until the release. In the first row a step is 30
    // across and 4 down: after two steps x has gone 60 and y only 8, so the strip wins.
    void crossingAxesFirstToEngageWins()
    {
        QFETCH(QPoint, swipe);
        QFETCH(bool, stripMoves);
        // A vertically free page holding a horizontally free strip.
        Nest n = nest(true, false, false, true);
        const QPoint from(600, 250);
        s.drag(from, from + swipe, 10, false);
        if (stripMoves) {
            QVERIFY(n.inner->x() < 100 - 200);
            QCOMPARE(n.outer->y(), 0.0);
            QVERIFY(n.outerSc->isLocked());
            QVERIFY(!n.innerSc->isLocked());
        } else {
            QVERIFY(n.outer->y() < -200);
            QCOMPARE(n.inner->x(), 100.0);
            QVERIFY(n.innerSc->isLocked());
            QVERIFY(!n.outerSc->isLocked());
        }
        const QPointF loserAt = stripMoves ? n.outer->position() : n.inner->position();
        s.release(from + swipe);
        QVERIFY(!n.outerSc->isLocked());
        QVERIFY(!n.innerSc->isLocked());
        Scene::frames(30);
        QCOMPARE(stripMoves ? n.outer->position() : n.inner->position(), loserAt);   // no glide
        // Both scroll again on later presses.
        n.outerSc->setPose(0, 0);
        // Maps a cell's middle to the stage at the time of the call, because both contents may
        // have moved since they were built.
        const auto centre = [](QQuickItem *i) { return i->mapToScene(QPointF(50, 50)).toPoint(); };
        const qreal outerY = n.outer->y();
        const QPoint own = centre(stage::child(n.outer, "own9"));
        // The outer content rests at its start, so this drag pulls it past that end. The 200
        // frames afterwards let it spring back before the strip's press point is worked out.
        s.drag(own, own + QPoint(0, 150), 8);
        QVERIFY2(n.outer->y() > outerY + 50, qPrintable(QStringLiteral("%1 %2 %3,%4").arg(n.outer->y()).arg(outerY).arg(own.x()).arg(own.y())));
        Scene::frames(200);
        const qreal innerX = n.inner->x();
        const QPoint cell = centre(stage::child(n.inner, "cell6"));
        s.drag(cell, cell + QPoint(-200, 0), 8);
        QVERIFY(n.inner->x() < innerX - 50);
    }

    void scrollRequestMovesTheNearestScrollerOnly()
    {
        Nest n = nest(true, false, false, true);
        n.innerSc->setPose(-1000, 0);
        n.innerSc->stepSlide(-30, 0);
        Scene::frames(1);
        const qreal innerX = n.inner->x();
        int outerHeard = 0;
        // Listens on the outer content, which the request would reach if the inner scroller let it
        // bubble on. The count has to stay 0.
        Events::on(n.outer, ScrollMTEvent::SCROLL_THE_SCROLLER, s.page, [&](Event &) { ++outerHeard; });
        ScrollMTEvent request(ScrollMTEvent::SCROLL_THE_SCROLLER, true, false, false, false, 30, 0);
        Events::dispatch(stage::child(n.inner, "cell12"), request);
        QCOMPARE(n.inner->x(), innerX + 30);
        QCOMPARE(n.innerSc->Vx(), 0.0);
        QCOMPARE(outerHeard, 0);
        QCOMPARE(n.outer->position(), QPointF(0, 0));
        Scene::frames(10);
        QCOMPARE(n.inner->x(), innerX + 30);
    }

    void nestedNoticesReachEveryContainer()
    {
        // An engaged drag locks every scroller nested anywhere inside, till the release.
        Nest n = nest(true, false, false, true);
        QQuickItem *deep = box(stage::child(n.inner, "cell3"), "deep", 0, 0, 50, 50);
        QQuickItem *deepContent = strip(deep, "deepStrip", 20, 10, 10);
        auto *deepSc = new ScrollMT(deepContent, QRectF(0, 0, 50, 10), {.FreeScrollOnTarget_LR = true});
        Scene::frames(1);
        // The press lands on own9, outside both nested windows, so their locks can only come from
        // the outer scroller's notice and not from having seen the press themselves.
        s.drag(QPoint(1100, 450), QPoint(1100, 150), 8, false);
        QVERIFY(n.outer->y() < -200);
        QVERIFY(n.innerSc->isLocked());
        QVERIFY(deepSc->isLocked());
        s.release(QPoint(1100, 150));
        QVERIFY(!deepSc->isLocked());
    }
};

// The .moc include has to follow the class: it is declared in a .cpp file, so the code moc
// generates for Q_OBJECT must be compiled in this same file.
QTEST_MAIN(TestScrollLocks)
#include "tst_scrolllocks.moc"
