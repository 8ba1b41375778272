// Tweens, delayed calls, easings and colour transforms on the manual ticker and clock; the
// ticker itself.
#include "stage/Ticker.h"
#include "stage/Tween.h"

#include <QColor>
#include <QtTest>
#include <memory>

using namespace stage;

// A tween target with typed properties of each kind the engine interpolates.
class Target : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double x MEMBER m_x)
    Q_PROPERTY(double y MEMBER m_y)
    Q_PROPERTY(int count MEMBER m_count)
    Q_PROPERTY(QColor color MEMBER m_color)
public:
    // The properties are bound straight to these fields, so a test can read a tweened value from
    // the field without going through the property system.
    double m_x = 0;
    double m_y = 0;
    int m_count = 0;
    QColor m_color = Qt::black;
};

// Time is simulated, so the tests run without waiting, apart from the last one, which uses the
// real timer. The ticker, its clock and the list of running tweens are shared by the whole
// process, so a test that changes the frame rate or the manual mode has to set it back.
class TestTween : public QObject
{
    Q_OBJECT

    Ticker &ticker() { return Ticker::instance(); }

private Q_SLOTS:
    void initTestCase()
    {
        ticker().setManual(true);
        ticker().setFrameRate(60);
    }
    // Makes the test that left a tween running fail itself, before the leftover can disturb the
    // next one. This is why several tests advance well past the end of their tweens.
    void cleanup() { QCOMPARE(Tween::activeCount(), 0); }

    void manualClockTimesATweenExactly()
    {
        Target t;
        int completes = 0;
        int updates = 0;
        Tween::Options o;
        o.onComplete = [&] { ++completes; };
        o.onUpdate = [&] { ++updates; };
        // The colour is passed as text and has to be converted to the type of the property before
        // it can be interpolated.
        Tween::to(&t, {{"x", 100}, {"count", 10}, {"color", "#ffffff"}}, 0.5, o);
        QVERIFY(Tween::isTweening(&t));
        ticker().advance(250);
        QCOMPARE(t.m_x, 50.0);
        QCOMPARE(t.m_count, 5);
        // Halfway from black to white is 127.5, which rounds up to 128.
        QCOMPARE(t.m_color.red(), 128);
        QCOMPARE(completes, 0);
        // Stops at 499 of 500 ms, so the single millisecond after it shows that the end is neither
        // early nor late.
        ticker().advance(249);
        QVERIFY(t.m_x < 100);
        ticker().advance(1);
        QCOMPARE(t.m_x, 100.0);
        QCOMPARE(t.m_color, QColor(Qt::white));
        QCOMPARE(completes, 1);
        const int updatesAtEnd = updates;
        ticker().advance(1000);
        QCOMPARE(completes, 1);
        QCOMPARE(updates, updatesAtEnd);
        QVERIFY(!Tween::isTweening(&t));
    }

    void easedTweenEndsOnTheExactValue()
    {
        Target t;
        Tween::to(&t, {{"x", 30}}, 0.3, Ease::elasticOut);
        ticker().advance(100);
        QVERIFY(t.m_x != 0);
        ticker().advance(200);
        // The elastic curve swings past its target on the way, so the final value has to land
        // exactly on 30 and not just near it.
        QCOMPARE(t.m_x, 30.0);
    }

    void misspeltPropertyIsReported()
    {
        Target t;
        // The expected warning must be announced before the call that causes it. QTest fails the
        // test if the message does not come, so the misspelling has to match in the pattern and in
        // the tween.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("has no property opactiy"));
        Tween::to(&t, {{"opactiy", 0}}, 0.1, Ease::linear);
        ticker().advance(200);
        QCOMPARE(t.m_x, 0.0);
    }

    void newTweenTakesOverTheProperty()
    {
        Target t;
        int oldCompletes = 0;
        Tween::to(&t, {{"x", 100}, {"y", 100}}, 1.0, Ease::linear, [&] { ++oldCompletes; });
        ticker().advance(200);
        // At 200 ms both values stand at 20. The new tween takes x alone, so y keeps its old pace:
        // 40 at 400 ms, 70 at 700 ms and 100 at 1000 ms, when the old tween completes once.
        Tween::to(&t, {{"x", -50}}, 0.2, Ease::linear);
        ticker().advance(200);
        QCOMPARE(t.m_x, -50.0);
        QCOMPARE(t.m_y, 40.0);
        ticker().advance(300);
        QCOMPARE(t.m_x, -50.0);   // the old tween no longer drives x
        QCOMPARE(t.m_y, 70.0);
        ticker().advance(300);
        QCOMPARE(t.m_y, 100.0);
        QCOMPARE(oldCompletes, 1);
    }

