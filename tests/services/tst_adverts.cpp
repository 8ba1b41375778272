// The advert policy over the scripted ad network, and its location check against the development
// user-management server on 127.0.0.1.

#include "model/Model.h"
#include "platform/AppState.h"
#include "platform/NativeServices.h"
#include "platform/Platform.h"
#include "platform/StandIns.h"
#include "stage/Ticker.h"
#include "support/TestEnv.h"
#include "util/project/FireBaseManager.h"
#include "util/project/ProjectAdverts.h"
#include "utility/admobutils/AdMobManager.h"
#include "utility/admobutils/AdNetwork.h"
#include "utility/admobutils/StandInAdNetwork.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"
#include "utility/usefulfunction/network/DataLoader.h"
#include "utility/usefulfunction/network/PostAndGetData.h"
#include "UserServerScript.h"

#include <QQuickItem>
#include <QtTest>

using services_test::UserServerScript;

// Each test starts with a new ad network, a new shell and a reset server. Advert delays run on the
// manual ticker, while ad and server answers arrive through the real event loop, hence the mix of
// advance() and QTRY checks.
class TestAdverts : public QObject
{
    Q_OBJECT
    std::unique_ptr<testenv::DevServer> m_users;
    std::unique_ptr<UserServerScript> m_script;
    std::unique_ptr<QQuickItem> m_shell;
    // Not owned: init() hands the object over to platform::Services and keeps this pointer for
    // looking at its log.
    StandInAdNetwork *m_ads = nullptr;

    void setPlatform(platform::Profile p)
    {
        platform::Services::setProfileForTest(p);
        platform::Services::installAllStandIns();
    }

    // Counts the loads asked for, whether or not they succeed, by the prefix of the network's log
    // lines.
    int loads() const
    {
        int n = 0;
        for (const QString &line : m_ads->log)
            n += line.startsWith(QLatin1String("load interstitial")) ? 1 : 0;
        return n;
    }

    // Runs the 1.5 s of a requested load, and lets the network answer.
    void passLoadDelay()
    {
        // No real time passes here: the ticker jumps the full delay, then one round of event
        // processing delivers what is already queued.
        stage::Ticker::instance().advance(1500);
        QCoreApplication::processEvents();
    }

    // The location request of the last failed load has been answered (or has failed).
    bool locationAnswered()
    {
        DataLoader *l = PostAndGetData::loader(ProjectAdverts::LOCATION_LOADER);
        // A loader that does not exist yet counts as unanswered, so QTRY_VERIFY keeps polling
        // instead of dereferencing null.
        return l && l->isFinished();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_users = std::make_unique<testenv::DevServer>(testenv::DevServer::User);
        QVERIFY2(m_users->ok(), qPrintable(m_users->log()));
        m_script = std::make_unique<UserServerScript>(*m_users);
        platform::Services::setServerBasesForTest(QStringLiteral("http://127.0.0.1:1/assets/"), m_users->base().toString());
        // From here on ticker time moves only through advance(), which makes the 1.5 s delay
        // exact.
        stage::Ticker::instance().setManual(true);
    }

    void init()
    {
        // Clears what the previous test left on the server; the tests compare exact request
        // counts, which leftovers would raise.
        QVERIFY(m_script->reset());
        platform::AppState::renew();
        auto network = std::make_unique<StandInAdNetwork>();
        // Must be taken before the move below, which leaves the unique_ptr empty.
        m_ads = network.get();
        platform::Services::setBackendForTest<AdNetwork>(std::move(network));
        m_shell = std::make_unique<QQuickItem>();
        setPlatform(platform::Profile::Android);
    }

    // Also runs after a failed test, so a forceDisable or ready flag set there does not reach the
    // next one. ProjectAdverts gives up its state while the shell it was started with still
    // exists; AdMobManager's state follows once the shell is gone.
    void cleanup()
    {
        platform::AppState::renew<ProjectAdverts::State>();
        m_shell.reset();
        platform::AppState::renew<AdMobManager::State>();
        platform::Services::resetProfileForTest();
    }

