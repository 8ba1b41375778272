// What the child sees when a game misbehaves, in the real shell with the back button pressed
// through the window: a game that is killed (after its finish, or while it is being made) leaves
// a toast, the page it belongs to and a back button that takes presses; a game that finishes
// again and again gets one award, and the button is locked for at most 10 s after its first
// finish. The game is a stand-in child (support/FakeGameChild.h) that does exactly what a row says.

#include "pages/mother/BackButtonClip.h"
#include "pages/pagestest.h"
#include "sharedfunction/Coins.h"
#include "sharedfunction/SuccessFunction.h"
#include "stage/GameProcess.h"
#include "stage/Ticker.h"
#include "support/FakeGameChild.h"
#include "support/PageStage.h"
#include "support/TestEnv.h"

#include <QTemporaryDir>

namespace {
const QString STOPPED = QStringLiteral("این بازی درست کار نکرد و بسته شد.");

// Whether a visible item below root shows the text.
bool showsText(QQuickItem *root, const QString &text)
{
    if (!root->isVisible())
        return false;
    if (root->property("text").toString().contains(text))
        return true;
    const auto children = root->childItems();
    return std::any_of(children.begin(), children.end(), [&](QQuickItem *c) { return showsText(c, text); });
}
} // namespace

class TestGameStop : public QObject
{
    Q_OBJECT
    std::unique_ptr<testenv::FreshHome> m_home;
    std::unique_ptr<AppLauncher> m_app;
    QTemporaryDir m_games;
    int m_count = 0;

    QQuickWindow *window() const { return m_app->view(); }

    // A stand-in game doing script, opened as the book page opens a game.
    void open(const QString &script)
    {
        const QString dir = m_games.path() + QStringLiteral("/books/mathematics1/lesson1/");
        QDir().mkpath(dir);
        const QString base = dir + QStringLiteral("gfak-%1").arg(++m_count, 2, 10, QLatin1Char('0'));
        QFile f(base + Model::MODULE_EXTENSION);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(script.toUtf8());
        f.close();
        Model &m = Model::getInstance();
        m.Spider_book_name = QStringLiteral("mathematics");
        m.Spider_lesson_id = QStringLiteral("1");
        m.Spider_file_name = QFileInfo(base).fileName();
        m.Spider_enter_book_part = true;
        XLoading::loadMovie(QUrl::fromLocalFile(base).toString());
    }

    void pressBackTo(const QString &page)
    {
        QTRY_VERIFY(BackButtonClip::instance && BackButtonClip::instance->clip()->isVisible());
        QTRY_VERIFY(BackButtonClip::instance->clip()->scale() > 0.99);
        const QString from = XLoading::CurrentPage;
        testenv::tap(BackButtonClip::instance->clip());
        QTRY_COMPARE(XLoading::CurrentPage, page);
        QVERIFY(from != page);
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppLauncher::initApplication();
        fakegame::useFakeChild();
        pagestest::setPlatform(platform::Profile::Desktop);
        m_home = std::make_unique<testenv::FreshHome>();
        m_app = std::make_unique<AppLauncher>();
        QVERIFY(pagestest::start(*m_app, 1));
        QTRY_COMPARE(pagestest::currentModuleName(), QStringLiteral("main"));
    }
    void init()
    {
        stage::Ticker::instance().setManual(false);
        // A toast of the row before has gone.
        QTRY_VERIFY_WITH_TIMEOUT(!showsText(window()->contentItem(), STOPPED), 5000);
        if (pagestest::currentModuleName() != QLatin1String("main")) {
            XLoading::loadMovie(QStringLiteral("main"));
            QTRY_COMPARE(pagestest::currentModuleName(), QStringLiteral("main"));
        }
        Coins::hide();
        SuccessFunction::cancelPending();
        Model::getInstance().TotalIncorrect = 0;
        SuccessFunction::finalAttackCount = 0;
    }
    void cleanupTestCase()
    {
        stage::Ticker::instance().setManual(false);
        platform::AppState::renew<XLoading::State>();
        m_app.reset();
    }

    void aGameKilledAfterItsFinishLeavesABackButtonThatWorks()
    {
        // The finish locks the button; then the game hangs and is killed before its award.
        open(QStringLiteral("finish 10\nloaded\nframe 336699\nhang"));
        QTRY_VERIFY_WITH_TIMEOUT(showsText(window()->contentItem(), STOPPED), 5000);
        QTRY_COMPARE(pagestest::currentModuleName(), QStringLiteral("book"));
        QCOMPARE(XLoading::CurrentPage, QStringLiteral("book"));
        QVERIFY(!SuccessFunction::isPending());
        QVERIFY(BackButtonClip::takingPresses());
        pressBackTo(QStringLiteral("main"));
    }

    void aGameKilledWhileItIsMadeLeavesThePageItWasOpenedOn()
    {
        XLoading::loadMovie(QStringLiteral("book"));
        QTRY_COMPARE(pagestest::currentModuleName(), QStringLiteral("book"));
        open(QStringLiteral("crash"));
        QTRY_VERIFY_WITH_TIMEOUT(showsText(window()->contentItem(), STOPPED), 5000);
        QTRY_VERIFY(!XLoading::hasPendingLoad());
        QCOMPARE(pagestest::currentModuleName(), QStringLiteral("book"));
        QCOMPARE(XLoading::CurrentPage, QStringLiteral("book"));
        QVERIFY(BackButtonClip::takingPresses());
        // The next game finds a process ready again.
        QTRY_VERIFY_WITH_TIMEOUT(stage::GameProcess::spare() && stage::GameProcess::spare()->state() == stage::GameProcess::State::Ready, 5000);
        // Back from the book page it stayed on: the lesson item was never open.
        Model::getInstance().Spider_enter_book_part = false;
        pressBackTo(QStringLiteral("main"));
    }

    void finishesAfterTheFirstAreIgnoredAndTheLockEndsWithin10s()
    {
        open(QStringLiteral("loaded\nframe 336699\nlater 400 finish 10\nlater 700 finish 10\nlater 1000 finish 10"));
        QTRY_VERIFY(XLoading::currentModule() && XLoading::currentModule()->isGame());
        // Before the finish: the award's clock and the lock's are the test's from then on.
        stage::Ticker::instance().setManual(true);
        QTRY_COMPARE(SuccessFunction::finalAttackCount, 1);
        QVERIFY(!BackButtonClip::takingPresses());
        // Its later finishes neither start the award again nor lock the button anew.
        QTest::qWait(900);
        QCOMPARE(SuccessFunction::finalAttackCount, 1);
        stage::Ticker::instance().advance(9900);
        QVERIFY(!BackButtonClip::takingPresses());
        stage::Ticker::instance().advance(200);
        QVERIFY(BackButtonClip::takingPresses());
        stage::Ticker::instance().setManual(false);
        pressBackTo(QStringLiteral("book"));
        QTRY_COMPARE(pagestest::currentModuleName(), QStringLiteral("book"));
    }

    void repeatedFinishesFromTheChildGiveOneAward()
    {
        // Raised while it was made and after: the first counts.
        open(QStringLiteral("finish 0.5\nloaded\nframe 336699\nfinish 3\nfinish 9"));
        QTRY_COMPARE(SuccessFunction::finalAttackCount, 1);
        QTest::qWait(300);
        QCOMPARE(SuccessFunction::finalAttackCount, 1);
        QCOMPARE(SuccessFunction::lastFinalAttackDelay, 0u);
    }
};

FAKE_GAME_CHILD_MAIN(TestGameStop)
#include "tst_gamestop.moc"