    void tweenWithAllPropertiesTakenIsDroppedSilently()
    {
        Target t;
        int oldCompletes = 0;
        int newCompletes = 0;
        Tween::to(&t, {{"x", 100}}, 1.0, Ease::linear, [&] { ++oldCompletes; });
        ticker().advance(100);
        // The old tween drives nothing but x, so losing it leaves nothing to do. It ends without
        // its completion callback, even though the clock runs past its planned end.
        Tween::to(&t, {{"x", 0}}, 0.5, Ease::linear, [&] { ++newCompletes; });
        ticker().advance(2000);
        QCOMPARE(oldCompletes, 0);
        QCOMPARE(newCompletes, 1);
        QCOMPARE(t.m_x, 0.0);
    }

    void delayedTweenTakesOverWhenItStarts()
    {
        // Fade in now, fade out later: both run, the second from where the first ended.
        Target t;
        Tween::to(&t, {{"x", 1}}, 0.5, Ease::linear);
        Tween::Options later;
        later.delay = 1.0;
        Tween::to(&t, {{"x", 0}}, 0.5, later);
        ticker().advance(500);
        QCOMPARE(t.m_x, 1.0);
        // Brings the clock to 1250 ms, 250 ms into a fade that starts at 1000 ms, so x is halfway
        // from 1 to 0. Had the start value been read when the tween was created, when x was still
        // 0, the result would be 0 and not 0.5.
        ticker().advance(750);
        QCOMPARE(t.m_x, 0.5);
        ticker().advance(250);
        QCOMPARE(t.m_x, 0.0);
    }

    void fromSetsAtOnceAndTweensBack()
    {
        Target t;
        t.m_x = 10;
        // The given value is the start and the current one becomes the end: x jumps to 110 at once
        // and heads back to 10, passing 60 halfway.
        Tween::from(&t, {{"x", 110}}, 0.4);
        QCOMPARE(t.m_x, 110.0);
        ticker().advance(200);
        QCOMPARE(t.m_x, 60.0);
        ticker().advance(200);
        QCOMPARE(t.m_x, 10.0);
    }

    void killTweensOf_data()
    {
        QTest::addColumn<bool>("complete");
        QTest::newRow("stop where it is") << false;
        QTest::newRow("jump to the end") << true;
    }
    void killTweensOf()
    {
        QFETCH(bool, complete);
        Target t;
        int completes = 0;
        int calls = 0;
        Tween::to(&t, {{"x", 100}}, 1.0, Ease::linear, [&] { ++completes; });
        Tween::Options delayed;
        delayed.delay = 0.5;
        Tween::to(&t, {{"y", 100}}, 1.0, delayed);   // not started yet
        Tween::delayedCall(0.3, &t, [&] { ++calls; });
        ticker().advance(250);
        // At 250 ms x stands at 25, the tween of y is still in its delay and the delayed call is
        // 50 ms away. Completing brings even those two to their end: y jumps to 100 and the call
        // runs. Otherwise values stay where they are and no callback runs.
        Tween::killTweensOf(&t, complete);
        QVERIFY(!Tween::isTweening(&t));
        QCOMPARE(t.m_x, complete ? 100.0 : 25.0);
        QCOMPARE(t.m_y, complete ? 100.0 : 0.0);
        QCOMPARE(completes, complete ? 1 : 0);
        QCOMPARE(calls, complete ? 1 : 0);
        ticker().advance(2000);
        QCOMPARE(t.m_x, complete ? 100.0 : 25.0);
        QCOMPARE(completes, complete ? 1 : 0);
        QCOMPARE(calls, complete ? 1 : 0);
    }

    void delayedCalls()
    {
        int fired = 0;
        auto owner = std::make_unique<QObject>();
        Tween::delayedCall(0.1, owner.get(), [&] { ++fired; });
        ticker().advance(50);
        // The owner dies 50 ms before its call is due, which has to cancel the call.
        owner.reset();
        ticker().advance(500);
        QCOMPARE(fired, 0);

        QObject keeper;
        Tween::delayedCall(0.1, &keeper, [&] { ++fired; });
        Tween::delayedCall(0.1, &keeper, [&] { fired += 10; });
        // Drops the two calls waiting at this moment but not the one added afterwards. The amounts
        // 1, 10 and 100 tell the callbacks apart, so a total of exactly 100 means that just the
        // third one ran.
        Tween::killDelayedCallsTo(&keeper);
        Tween::delayedCall(0.1, &keeper, [&] { fired += 100; });
        ticker().advance(99);
        QCOMPARE(fired, 0);
        ticker().advance(1);
        QCOMPARE(fired, 100);
        ticker().advance(500);
        QCOMPARE(fired, 100);
    }

