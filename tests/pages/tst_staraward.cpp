// The star award against a real sample game module in the real shell: the stars from the wrong
// answers, the saved row, the overlay's timeline, and leaving in the middle of the stars.

#include "pages/mother/BackButtonClip.h"
#include "pages/pagestest.h"
#include "support/PageStage.h"
#include "platform/Audio.h"
#include "platform/FileUtil.h"
#include "platform/NativeServices.h"
#include "sharedfunction/Coins.h"
#include "sharedfunction/SuccessFunction.h"
#include "stage/Clip.h"
#include "stage/Ticker.h"
#include "stage/Tween.h"
#include "support/ReadyAdvert.h"
#include "support/SampleGames.h"
#include "support/TestEnv.h"

namespace {
stage::Ticker &ticker()
{
    return stage::Ticker::instance();
}

// The stored star of the sample game, or -1 without a row.
int storedStar(const QString &file)
{
    const DbResult<QList<StarRow>> rows = MyDb::getStarForLesson();
    if (!rows.ok())
        return -2;
    for (const StarRow &r : rows.value)
        if (r.file_name == file)
            return int(r.star);
    return -1;
}

int litStarsOnScreen()
{
    int lit = 0;
    for (int i = 1; i <= 3; ++i) {
        auto *s = qobject_cast<stage::Clip *>(stage::findDescendant(Coins::instance->clip(), QStringLiteral("C%1").arg(i)));
        if (s && s->currentFrame() > 1)
            ++lit;
    }
    return lit;
}
} // namespace

class TestStarAward : public QObject
{
    Q_OBJECT
    std::unique_ptr<testenv::FreshHome> m_home;
    std::unique_ptr<AppLauncher> m_app;
    const QString m_game = testenv::buildDir() + "/content/assets/books/mathematics1/lesson1/gpz1-01";

    // Opens the sample game as the book page does and plays it with `wrong` wrong taps.
    void playGame(int wrong)
    {
        Model &m = Model::getInstance();
        QCOMPARE(m.TotalIncorrect, 0u);
        m.Spider_book_name = "mathematics";
        m.Spider_lesson_id = "1";
        m.Spider_file_name = "gpz1-01";
        m.Spider_enter_book_part = true;
        // Played through the window, the wrong answers in its first rounds.
        samplegames::Hooks hooks = samplegames::appHooks(m_app->view());
        XLoading::loadMovie(QUrl::fromLocalFile(m_game).toString());
        QTRY_VERIFY(XLoading::currentModule() && XLoading::currentModule()->isGame() && !XLoading::hasPendingLoad());
        // The award's clock stands still from the finishing tap on: its timeline is then the
        // test's own, however long the machine takes to get back to the test.
        hooks.beforeLastPress = [&] {
            QTRY_COMPARE(m.TotalIncorrect, quint32(wrong));
            ticker().setManual(true);
        };
        QList<int> wrongRounds;
        for (int i = 0; i < wrong; ++i)
            wrongRounds << i;
        QString why;
        QVERIFY2(samplegames::play(*samplegames::byName("count_apples"), wrongRounds, hooks, &why), qPrintable(why));
        QTRY_VERIFY(!BackButtonClip::takingPresses());
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppLauncher::initApplication();
        pagestest::useMenuOnlyAppFolder();
        QVERIFY2(QFileInfo::exists(m_game + Model::MODULE_EXTENSION), "the demo content is built with the project");
        platform::Services::setServerBasesForTest("http://127.0.0.1:1/assets/", "http://127.0.0.1:1/");
        pagestest::setPlatform(platform::Profile::Desktop);
        m_home = std::make_unique<testenv::FreshHome>();
        m_app = std::make_unique<AppLauncher>();
        QVERIFY(pagestest::start(*m_app, 1));
        QTRY_COMPARE(pagestest::currentModuleName(), QStringLiteral("main"));
        // The overlay starts hidden, on its empty frame.
        QVERIFY(Coins::instance);
        QVERIFY(!Coins::instance->clip()->isVisible());
        QCOMPARE(Coins::instance->clip()->currentFrame(), 1);
    }
    void cleanupTestCase()
    {
        ticker().setManual(false);
        m_app.reset();
    }
    void cleanup()
    {
        ticker().setManual(false);
        Coins::hide();
        Model::getInstance().TotalIncorrect = 0;
    }

