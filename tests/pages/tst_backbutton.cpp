// The shared back button against the real shell: its routing rules, show/hide, and the hardware
// Back and Escape keys per platform profile.

#include "pages/mother/BackButtonClip.h"
#include "pages/pagestest.h"
#include "support/PageStage.h"
#include "platform/NativeServices.h"
#include "sharedfunction/Coins.h"
#include "sharedfunction/SuccessFunction.h"
#include "stage/Ticker.h"
#include "support/ReadyAdvert.h"
#include "support/TestEnv.h"
#include "util/project/ProjectKeyDownManager.h"
#include "utility/usefulfunction/AnimateBubble.h"

#include <QKeyEvent>

namespace {
// Records the key events that got past the app-wide handlers to the window.
class KeySpy : public QObject
{
public:
    // One full key stroke adds two entries, press then release, so an empty list means that
    // neither reached the window.
    QList<int> seen;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)
            seen << static_cast<QKeyEvent *>(e)->key();
        // False lets the event go on to the window, so the spy watches without changing what the
        // key does.
        return false;
    }
};

// sendEvent delivers at once, so a caller can check the result on its next line. Filters on the
// application run before those on the window, which is why a consumed key never reaches a KeySpy
// installed there.
void sendKey(QWindow *w, int key, bool autoRepeat = false)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
    QCoreApplication::sendEvent(w, &release);
}
} // namespace

// All tests share the one app started in initTestCase, so each sets the page names, model flags
// and button state it depends on instead of trusting what the last one left.
class TestBackButton : public QObject
{
    Q_OBJECT
    std::unique_ptr<testenv::FreshHome> m_home;
    // Declared after m_home, so it is destroyed first and the app never outlives its home.
    std::unique_ptr<AppLauncher> m_app;

    void startOn(platform::Profile p)
    {
        // The old app has to go first: assigning the new one directly would build it while the old
        // one still exists.
        m_app.reset();
        pagestest::setPlatform(p);
        m_app = std::make_unique<AppLauncher>();
        // With grade 2 saved before the start, the app opens on the main menu instead of as a
        // first start without a grade.
        QVERIFY(pagestest::start(*m_app, 2));
        QTRY_COMPARE(pagestest::currentModuleName(), QStringLiteral("main"));
        // The instance is tested before its clip is used, since the button may not exist yet when
        // the menu arrives. Later tests press it with the mouse, so the start also waits for its
        // press effect.
        QTRY_VERIFY(BackButtonClip::instance && BackButtonClip::instance->clip()->property("dorviPressEffect").toBool());
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppLauncher::initApplication();
        // Must precede startOn. With this folder a route to "book" or "bank" finds no module and
        // leaves the current page in place, so most checks below read LastRequest, while a route
        // to "main" really loads.
        pagestest::useMenuOnlyAppFolder();
        // Loopback bases keep the app's requests on this machine.
        platform::Services::setServerBasesForTest("http://127.0.0.1:1/assets/", "http://127.0.0.1:1/");
        m_home = std::make_unique<testenv::FreshHome>();
        startOn(platform::Profile::Desktop);
    }
    // Runs after each test and each data row, also when a failed check returned before the test's
    // own setManual(false), so the next one gets a running clock.
    void cleanup() { stage::Ticker::instance().setManual(false); }
    void cleanupTestCase()
    {
        m_app.reset();
        platform::Services::resetProfileForTest();
    }