    void targetDestroyedMidTweenOrByItsOwnCallback()
    {
        int completes = 0;
        auto *t = new Target;
        Tween::to(t, {{"x", 100}}, 0.5, Ease::linear, [&] { ++completes; });
        ticker().advance(100);
        delete t;
        ticker().advance(1000);
        QCOMPARE(completes, 0);

        auto *u = new Target;
        QPointer<Target> guard(u);
        // The callback deletes the target while the engine is still working through the frame. The
        // second tween of the same target is due in that frame too and must not touch the deleted
        // object.
        Tween::to(u, {{"x", 100}}, 0.1, Ease::linear, [&] { delete u; });
        Tween::to(u, {{"y", 100}}, 0.1, Ease::linear);   // ends in the same frame
        ticker().advance(200);
        QVERIFY(!guard);
    }

    void easings_data()
    {
        QTest::addColumn<void *>("fn");
        // The functions travel as untyped pointers because the data table needs a type known to
        // Qt's meta system. The test casts them back to EaseFn before calling them.
        QTest::newRow("linear") << reinterpret_cast<void *>(&Ease::linear);
        QTest::newRow("quadIn") << reinterpret_cast<void *>(&Ease::quadIn);
        QTest::newRow("quadOut") << reinterpret_cast<void *>(&Ease::quadOut);
        QTest::newRow("quadInOut") << reinterpret_cast<void *>(&Ease::quadInOut);
        QTest::newRow("strongIn") << reinterpret_cast<void *>(&Ease::strongIn);
        QTest::newRow("strongOut") << reinterpret_cast<void *>(&Ease::strongOut);
        QTest::newRow("strongInOut") << reinterpret_cast<void *>(&Ease::strongInOut);
        QTest::newRow("backIn") << reinterpret_cast<void *>(&Ease::backIn);
        QTest::newRow("backOut") << reinterpret_cast<void *>(&Ease::backOut);
        QTest::newRow("backInOut") << reinterpret_cast<void *>(&Ease::backInOut);
        QTest::newRow("elasticIn") << reinterpret_cast<void *>(&Ease::elasticIn);
        QTest::newRow("elasticOut") << reinterpret_cast<void *>(&Ease::elasticOut);
        QTest::newRow("elasticInOut") << reinterpret_cast<void *>(&Ease::elasticInOut);
        QTest::newRow("sineInOut") << reinterpret_cast<void *>(&Ease::sineInOut);
    }
    void easings()
    {
        QFETCH(void *, fn);
        auto f = reinterpret_cast<EaseFn>(fn);
        // Compares an absolute difference, since a relative comparison is of no use around zero.
        QVERIFY(qAbs(f(0)) < 1e-9);
        QVERIFY(qAbs(f(1) - 1) < 1e-9);
    }

    void easingShapes()
    {
        // Penner's values at known points.
        QCOMPARE(Ease::quadIn(0.5), 0.25);
        QCOMPARE(Ease::quadOut(0.5), 0.75);
        // The strong curves use the fifth power: 0.5 to the fifth is 1/32.
        QCOMPARE(Ease::strongIn(0.5), 1.0 / 32);
        QCOMPARE(Ease::quadInOut(0.5), 0.5);
        // backOut overshoots by about 10 % with s = 1.70158, and peaks before the end.
        double peak = 0;
        for (int i = 0; i <= 1000; ++i)
            peak = std::max(peak, Ease::backOut(i / 1000.0));
        QVERIFY(qAbs(peak - 1.1) < 0.001);
        QVERIFY(Ease::backIn(0.2) < 0);
        // elasticOut: amplitude 1 rings around 1 with a 0.3 period.
        QVERIFY(qAbs(Ease::elasticOut(0.075) - 1) < 1e-9);
        // At 0.075 the sine is zero, so the curve crosses 1. A quarter period later the sine is 1,
        // which leaves the decay term, 2 to the power of -1.5 or about 0.354, on top of 1.
        QVERIFY(qAbs(Ease::elasticOut(0.15) - (1 + std::pow(2, -1.5))) < 1e-9);
    }

