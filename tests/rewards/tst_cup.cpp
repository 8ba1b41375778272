// The cup page on its real layout: the fill shown per grade, the waiting bars and the slot's
// two behaviours, and the pouring with its exact timing on a manual clock.

#include "rewards/RewardsFixture.h"
#include "pages/cup/CupMain.h"
#include "platform/AppState.h"
#include "stage/Tween.h"
#include "utility/usefulfunction/SharedFunctionGame.h"

using namespace rewardsfix;

namespace {
// Names are paths below game_mc, so "slot_mc" looks up game_mc.slot_mc.
stage::Clip *part(QQuickItem *page, const char *name)
{
    return clip(stage::childPath(page, QStringLiteral("game_mc.") + QString::fromLatin1(name)));
}

// The counter as the child reads it, which can lag behind storage: during a pour it still says 6
// while the stored number is already 0.
QString waitingShown(QQuickItem *page)
{
    return text(stage::findDescendant(page, QStringLiteral("shemsh_txt")));
}

// Each grade has its own entry, the key followed by the grade number. A QVERIFY that fails in here
// leaves only this helper: the test is marked as failed but its body runs on.
void store(const QString &key, quint32 grade, double value)
{
    QVERIFY(GlobalStorage::save(key + QString::number(grade), value));
}

// Gives a double whatever number type was saved, which is why the expected values are written as
// 6.0 or 90.0.
double stored(const QString &key, quint32 grade)
{
    return GlobalStorage::load(key + QString::number(grade)).toDouble();
}

CupMain *controllerOf(QQuickItem *page)
{
    return page ? page->findChild<CupMain *>() : nullptr;
}
} // namespace