    void routing_data()
    {
        // The columns from cupFromMain to phoneReturn are the model state that a route can depend
        // on besides the page name. showingAfter is false just in the rows that end on the menu.
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("cupFromMain");
        QTest::addColumn<bool>("inBookPart");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("phoneReturn");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("showingAfter");
        // rule 1
        QTest::newRow("cup from the menu counter") << "cup" << true << false << "learn" << "" << "main" << false;
        QTest::newRow("cup from the book page") << "cup" << false << false << "learn" << "" << "book" << true;
        QTest::newRow("cup wins over an open item") << "cup" << false << true << "learn" << "" << "book" << true;
        // rule 3 before 5 and 6
        QTest::newRow("lesson video of the book page") << "video" << false << true << "cartoon" << "" << "book" << true;
        // A game's page name is the address of its module, so it matches no fixed name; the open
        // item flag is what leads it to the book.
        QTest::newRow("game module") << "file:///x/gpz1-01" << false << true << "learn" << "" << "book" << true;
        // rule 4
        QTest::newRow("lottery") << "lottery" << false << false << "learn" << "" << "bank" << true;
        QTest::newRow("film_animation") << "film_animation" << false << false << "learn" << "" << "bank" << true;
        // rule 5
        QTest::newRow("film bought (cartoon)") << "video" << false << false << "cartoon" << "" << "film_animation" << true;
        QTest::newRow("film bought (magic)") << "video" << false << false << "magic" << "" << "film_animation" << true;
        // rule 6
        QTest::newRow("tilmaro video") << "video" << false << false << "tilmaro" << "" << "tilmaro" << true;
        // Outside the book, a video returns to the page named by its unit: "secret_mus" leads to
        // "secret_mus". The cartoon and magic units above are the exceptions and share
        // film_animation.
        QTest::newRow("secret_mus video") << "video" << false << false << "secret_mus" << "" << "secret_mus" << true;
        // rule 7, and its empty return page
        QTest::newRow("phone from the bank") << "phone" << false << false << "learn" << "bank" << "bank" << true;
        QTest::newRow("phone with no return page") << "phone" << false << false << "learn" << "" << "setting" << true;
        // rule 8
        QTest::newRow("book") << "book" << false << false << "learn" << "" << "main" << false;
        QTest::newRow("bank") << "bank" << false << false << "learn" << "" << "main" << false;
        QTest::newRow("setting") << "setting" << false << false << "learn" << "" << "main" << false;
        QTest::newRow("worksheet builder") << "examplebuilder3" << false << false << "learn" << "" << "main" << false;
    }
    void routing()
    {
        QFETCH(QString, page);
        QFETCH(bool, cupFromMain);
        QFETCH(bool, inBookPart);
        QFETCH(QString, unit);
        QFETCH(QString, phoneReturn);
        QFETCH(QString, expected);
        QFETCH(bool, showingAfter);
        // The starting values differ from what a reset leaves (lesson "4" against "1", 2 mistakes
        // against 0, 30 frames against 60), so a reset that did not happen shows up, and so does
        // one that should not have.
        Model &m = Model::getInstance();
        m.Section = 2;
        m.Spider_book_name = "science";
        m.tilmaroIndex = 2;
        m.MainContentPrevPage = "section2";
        m.ClickOnCupIconFromMainPage = cupFromMain;
        m.Spider_enter_book_part = inBookPart;
        m.Spider_unit_name = unit;
        m.Spider_lesson_id = "4";
        m.Spider_file_name = "gpz1-01";
        m.Prev_item_Click_Main = "cell_3";
        m.Anim_Lesson_Item = true;
        m.TotalIncorrect = 2;
        m.Prev_page_lotteryOrBuyOrChangePhoneNumber = phoneReturn;
        stage::Ticker::instance().setFrameRate(30);
        // Only the names are set and nothing is loaded, so a row can start from a page whose
        // module is not in the test folder.
        XLoading::CurrentPage = XLoading::LastRequest = page;
        // Shown first, so that showing == false afterwards can only come from the press.
        BackButtonClip::show();
        // Where the button says a press leads is where the press goes.
        QCOMPARE(BackButtonClip::routeFor(page), expected);

        // routeFor has to be asked before this, because the press uses up the state it reads. For
        // the cup from the menu it gives "main", but the press clears that flag, and the same
        // question would then lead to "book".
        BackButtonClip::action();

        QCOMPARE(XLoading::LastRequest, expected);
        QCOMPARE(BackButtonClip::showing, showingAfter);
        // What no rule touches.
        QCOMPARE(m.Spider_book_name, QStringLiteral("science"));
        QCOMPARE(m.Section, 2u);
        QCOMPARE(m.tilmaroIndex, 2u);
        QCOMPARE(m.MainContentPrevPage, QStringLiteral("section2"));
        if (page == "cup")
            QCOMPARE(m.ClickOnCupIconFromMainPage, false);
        // Leaving an open item closes it: the flag, the mistakes and the item's frame rate go
        // back. The cup is left out because its own rule comes first.
        if (inBookPart && page != "cup") {
            QCOMPARE(m.Spider_enter_book_part, false);
            QCOMPARE(m.Anim_Lesson_Item, false);
            QCOMPARE(m.TotalIncorrect, 0u);
            QCOMPARE(stage::Ticker::instance().frameRate(), 60);
        }
        if (page == "video" && !inBookPart) {
            QCOMPARE(m.Spider_lesson_id, QStringLiteral("1"));
            QCOMPARE(m.Anim_Lesson_Item, false);
        }
        // The return page serves one press; left in place, it would send a later visit from the
        // settings to the bank.
        if (page == "phone")
            QVERIFY(m.Prev_page_lotteryOrBuyOrChangePhoneNumber.isEmpty());
        // A return to the menu resets the lesson choice, and here Anim_Lesson_Item ends true,
        // where leaving a video or an open item ends with false. The cup also reaches the menu,
        // but by its own rule.
        if (expected == "main" && page != "cup") {
            QCOMPARE(m.Spider_lesson_id, QStringLiteral("1"));
            QCOMPARE(m.Spider_file_name, QString());
            QCOMPARE(m.Spider_unit_name, QStringLiteral("learn"));
            QCOMPARE(m.Anim_Lesson_Item, true);
            QCOMPARE(m.Prev_item_Click_Main, QString());
        }
        // Rows that leave no open item still have the 30 set above.
        stage::Ticker::instance().setFrameRate(60);
    }