    void colorTransforms()
    {
        const QColor c(200, 100, 50, 255);
        QCOMPARE(ColorTransform::brightness(-0.5).apply(c), QColor(100, 50, 25, 255));
        // Brightening scales towards white: half of the channel plus 127.5. So 200 becomes 227.5
        // and rounds to 228. Darkening, as above, just multiplies and adds no offset.
        QCOMPARE(ColorTransform::brightness(0.5).apply(c), QColor(228, 178, 153, 255));
        QCOMPARE(ColorTransform::brightness(0), ColorTransform());
        const ColorTransform dark = ColorTransform::brightness(-0.2);
        QCOMPARE(dark.redMultiplier, 0.8);
        QCOMPARE(dark.redOffset, 0.0);
        const ColorTransform tint = ColorTransform::tint(QColor(255, 0, 0), 0.5);
        QCOMPARE(tint.redMultiplier, 0.5);
        QCOMPARE(tint.redOffset, 127.5);
        QCOMPARE(tint.greenOffset, 0.0);
        // Half of the blue stays and half of the red is added, 127.5 each, and both round to 128.
        QCOMPARE(tint.apply(QColor(0, 0, 255)), QColor(128, 0, 128));
    }

    void tickerCallbacksAddedOrRemovedDuringAFrame()
    {
        QStringList log;
        QObject owner;
        Ticker::FrameId second = 0;
        // The id of the second callback is captured by reference because it is assigned after this
        // lambda is created. In the first frame the removed callback must no longer run, and the
        // one added must wait for the next frame.
        Ticker::FrameId first = ticker().onFrame(&owner, [&] {
            log << "first";
            ticker().remove(second);
            ticker().onFrame(&owner, [&] { log << "added"; });
        });
        second = ticker().onFrame(&owner, [&] { log << "second"; });
        ticker().step();
        QCOMPARE(log, QStringList{"first"});
        // Without this the next step would run the first callback again and add yet another one.
        ticker().remove(first);
        log.clear();
        ticker().step();
        QCOMPARE(log, QStringList{"added"});
        ticker().removeAllOwnedBy(&owner);
        log.clear();
        ticker().step();
        QVERIFY(log.isEmpty());

        auto dying = std::make_unique<QObject>();
        int calls = 0;
        ticker().onFrame(dying.get(), [&] { ++calls; });
        ticker().step();
        dying.reset();
        ticker().step();
        QCOMPARE(calls, 1);
    }

    void tickerStepsAtTheFrameRate()
    {
        QSignalSpy rateSpy(&ticker(), &Ticker::frameRateChanged);
        ticker().setFrameRate(30);
        QCOMPARE(rateSpy.count(), 1);
        const qint64 start = Clock::now();
        int frames = 0;
        QObject owner;
        ticker().onFrame(&owner, [&] { ++frames; });
        ticker().step(3);
        QCOMPARE(Clock::now() - start, 99);   // 33 ms a frame at 30 fps
        QCOMPARE(frames, 3);
        // The rest of 1 ms counts as a frame of its own, so 100 ms make four frames and the total
        // goes from 3 to 7, while the clock moves by exactly 100.
        ticker().advance(100);                 // 33 + 33 + 33 + 1
        QCOMPARE(frames, 7);
        QCOMPARE(Clock::now() - start, 199);
        ticker().setFrameRate(60);
        ticker().removeAllOwnedBy(&owner);
    }

    void realTimerDrivesFramesAndClockStaysMonotonic()
    {
        const qint64 manualNow = Clock::now();
        ticker().setManual(false);
        // Switching to real time must not make the clock jump back behind the manual time, or
        // running tweens would see negative elapsed time.
        QVERIFY(Clock::now() >= manualNow);
        int frames = 0;
        QObject owner;
        ticker().onFrame(&owner, [&] { ++frames; });
        QTRY_VERIFY_WITH_TIMEOUT(frames >= 3, 2000);
        ticker().removeAllOwnedBy(&owner);
        ticker().setManual(true);
        const qint64 frozen = Clock::now();
        // Runs the event loop for real time; in manual mode the clock must stand still meanwhile.
        QTest::qWait(20);
        QCOMPARE(Clock::now(), frozen);
    }
};

QTEST_MAIN(TestTween)
#include "tst_tween.moc"