    void starsFromWrongAnswers_data()
    {
        QTest::addColumn<quint32>("wrong");
        QTest::addColumn<quint32>("stars");
        QTest::newRow("none") << 0u << 3u;
        QTest::newRow("one") << 1u << 2u;
        QTest::newRow("two") << 2u << 1u;
        QTest::newRow("many") << 7u << 1u;
        QTest::newRow("overflowing") << 0xffffffffu << 1u;
    }
    void starsFromWrongAnswers()
    {
        QFETCH(quint32, wrong);
        QFETCH(quint32, stars);
        QCOMPARE(SuccessFunction::starsFor(wrong), stars);
    }

    void awardTimelineAndBestResult()
    {
        MyDb::deleteAllDataFromStarManager();
        platform::fakeaudio::clearLog();
        struct Run { int wrong; int shown; int stored; };
        // A better result raises the row; a worse one leaves it.
        const QList<Run> runs = {{1, 2, 2}, {0, 3, 3}, {2, 1, 3}};
        for (const Run &run : runs) {
            playGame(run.wrong);
            ticker().setManual(true);
            // The game asked for 2.5 s: the award waits 2 s.
            QCOMPARE(SuccessFunction::lastFinalAttackDelay, 2u);
            QCOMPARE(Model::getInstance().TotalIncorrect, quint32(run.wrong));
            const int before = storedStar("gpz1-01");
            ticker().advance(1900);
            QCOMPARE(storedStar("gpz1-01"), before);
            ticker().advance(150);
            QCOMPARE(storedStar("gpz1-01"), run.stored);
            QCOMPARE(SuccessFunction::lastStars, quint32(run.shown));
            // A wrong answer reported after the save changes neither result: both come from one count.
            SuccessFunction::HalkIncorrectCall(3);
            // The game's sound fades for 1 s, then the overlay fades in with the win sound.
            QVERIFY(!Coins::instance->clip()->isVisible());
            ticker().advance(1000);
            QTRY_VERIFY(Coins::instance->clip()->isVisible());
            QCOMPARE(platform::group("holder")->volume(), 0.0);
            QCOMPARE(Coins::instance->clip()->currentFrame(), 2);
            QVERIFY(platform::fakeaudio::log().filter("Wining.mp3").size() >= 1);
            QVERIFY(!BackButtonClip::takingPresses());
            ticker().advance(1950);
            QVERIFY(!BackButtonClip::takingPresses());
            QCOMPARE(litStarsOnScreen(), 0);
            ticker().advance(100);
            QVERIFY(BackButtonClip::takingPresses());
            ticker().advance(600);
            QCOMPARE(litStarsOnScreen(), run.shown);
            // Back leaves the game: overlay gone, stars unlit, counter reset, sound back.
            BackButtonClip::action();
            QCOMPARE(XLoading::LastRequest, QStringLiteral("book"));
            QVERIFY(!Coins::instance->clip()->isVisible());
            QCOMPARE(litStarsOnScreen(), 0);
            QCOMPARE(Model::getInstance().TotalIncorrect, 0u);
            ticker().advance(1100);
            QCOMPARE(platform::group("holder")->volume(), 1.0);
            ticker().setManual(false);
        }
    }

    void twoStarsLightAtTheirTimes()
    {
        Model::getInstance().TotalIncorrect = 0;
        ticker().setManual(true);
        BackButtonClip::show();
        Coins::Show(2);
        ticker().advance(2000);
        auto star = [](int i) {
            return qobject_cast<stage::Clip *>(stage::findDescendant(Coins::instance->clip(), QStringLiteral("C%1").arg(i)));
        };
        ticker().advance(80);
        QCOMPARE(star(1)->currentFrame(), 1);
        ticker().advance(40);
        QVERIFY(star(1)->currentFrame() > 1);
        QCOMPARE(star(2)->currentFrame(), 1);
        ticker().advance(200);
        QVERIFY(star(2)->currentFrame() > 1);
        ticker().advance(1000);
        QCOMPARE(star(3)->currentFrame(), 1);
        Coins::hide();
    }