    void backToTheMenuShowsTheRunsFirstAdvertOnly()
    {
        testenv::ReadyAdvert advert;
        QVERIFY(advert.ok());
        XLoading::CurrentPage = "book";
        BackButtonClip::show();
        BackButtonClip::action();
        QCOMPARE(XLoading::CurrentPage, QStringLiteral("main"));
        QCOMPARE(advert.shows(), 1);
        QCOMPARE(Model::getInstance().interstitials_counter, 1u);
        // Another advert ready: once one was shown in this run, leaving to the menu shows none.
        ProjectAdverts::advertIsReady = true;
        // The advert is ready again and the route is again to the menu, so the counts staying at 1
        // come from the limit per run, not from a lack of adverts.
        XLoading::CurrentPage = "bank";
        BackButtonClip::show();
        BackButtonClip::action();
        QCOMPARE(XLoading::CurrentPage, QStringLiteral("main"));
        QCOMPARE(advert.shows(), 1);
        QCOMPARE(Model::getInstance().interstitials_counter, 1u);
    }

    void onMainBackOnlyBouncesTheExitButton()
    {
        XLoading::loadMovie("main");
        QTRY_COMPARE(pagestest::currentModuleName(), QStringLiteral("main"));
        QQuickItem *exit = Model::getInstance().exit_mc;
        QVERIFY(exit);
        BackButtonClip::action();
        QCOMPARE(XLoading::LastRequest, QStringLiteral("main"));
        QVERIFY(AnimateBubble::isRunning());
        QCOMPARE(AnimateBubble::runningTarget(), exit);
        // Stopped so that a later check of isRunning cannot be met by this bounce.
        AnimateBubble::stop();
    }

    void showTwiceDoesNotGiveBackPresses()
    {
        // hide() takes presses away and a show() from hidden gives them back. A show() of a button
        // already showing must leave them as they are, or a load after a game's end would reopen
        // the button too early.
        BackButtonClip::hide();
        BackButtonClip::show();
        BackButtonClip::setTakingPresses(false);   // a game just finished
        BackButtonClip::show();                    // the next load of the same run
        QVERIFY(!BackButtonClip::takingPresses());
        BackButtonClip::hide();
        QVERIFY(!BackButtonClip::showing);
        QVERIFY(!BackButtonClip::takingPresses());
    }

    void hideThenShowGrowsAgainAfterTheDelay()
    {
        stage::Clip *b = BackButtonClip::instance ? BackButtonClip::instance->clip() : nullptr;
        // From here time moves only through advance(), so the scales below are exact moments and
        // do not depend on the machine's speed.
        stage::Ticker::instance().setManual(true);
        BackButtonClip::hide();
        stage::Ticker::instance().advance(600);
        QCOMPARE(b->scale(), 0.0);
        BackButtonClip::show();
        QVERIFY(b->isVisible());
        // Counted from show(): at 280 ms the button is visible but still at scale 0, at 580 ms it
        // is between 0.5 and 1, and at 880 ms it is full size.
        stage::Ticker::instance().advance(280);
        QCOMPARE(b->scale(), 0.0);
        stage::Ticker::instance().advance(300);
        QVERIFY(b->scale() > 0.5 && b->scale() < 1.0);
        stage::Ticker::instance().advance(300);
        QCOMPARE(b->scale(), 1.0);
        stage::Ticker::instance().setManual(false);
    }