class TestCup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        installToastCapture();
        setPlatform(platform::Profile::Desktop);
    }
    // Runs after each test, also one that a failed check ended early, so a clock left on manual
    // cannot freeze the next test.
    void cleanup() { ticker().setManual(false); }

    // The rows fit a full cup of 160 bars in grade 1 and 90 in grade 2. Rounding is to the nearest
    // percent with halves going up: 12 of 160 is 7.5 and gives 8, while 159 of 160 is 99.375 and
    // stays at 99, so a cup one bar short does not count as full.
    void fillPercent_data()
    {
        QTest::addColumn<quint64>("bars");
        QTest::addColumn<quint32>("grade");
        QTest::addColumn<int>("percent");
        QTest::newRow("empty") << quint64(0) << 1u << 0;
        QTest::newRow("g1 3 bars 1.875") << quint64(3) << 1u << 2;
        QTest::newRow("g1 12 bars half up") << quint64(12) << 1u << 8;
        QTest::newRow("g2 3 bars") << quint64(3) << 2u << 3;
        QTest::newRow("g2 45 bars") << quint64(45) << 2u << 50;
        QTest::newRow("g1 159 bars") << quint64(159) << 1u << 99;
        // 162 of 160 would be 101.25 percent; the result is capped at 100.
        QTest::newRow("g1 162 bars held") << quint64(162) << 1u << 100;
        QTest::newRow("g5 90 bars") << quint64(90) << 5u << 100;
        // The largest 32-bit number: multiplied by 100 it no longer fits 32 bits, so a sum done in
        // that width would wrap instead of reaching the cap.
        QTest::newRow("huge") << quint64(4294967295u) << 3u << 100;
    }
    void fillPercent()
    {
        QFETCH(quint64, bars);
        QFETCH(quint32, grade);
        QFETCH(int, percent);
        QCOMPARE(CupMain::fillPercent(bars, grade), percent);
    }

    // The cup's frame equals the fill percent, except that an empty cup stands on frame 1, as
    // frames count from 1. Text that holds a number counts as that number (9 of 90 is frame 10);
    // other text counts as nothing.
    void openingShowsTheFill_data()
    {
        QTest::addColumn<quint32>("grade");
        QTest::addColumn<QVariant>("inCup");
        QTest::addColumn<int>("frame");
        QTest::newRow("unset") << 1u << QVariant() << 1;
        QTest::newRow("g1 12") << 1u << QVariant(12.0) << 8;
        QTest::newRow("g2 45") << 2u << QVariant(45.0) << 50;
        QTest::newRow("g1 159") << 1u << QVariant(159.0) << 99;
        QTest::newRow("g1 162 full") << 1u << QVariant(162.0) << 100;
        QTest::newRow("text number") << 2u << QVariant(QStringLiteral("9")) << 10;
        QTest::newRow("garbage") << 2u << QVariant(QStringLiteral("lots")) << 1;
    }
    void openingShowsTheFill()
    {
        QFETCH(quint32, grade);
        QFETCH(QVariant, inCup);
        QFETCH(int, frame);
        Stage env({QStringLiteral("cup")}, grade);
        // An invalid QVariant marks the row where nothing is saved, which is a different case from
        // a saved 0.
        if (inCup.isValid())
            QVERIFY(GlobalStorage::save(GlobalStorageTableList::TOTAL_GET_SHEMSH + QString::number(grade), inCup));
        QQuickItem *page = env.open(QStringLiteral("cup"));
        QVERIFY(page);
        QCOMPARE(part(page, "cup_mc")->currentFrame(), frame);
        // The full-cup animation starts as soon as the cup stands on 100, and only then.
        QCOMPARE(part(page, "final_anim_mc")->isPlaying(), frame == 100);
        // Opening leaves the scene's own timeline still, even with a full cup; only a pour starts
        // it.
        QCOMPARE(clip(stage::child(page, QStringLiteral("game_mc")))->isPlaying(), false);
        // game_mc stands on the bottom edge, centred.
        QQuickItem *game = stage::child(page, QStringLiteral("game_mc"));
        QCOMPARE(game->y(), qreal(env.window()->height()));
        QCOMPARE(game->x() + stage::boundsInParent(game).width() / 2, env.window()->width() / 2.0);
    }

    // Grade 2 is open while only grade 3 has bars, so this also checks that the page neither shows
    // nor spends another grade's bars.
    void noBarsGivesToastOnEveryTap()
    {
        Stage env({QStringLiteral("cup")}, 2);
        store(GlobalStorageTableList::TOTAL_SHEMSH, 3, 6);   // another grade's bars
        QQuickItem *page = env.open(QStringLiteral("cup"));
        QVERIFY(page);
        QCOMPARE(waitingShown(page), QStringLiteral("0"));
        QVERIFY(!controllerOf(page)->isPulsing());
        // Two taps must give two toasts: a refused tap leaves the slot open to the next one and
        // does not start its animation.
        tap(part(page, "slot_mc"));
        tap(part(page, "slot_mc"));
        QCOMPARE(toasts(), QStringList({CupMain::NOT_ENOUGH_BARS, CupMain::NOT_ENOUGH_BARS}));
        QCOMPARE(part(page, "slot_mc")->currentFrame(), 1);
        QCOMPARE(stored(GlobalStorageTableList::TOTAL_SHEMSH, 3), 6.0);
    }

    void pouringStoresAtOnceAndAnimates()
    {
        Stage env({QStringLiteral("cup")}, 2);
        // 84 of 90 is 93.3 percent, hence frame 93 below; the 6 waiting bars bring it to exactly
        // 90, so this pour also sets off the celebration.
        store(GlobalStorageTableList::TOTAL_GET_SHEMSH, 2, 84);
        store(GlobalStorageTableList::TOTAL_SHEMSH, 2, 6);
        QQuickItem *page = env.open(QStringLiteral("cup"));
        QVERIFY(page);
        CupMain *cup = controllerOf(page);
        stage::Clip *slot = part(page, "slot_mc");
        stage::Clip *cupClip = part(page, "cup_mc");
        QCOMPARE(waitingShown(page), QStringLiteral("6"));
        QCOMPARE(cupClip->currentFrame(), 93);
        QVERIFY(cup->isPulsing());

        // The box pulses, its label stays out of the tint.
        stage::Clip *box = clip(stage::child(slot, "body_mc"));
        QVERIFY(box);
        // The pulse already began on the running clock, so the brightness is checked within a
        // range and not to an exact value. One way takes about a second: 500 ms is halfway up,
        // 1500 ms halfway down.
        ticker().setManual(true);
        ticker().advance(500);
        QVERIFY(box->brightness() > 0.3 && box->brightness() < 0.7);   // on its way to white
        ticker().advance(1000);
        QVERIFY(box->brightness() > 0.3 && box->brightness() < 0.7);   // and back

        tap(slot);
        // Stored at the tap.
        QCOMPARE(stored(GlobalStorageTableList::TOTAL_GET_SHEMSH, 2), 90.0);
        QCOMPARE(stored(GlobalStorageTableList::TOTAL_SHEMSH, 2), 0.0);
        platform::AppState::renew<GlobalStorage::State>();   // and on disk, not only in memory
        QCOMPARE(stored(GlobalStorageTableList::TOTAL_GET_SHEMSH, 2), 90.0);
        QVERIFY(!cup->isPulsing());
        // The tap catches the box about halfway through its pulse, so the tint has to be cleared
        // and not just left where it stopped.
        QCOMPARE(box->brightness(), 0.0);
        QVERIFY(slot->isPlaying());
        // The slot is closed to the mouse while it plays, and a hit test inside it must find
        // something else, or a second tap could start another pour.
        QVERIFY(!stage::mouseEnabled(slot));
        QCOMPARE(stage::hitTest(env.window()->contentItem(), slot->mapToScene(QPointF(130, 120))) == slot, false);

        // From here times count from the tap. Checks on both sides of a start pin it down: the
        // scene is still at 2.9 s and has moved on by 3.1 s.
        ticker().advance(2900);
        QVERIFY(!clip(stage::child(page, QStringLiteral("game_mc")))->isPlaying());
        QCOMPARE(clip(stage::child(page, QStringLiteral("game_mc")))->currentFrame(), 1);
        ticker().advance(200);   // 3.1 s: the scene plays
        QVERIFY(clip(stage::child(page, QStringLiteral("game_mc")))->currentFrame() > 1);
        ticker().advance(800);   // 3.9 s: cup and counter still
        // Storage already says 0; the display keeps the old number until its own animation begins.
        QCOMPARE(waitingShown(page), QStringLiteral("6"));
        ticker().advance(500);   // 4.4 s: the counter runs, the cup waits
        const int counting = waitingShown(page).toInt();
        QVERIFY2(counting > 0 && counting < 6, qPrintable(waitingShown(page)));
        QCOMPARE(cupClip->currentFrame(), 93);
        QVERIFY(!SharedFunctionGame::hasSound(CupMain::POUR_SOUND));
        ticker().advance(600);   // 5.0 s: the cup on its way, with its sound
        QVERIFY(cupClip->currentFrame() > 93 && cupClip->currentFrame() < 100);
        QVERIFY(SharedFunctionGame::hasSound(CupMain::POUR_SOUND));
        QCOMPARE(waitingShown(page), QStringLiteral("0"));
        // The celebration waits for the cup to arrive at frame 100, although the stored total has
        // been full since the tap.
        QVERIFY(!part(page, "final_anim_mc")->isPlaying());
        ticker().advance(600);   // 5.6 s: full, celebration on, counter at 0
        QCOMPARE(cupClip->currentFrame(), 100);
        QVERIFY(part(page, "final_anim_mc")->isPlaying());
        QCOMPARE(waitingShown(page), QStringLiteral("0"));

        // No second pour, no toast either.
        testenv::pressAndRelease(slot);
        QVERIFY(toasts().isEmpty());
        QCOMPARE(stored(GlobalStorageTableList::TOTAL_GET_SHEMSH, 2), 90.0);
    }

    // The bars are stored at the tap, so abandoning the animation halfway must lose nothing and
    // must not pour them again.
    void leavingDuringTheAnimationKeepsTheBars()
    {
        Stage env({QStringLiteral("cup")}, 1);
        store(GlobalStorageTableList::TOTAL_SHEMSH, 1, 3);
        QQuickItem *page = env.open(QStringLiteral("cup"));
        QVERIFY(page);
        ticker().setManual(true);
        tap(part(page, "slot_mc"));
        ticker().advance(5000);
        QVERIFY(SharedFunctionGame::hasSound(CupMain::POUR_SOUND));
        ticker().setManual(false);
        // Turns null when the old page is destroyed. That may happen only once the event loop
        // runs, hence the QTRY_VERIFY further down, whereas the sound must be gone straight away.
        QPointer<QQuickItem> old = page;
        QVERIFY(env.open(QStringLiteral("blank")));
        // Every sound is dropped at once.
        QVERIFY(!SharedFunctionGame::hasSound(CupMain::POUR_SOUND));
        QTRY_VERIFY(!old);

        page = env.open(QStringLiteral("cup"));
        QVERIFY(page);
        QCOMPARE(part(page, "cup_mc")->currentFrame(), 2);   // 3 of 160, without animation
        QCOMPARE(waitingShown(page), QStringLiteral("0"));
        QVERIFY(!controllerOf(page)->isPulsing());
    }

    void leavingStopsEveryClip()
    {
        Stage env({QStringLiteral("cup")}, 2);
        // 95 bars are over grade 2's 90, so the page opens on a full cup with the celebration
        // already running.
        store(GlobalStorageTableList::TOTAL_GET_SHEMSH, 2, 95);
        QQuickItem *page = env.open(QStringLiteral("cup"));
        QVERIFY(page);
        stage::Clip *finalAnim = part(page, "final_anim_mc");
        QVERIFY(finalAnim->isPlaying());
        stage::removeChild(page);   // what the page loader does before unloading it
        QVERIFY(!finalAnim->isPlaying());
    }
};

QTEST_MAIN(TestCup)
#include "tst_cup.moc"