    void desktopAndWebSwitchAdvertsOffAtOnce_data()
    {
        QTest::addColumn<int>("profile");
        QTest::newRow("desktop") << int(platform::Profile::Desktop);
        QTest::newRow("web") << int(platform::Profile::Web);
    }
    void desktopAndWebSwitchAdvertsOffAtOnce()
    {
        QFETCH(int, profile);
        setPlatform(platform::Profile(profile));
        ProjectAdverts::initAdmob(m_shell.get());
        QVERIFY(AdMobManager::forceDisable);
        // On Android the same call leaves this at 1.
        QCOMPARE(Model::getInstance().adverts_total_show_counter, 0u);
        ProjectAdverts::checkAndLoadAds();
        ProjectAdverts::advertIsReady = true;   // even a stray ready flag shows nothing
        ProjectAdverts::showAdsPlease();
        // Lets any load that was wrongly scheduled come due, otherwise the zero below would prove
        // nothing.
        passLoadDelay();
        QCOMPARE(loads(), 0);
        QVERIFY(m_ads->shows.isEmpty());
        QVERIFY(!ProjectAdverts::playOnceAtime);
        QCOMPARE(Model::getInstance().interstitials_counter, 0u);
    }

    void iosNeverLoads()
    {
        setPlatform(platform::Profile::Ios);
        ProjectAdverts::initAdmob(m_shell.get());
        // Unlike desktop, adverts are not switched off here; loads have to stay away even though
        // the flag is clear.
        QVERIFY(!AdMobManager::forceDisable);
        passLoadDelay();
        ProjectAdverts::checkAndLoadAds();
        passLoadDelay();
        QTest::qWait(50);
        QCOMPARE(loads(), 0);
        QVERIFY(!ProjectAdverts::advertIsReady);
        ProjectAdverts::showAdsPlease();
        QVERIFY(m_ads->shows.isEmpty());
    }

    // Walks one run through its cap of 1. The first advert taken brings interstitials_counter to
    // 1, which is within the cap, so it is shown. The second brings it to 2, which is past the
    // cap, so it is dropped and forceDisable is set.
    void oneInterstitialPerRunThenOff()
    {
        ProjectAdverts::initAdmob(m_shell.get());
        Model &m = Model::getInstance();
        QCOMPARE(m.adverts_total_show_counter, 1u);
        QVERIFY(AdMobManager::setChildrenTagToLoadAdver);
        QCOMPARE(AdMobManager::admobAppId, Constants::ADMOB_APP_ID_ANDROID);

        // The start-up's load waits 1.5 s.
        stage::Ticker::instance().advance(1400);
        QCOMPARE(loads(), 0);
        stage::Ticker::instance().advance(100);
        // 1400 + 100 ms reaches the delay exactly, so the load goes out on this step and not
        // before.
        QCOMPARE(loads(), 1);
        // Guards the dereference on the next line against an empty list or a null last entry.
        QVERIFY(!m_ads->units.isEmpty() && m_ads->units.last());
        QCOMPARE(m_ads->units.last()->spec().unitId, Constants::BANNER_I_ID_ANDROID);
        QVERIFY(m_ads->childDirected && m_ads->underAgeOfConsent);
        QTRY_VERIFY(ProjectAdverts::advertIsReady);

        // A game opened while one is ready asks for nothing.
        ProjectAdverts::checkAndLoadAds();
        passLoadDelay();
        QCOMPARE(loads(), 1);

        // Leaving the overlay shows it: counter 1, the back button's flag set.
        ProjectAdverts::showAdsPlease();
        QCOMPARE(m_ads->shows.size(), 1);
        QVERIFY(ProjectAdverts::playOnceAtime);
        QVERIFY(!ProjectAdverts::advertIsReady);
        QCOMPARE(m.interstitials_counter, 1u);
        // Reaching the cap is not enough to switch adverts off; only going past it does.
        QVERIFY(!AdMobManager::forceDisable);

        // Nothing ready: the next leave does nothing, and never asks for a load.
        ProjectAdverts::showAdsPlease();
        passLoadDelay();
        QCOMPARE(m.interstitials_counter, 1u);
        QCOMPARE(loads(), 1);

        // The next game loads a second one; taking it goes past the cap: not shown, adverts off.
        ProjectAdverts::checkAndLoadAds();
        passLoadDelay();
        QCOMPARE(loads(), 2);
        QTRY_VERIFY(ProjectAdverts::advertIsReady);
        ProjectAdverts::showAdsPlease();
        QCOMPARE(m_ads->shows.size(), 1);
        // Counts adverts taken, not adverts shown: it moves to 2 while the list of shows stays at
        // one.
        QCOMPARE(m.interstitials_counter, 2u);
        QVERIFY(AdMobManager::forceDisable);

        // Off for the rest of the run.
        ProjectAdverts::checkAndLoadAds();
        passLoadDelay();
        QCOMPARE(loads(), 2);
    }