    void aPressThatHidesTheButtonLeavesNoDarkLookBehind()
    {
        // Back to the menu hides the button while its press look is still fading back.
        XLoading::CurrentPage = XLoading::LastRequest = "bank";
        BackButtonClip::hide();
        BackButtonClip::show();
        stage::Clip *b = BackButtonClip::instance ? BackButtonClip::instance->clip() : nullptr;
        // Waits on the running clock; with the manual one switched on first, the button would
        // never grow.
        QTRY_COMPARE(b->scale(), 1.0);
        stage::Ticker::instance().setManual(true);
        const QPoint centre = testenv::tapPoint(b).toPoint();
        QTest::mousePress(m_app->view(), Qt::LeftButton, {}, centre);
        // Long enough for the press look to set in; the release then routes and hides the button
        // while that look is still on it.
        stage::Ticker::instance().advance(200);
        QTest::mouseRelease(m_app->view(), Qt::LeftButton, {}, centre);
        QCOMPARE(XLoading::LastRequest, QStringLiteral("main"));
        QVERIFY(!BackButtonClip::showing);
        stage::Ticker::instance().advance(600);
        BackButtonClip::show();
        // Past the delay and the growth, so a scale or brightness still off now would be a lasting
        // leftover.
        stage::Ticker::instance().advance(1000);
        QCOMPARE(b->scale(), 1.0);
        QCOMPARE(b->brightness(), 0.0);
        stage::Ticker::instance().setManual(false);
    }

    void aPressOnTheButtonRoutes()
    {
        XLoading::CurrentPage = XLoading::LastRequest = "bank";
        BackButtonClip::hide();
        BackButtonClip::show();
        stage::Clip *b = BackButtonClip::instance ? BackButtonClip::instance->clip() : nullptr;
        QTRY_COMPARE(b->scale(), 1.0);
        testenv::tap(b);
        QCOMPARE(XLoading::LastRequest, QStringLiteral("main"));
        // Hidden, it takes no presses: a click there reaches nothing.
        XLoading::CurrentPage = XLoading::LastRequest = "bank";
        BackButtonClip::hide();
        QTRY_COMPARE(b->scale(), 0.0);
        // At scale 0 a click would miss anyway. At full size, the press can only be stopped
        // because the hidden button takes none.
        b->setScale(1);   // even where it would be drawn
        testenv::pressAndRelease(b);
        QCOMPARE(XLoading::LastRequest, QStringLiteral("bank"));
    }

    void keys_data()
    {
        QTest::addColumn<int>("profile");
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");   // page afterwards; "bounce" for the exit button
        // Consumed is separate from acting: on section and splash the key changes nothing, yet it
        // must not reach the window.
        QTest::addColumn<bool>("consumed");
        const int desktop = int(platform::Profile::Desktop), android = int(platform::Profile::Android);
        QTest::newRow("desktop Escape on book") << desktop << "book" << int(Qt::Key_Escape) << "main" << true;
        QTest::newRow("desktop Back on bank") << desktop << "bank" << int(Qt::Key_Back) << "main" << true;
        QTest::newRow("desktop Escape on main") << desktop << "main" << int(Qt::Key_Escape) << "bounce" << true;
        QTest::newRow("desktop Escape on video") << desktop << "video" << int(Qt::Key_Escape) << "song" << true;
        QTest::newRow("desktop Escape on section is ignored") << desktop << "section" << int(Qt::Key_Escape) << "section" << true;
        QTest::newRow("desktop Escape on splash is ignored") << desktop << "splash" << int(Qt::Key_Escape) << "splash" << true;
        QTest::newRow("desktop other key passes") << desktop << "book" << int(Qt::Key_A) << "book" << false;
        QTest::newRow("desktop Enter passes") << desktop << "book" << int(Qt::Key_Return) << "book" << false;
        // The same key on "bank" under the desktop profile leads to the menu; under Android the
        // page stays and the key is still consumed.
        QTest::newRow("android Back on book does nothing") << android << "book" << int(Qt::Key_Back) << "book" << true;
        QTest::newRow("android Back on main") << android << "main" << int(Qt::Key_Back) << "bounce" << true;
        QTest::newRow("android Back on video") << android << "video" << int(Qt::Key_Back) << "song" << true;
        QTest::newRow("android Escape on setting") << android << "setting" << int(Qt::Key_Escape) << "setting" << true;
        QTest::newRow("android other key passes") << android << "book" << int(Qt::Key_B) << "book" << false;
    }
    void keys()
    {
        QFETCH(int, profile);
        QFETCH(QString, page);
        QFETCH(int, key);
        QFETCH(QString, expected);
        QFETCH(bool, consumed);
        // The profile changes under the running app, so the key handler has to follow it without a
        // restart.
        pagestest::setPlatform(platform::Profile(profile));
        QVERIFY(ProjectKeyDownManager::isInstalled());
        AnimateBubble::stop();
        // With no item open, the unit decides where a video returns, hence "song" in the video
        // rows. An open item would lead to the book instead.
        Model::getInstance().Spider_enter_book_part = false;
        Model::getInstance().Spider_unit_name = "song";
        XLoading::CurrentPage = XLoading::LastRequest = page;
        // The keys must work with the button hidden, as it is on the main menu.
        BackButtonClip::hide();
        KeySpy spy;
        m_app->view()->installEventFilter(&spy);
        sendKey(m_app->view(), key);
        // Taken off before the checks, as a failed one returns from the test.
        m_app->view()->removeEventFilter(&spy);
        if (expected == "bounce") {
            QVERIFY(AnimateBubble::isRunning());
            QCOMPARE(XLoading::LastRequest, page);
        } else {
            QCOMPARE(XLoading::LastRequest, expected);
        }
        // Press and release both stop at the handler, or both pass.
        QCOMPARE(spy.seen.isEmpty(), consumed);
        // Two equal entries, the press and the release, show that the handler did not swallow just
        // one half.
        if (!consumed)
            QCOMPARE(spy.seen, QList<int>({key, key}));
        AnimateBubble::stop();
        pagestest::setPlatform(platform::Profile::Desktop);
    }