    void backTapInTheMiddleOfTheStars()
    {
        playGame(0);
        ticker().setManual(true);
        ticker().advance(2000 + 1000 + 2000 + 150);   // C1 lit, C2 and C3 still to come
        QVERIFY(Coins::instance->clip()->isVisible());
        QCOMPARE(litStarsOnScreen(), 1);
        stage::Clip *b = BackButtonClip::instance ? BackButtonClip::instance->clip() : nullptr;
        QCOMPARE(b->scale(), 1.0);
        ticker().setManual(false);
        testenv::tap(b);   // a real tap on the on-screen button
        ticker().setManual(true);
        QCOMPARE(XLoading::LastRequest, QStringLiteral("book"));
        QVERIFY(!Coins::instance->clip()->isVisible());
        ticker().advance(1000);
        QCOMPARE(litStarsOnScreen(), 0);
        QCOMPARE(Model::getInstance().TotalIncorrect, 0u);
        ticker().setManual(false);
        // The next game starts clean and its overlay lights only its own stars.
        playGame(1);
        ticker().setManual(true);
        ticker().advance(2000 + 1000 + 2000 + 700);
        QCOMPARE(litStarsOnScreen(), 2);
    }

    void hideWhileHiddenChangesNothing()
    {
        QVERIFY(!Coins::instance->clip()->isVisible());
        Model::getInstance().TotalIncorrect = 5;
        stage::Tween::killTweensOf(platform::group("holder"));
        platform::group("holder")->setVolume(0.5);
        Coins::hide();
        QCOMPARE(Model::getInstance().TotalIncorrect, 5u);
        QTest::qWait(50);
        QCOMPARE(platform::group("holder")->volume(), 0.5);
        platform::group("holder")->setVolume(1);
    }

    // Hiding the shown overlay undoes the whole award by itself, whoever hides it: the wrong
    // answers are forgotten (the next game's stars are its own), the stars go out, the game's
    // sound comes back over 1 s.
    void hidingTheOverlayUndoesTheAward()
    {
        ticker().setManual(true);
        Model::getInstance().TotalIncorrect = 2;
        platform::group("holder")->setVolume(0.0);
        Coins::Show(1);
        ticker().advance(2000 + 700);
        QCOMPARE(litStarsOnScreen(), 1);
        Coins::hide();
        QVERIFY(!Coins::instance->clip()->isVisible());
        QCOMPARE(Coins::instance->clip()->currentFrame(), 1);
        QCOMPARE(litStarsOnScreen(), 0);
        QCOMPARE(Model::getInstance().TotalIncorrect, 0u);
        QCOMPARE(SuccessFunction::starsFor(Model::getInstance().TotalIncorrect), 3u);
        ticker().advance(500);
        QVERIFY(platform::group("holder")->volume() > 0.2 && platform::group("holder")->volume() < 0.8);
        ticker().advance(600);
        QCOMPARE(platform::group("holder")->volume(), 1.0);
    }

    // Leaving while the game's sound fades before the overlay (the watchdog stopping the game, or
    // the back action): no overlay comes, and the book page is heard again.
    void leavingDuringTheFadeBringsTheSoundBack()
    {
        playGame(1);
        ticker().setManual(true);
        ticker().advance(2000 + 50);   // the result is stored, the sound fading
        QCOMPARE(storedStar("gpz1-01") > 0, true);
        ticker().advance(500);
        const double midFade = platform::group("holder")->volume();
        QVERIFY2(midFade > 0.2 && midFade < 0.8, qPrintable(QString::number(midFade)));
        BackButtonClip::action();
        QCOMPARE(XLoading::LastRequest, QStringLiteral("book"));
        ticker().advance(1100);
        QCOMPARE(platform::group("holder")->volume(), 1.0);
        ticker().advance(3000);
        QVERIFY(!Coins::instance->clip()->isVisible());
        QCOMPARE(Model::getInstance().TotalIncorrect, 0u);
    }

    void closingTheOverlayShowsAReadyAdvert()
    {
        testenv::ReadyAdvert advert;
        QVERIFY(advert.ok());
        ticker().setManual(true);
        Coins::Show(3);
        ticker().advance(2000 + 700);
        QVERIFY(Coins::instance->clip()->isVisible());
        QCOMPARE(advert.shows(), 0);
        Coins::hide();
        QCOMPARE(advert.shows(), 1);
        QCOMPARE(Model::getInstance().interstitials_counter, 1u);
    }

    void aSilentWinSoundStillShowsTheStars()
    {
        // The fake backend fails the load of a missing file; the overlay goes on regardless.
        const QString moved = platform::appFolder() + "/assets/sounds/effect/Wining.mp3";
        QVERIFY(QFile::rename(moved, moved + ".away"));
        ticker().setManual(true);
        Coins::Show(3);
        ticker().advance(2000 + 700);
        QCOMPARE(litStarsOnScreen(), 3);
        Coins::hide();
        QVERIFY(QFile::rename(moved + ".away", moved));
    }
};

QTEST_MAIN(TestStarAward)
#include "tst_staraward.moc"