    // The flag flips at 700 ms, and the clock then runs on to 2200 ms, well past the due time. The
    // load is therefore stopped by the flag, not by a lack of time.
    void switchOffDuringTheDelayStopsTheLoad()
    {
        ProjectAdverts::initAdmob(m_shell.get());
        stage::Ticker::instance().advance(700);
        AdMobManager::forceDisable = true;
        passLoadDelay();
        QCOMPARE(loads(), 0);
    }

    void theShellTakesItsPendingLoadsWithIt()
    {
        ProjectAdverts::initAdmob(m_shell.get());
        m_shell.reset();
        passLoadDelay();
        QCOMPARE(loads(), 0);
    }

    // The rows fix how an answer is read: numbers of 1 or more switch adverts off, so 2.5 does and
    // 0.5 does not. Text that is no number leaves them on, and whitespace around the number is
    // ignored.
    void locationAnswerSwitchesAdverts_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("off");
        QTest::newRow("1") << "1" << false << true;
        QTest::newRow("0") << "0" << false << false;
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("abc") << "abc" << false << false;
        QTest::newRow("2.5") << "2.5" << false << true;
        QTest::newRow("0.5") << "0.5" << false << false;
        QTest::newRow(" 1 with a newline") << " 1\n" << false << true;
        // The scripted "1" would switch adverts off if it arrived, so adverts staying on shows
        // that a failed connection is not taken as a yes.
        QTest::newRow("refused connection") << "1" << true << false;
    }
    void locationAnswerSwitchesAdverts()
    {
        QFETCH(QString, reply);
        QFETCH(bool, refused);
        QFETCH(bool, off);
        QVERIFY(m_script->script(QStringLiteral("location"), reply));
        // Kept so that the refused row can put the server's address back; initTestCase() sets it
        // only once for all tests.
        const QString base = Model::USER_SERVER_BASE;
        if (refused)
            platform::Services::setServerBasesForTest(QStringLiteral("http://127.0.0.1:1/assets/"), QStringLiteral("http://127.0.0.1:1/"));
        // The location is asked after a failed load, so this one has to fail.
        m_ads->nextLoads = {false};
        ProjectAdverts::initAdmob(m_shell.get());
        passLoadDelay();
        QCOMPARE(loads(), 1);
        // Needed before checking the flag: rows expecting false would otherwise pass before any
        // answer had come in.
        QTRY_VERIFY(locationAnswered());
        QCOMPARE(AdMobManager::forceDisable, off);
        QVERIFY(!ProjectAdverts::advertIsReady);
        platform::Services::setServerBasesForTest(QStringLiteral("http://127.0.0.1:1/assets/"), base);
        // In the refused row the request went to another port, so the server has nothing recorded.
        if (!refused) {
            const auto seen = m_script->requests(QStringLiteral("check_location.php"));
            QCOMPARE(seen.size(), 1);
            QVERIFY(seen.first().fields.isEmpty());
        }
        // Off means off: a later game loads nothing; on means the next game asks again.
        ProjectAdverts::checkAndLoadAds();
        passLoadDelay();
        // The first load is already counted: the total stays 1 when adverts are off and becomes 2
        // when the new game asks again.
        QCOMPARE(loads(), off ? 1 : 2);
    }

    void everyFailedLoadAsksTheLocation()
    {
        QVERIFY(m_script->script(QStringLiteral("location"), QStringLiteral("0")));
        m_ads->loadSucceeds = false;
        ProjectAdverts::initAdmob(m_shell.get());
        passLoadDelay();
        QTRY_VERIFY(locationAnswered());
        ProjectAdverts::checkAndLoadAds();
        passLoadDelay();
        // Counted at the server, because a finished loader alone does not tell the first request
        // from the second. Each poll fetches the list afresh.
        QTRY_COMPARE(m_script->requests(QStringLiteral("check_location.php")).size(), 2);
        QVERIFY(!AdMobManager::forceDisable);

        // Once adverts are off, a failed load asks nothing.
        AdMobManager::forceDisable = true;
        ProjectAdverts::checkAndLoadAds();
        passLoadDelay();
        // Real time, so that a request sent by mistake could reach the server before the count is
        // compared.
        QTest::qWait(100);
        QCOMPARE(m_script->requests(QStringLiteral("check_location.php")).size(), 2);
    }

    // With listeners registered twice, the single failed load would send two location requests;
    // both counts must stay at 1.
    void aSecondStartInOneProcessDoesNotDoubleTheListeners()
    {
        QVERIFY(m_script->script(QStringLiteral("location"), QStringLiteral("0")));
        m_ads->loadSucceeds = false;
        ProjectAdverts::initAdmob(m_shell.get());
        ProjectAdverts::initAdmob(m_shell.get());
        passLoadDelay();
        QCOMPARE(loads(), 1);
        QTRY_VERIFY(locationAnswered());
        QTest::qWait(100);
        QCOMPARE(m_script->requests(QStringLiteral("check_location.php")).size(), 1);
    }

    void analyticsStaysSilentUntilInit()
    {
        platform::Services::installAllStandIns();
        auto *analytics = platform::Services::as<platform::StandInAnalytics>(platform::Services::analytics());
        QVERIFY(analytics);
        // Fresh state puts the four log calls below before any init(), where they must leave no
        // event.
        platform::AppState::renew<FireBaseManager::State>();
        FireBaseManager::logSection();
        FireBaseManager::logEnterPhoneNumber(QStringLiteral("enter_phone_number"));
        FireBaseManager::logMarketAndSection(true);
        FireBaseManager::logScreen(QStringLiteral("main"));
        QVERIFY(analytics->events.isEmpty());

        // Desktop: init fails quietly.
        setPlatform(platform::Profile::Desktop);
        FireBaseManager::init();
        QVERIFY(!FireBaseManager::initSuccess);

        setPlatform(platform::Profile::Android);
        analytics = platform::Services::as<platform::StandInAnalytics>(platform::Services::analytics());
        FireBaseManager::init();
        QVERIFY(FireBaseManager::initSuccess);
        Model::getInstance().Section = 4;
        FireBaseManager::logSection();
        FireBaseManager::logEnterPhoneNumber(QStringLiteral("enter_phone_number"));
        // Exactly two also shows that the calls made before init() were dropped, not held back and
        // sent later.
        QCOMPARE(analytics->events.size(), 2);
        QCOMPARE(analytics->events.at(0).name, QStringLiteral("button_click_section"));
        // The section number 4 is expected to read back as the text "4".
        QCOMPARE(analytics->events.at(0).params.value(QStringLiteral("section")).toString(), QStringLiteral("4"));
        QCOMPARE(analytics->events.at(1).name, QStringLiteral("enter_phone_number"));
        QVERIFY(analytics->events.at(1).params.isEmpty());
        // cleanup() does not renew this state, so the test does it itself to keep initSuccess from
        // carrying over.
        platform::AppState::renew<FireBaseManager::State>();
    }
};

// Supplies main() with the application object that the event loops need, and runs the private
// slots. The moc include below is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestAdverts)
#include "tst_adverts.moc"