    void heldEscapeActsOnce()
    {
        XLoading::CurrentPage = XLoading::LastRequest = "video";
        Model::getInstance().Spider_enter_book_part = false;
        Model::getInstance().Spider_unit_name = "song";
        // The repeat must be ignored, or one long press would leave the video and then act again
        // on the page it led to.
        sendKey(m_app->view(), Qt::Key_Escape, true);   // a repeat of a press that started elsewhere
        QCOMPARE(XLoading::LastRequest, QStringLiteral("video"));
        sendKey(m_app->view(), Qt::Key_Escape);
        QCOMPARE(XLoading::LastRequest, QStringLiteral("song"));
    }

    void escapeWaitsWhileTheStarsArePending()
    {
        // From a game's end until its stars light, the button takes no presses, and neither
        // does Escape: the award must not run later over the book page.
        Model &m = Model::getInstance();
        XLoading::CurrentPage = XLoading::LastRequest = "file:///x/gpz1-01";
        m.Spider_enter_book_part = true;
        BackButtonClip::hide();
        BackButtonClip::show();
        BackButtonClip::setTakingPresses(false);
        sendKey(m_app->view(), Qt::Key_Escape);
        QCOMPARE(XLoading::LastRequest, QStringLiteral("file:///x/gpz1-01"));
        // The item is still open, so the refused key changed no state and the next Escape can take
        // the same route.
        QVERIFY(m.Spider_enter_book_part);
        BackButtonClip::setTakingPresses(true);
        sendKey(m_app->view(), Qt::Key_Escape);
        QCOMPARE(XLoading::LastRequest, QStringLiteral("book"));
    }

    void leavingAnItemDropsItsPendingAward()
    {
        Model &m = Model::getInstance();
        XLoading::CurrentPage = XLoading::LastRequest = "file:///x/gpz1-01";
        m.Spider_enter_book_part = true;
        m.TotalIncorrect = 0;
        // The count is static and keeps growing over the run, so only its difference is compared.
        const int before = SuccessFunction::finalAttackCount;
        // The clock stops before the award is started, so it cannot fire before action() drops it.
        stage::Ticker::instance().setManual(true);
        SuccessFunction::FinalAttack(0);
        QCOMPARE(SuccessFunction::finalAttackCount, before + 1);
        QVERIFY(SuccessFunction::isPending());
        // Leaving by the button must cancel the award itself; hiding the page would not stop a
        // timer on the stage's clock.
        BackButtonClip::action();
        QVERIFY(!SuccessFunction::isPending());
        // Past the whole award on the stage's clock: the fade and the overlay's fade-in.
        stage::Ticker::instance().advance(1000 + 2000 + 700);
        QVERIFY(!Coins::instance->clip()->isVisible());
        // Still on frame 1, so the overlay was not even started, beyond not being visible.
        QCOMPARE(Coins::instance->clip()->currentFrame(), 1);
    }
};

QTEST_MAIN(TestBackButton)
#include "tst_backbutton.moc"
