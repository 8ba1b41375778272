// The ad wrapper over the scripted ad network: platform guards, the start with child-directed
// tags, the interstitial's life and the events of every format.

#include "platform/NativeServices.h"
#include "platform/AppState.h"
#include "platform/Platform.h"
#include "platform/StandIns.h"
#include "stage/Events.h"
#include "utility/admobutils/AdMobManager.h"
#include "utility/admobutils/AdmobManagerEvent.h"
#include "utility/admobutils/StandInAdNetwork.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"

#include <QtTest>

using E = AdmobManagerEvent;

// Each test drives the one AdMobManager against a StandInAdNetwork, which keeps what it was asked
// to do in log, units, shows and initialiseCount, and answers through queued callbacks. init()
// renews the manager's state, plants a new network and records every raised event in m_events. A
// test therefore makes its calls, lets the event loop run with settle() or a QTRY macro, and
// compares the events with the network's records. Checks made straight after a call cover only
// what happens inside that call.
class TestAdMobManager : public QObject
{
    Q_OBJECT
    StandInAdNetwork *m_net = nullptr;
    // Owner passed with every subscription made in init(); each test gets its own, and it goes
    // first in cleanup().
    std::unique_ptr<QObject> m_owner;
    // Event types in order of arrival since init() or the last clear(), so repeats and order can
    // both be checked.
    QStringList m_events;

    // The order matters: eventNames() compares this list with the literal names position by
    // position. init() subscribes to exactly these types, so one missing here would never show up
    // in m_events.
    static const QStringList &allTypes()
    {
        static const QStringList t{E::INTERSTITIAL_LOAD_SUCCESS, E::INTERSTITIAL_LOAD_ERROR, E::INTERSTITIAL_OPENED,
                                   E::INTERSTITIAL_CLOSED, E::INTERSTITIAL_FAILED, E::BANNER_LOAD_SUCCESS,
                                   E::BANNER_LOAD_ERROR, E::BANNER_OPENED, E::BANNER_CLOSED, E::REWARD_LOADED,
                                   E::REWARD_ERROR, E::REWARD_OPENED, E::REWARD_CLOSED, E::REWARD_REWARD};
        return t;
    }

    // Tests call this again after init() and go on using m_net, so it has to leave the planted ad
    // network in place.
    void setPlatform(platform::Profile p)
    {
        platform::Services::setProfileForTest(p);
        platform::Services::installAllStandIns();
    }

    platform::StandInPlayServices *play()
    {
        return platform::Services::as<platform::StandInPlayServices>(platform::Services::playServices());
    }

    // Units are numbered in the order they were requested. Null means either that no such unit was
    // made or that it has been destroyed since; a destroyed unit keeps its slot, so later indices
    // do not shift.
    StandInAdUnit *unit(int i) { return i < m_net->units.size() ? m_net->units.at(i).data() : nullptr; }

    // Gives -1 when no entry matches. Check for that before comparing positions, since -1 counts
    // as earlier than any real entry.
    int indexOf(const QString &prefix, int from = 0) const
    {
        for (int i = from; i < m_net->log.size(); ++i)
            if (m_net->log.at(i).startsWith(prefix))
                return i;
        return -1;
    }

    // Lets the stand-in's queued callbacks run.
    static void settle() { QTest::qWait(30); }

private Q_SLOTS:
    void init()
    {
        // Comes first, so a start, a loaded advert or a static flag left by the previous test
        // cannot reach this one.
        platform::AppState::renew<AdMobManager::State>();
        auto net = std::make_unique<StandInAdNetwork>();
        // The pointer is taken before the move below hands ownership to Services; m_net only
        // observes.
        m_net = net.get();
        platform::Services::setBackendForTest<AdNetwork>(std::move(net));
        setPlatform(platform::Profile::Android);
        m_owner = std::make_unique<QObject>();
        m_events.clear();
        for (const QString &type : allTypes())
            stage::Events::on(&AdMobManager::instance(), type, m_owner.get(), [this](stage::Event &e) {
                // A failed check here leaves only the lambda: the test is marked as failed and the
                // event is not recorded.
                QVERIFY(!e.bubbles);
                QVERIFY(!e.cancelable);
                m_events << e.type;
            });
    }

    void cleanup()
    {
        m_owner.reset();
        platform::AppState::renew<AdMobManager::State>();
        platform::Services::resetProfileForTest();
        platform::Services::installStandIns();
    }

    // Pins the texts listeners may depend on. Two do not follow their constants:
    // INTERSTITIAL_FAILED is "interstitial_fail" and REWARD_LOADED is "reward_load", so tidying
    // them up fails here.
    void eventNames()
    {
        QCOMPARE(allTypes(), (QStringList{"interstitial_load_success", "interstitial_load_error", "interstitial_opened",
                                          "interstitial_closed", "interstitial_fail", "banner_load_success",
                                          "banner_load_error", "banner_opened", "banner_closed", "reward_load",
                                          "reward_load_error", "reward_opened", "reward_closed", "reward_reward"}));
    }

    // Having the application as parent also fixes the lifetime: a QObject deletes its children
    // when it is destroyed.
    void instanceIsOneObject()
    {
        AdMobManager *a = &AdMobManager::instance();
        QCOMPARE(&AdMobManager::instance(), a);
        QCOMPARE(a->parent(), QCoreApplication::instance());
    }

    void platformsWithoutAdvertsLoadNothing_data()
    {
        QTest::addColumn<int>("profile");
        QTest::newRow("desktop") << int(platform::Profile::Desktop);
        QTest::newRow("web") << int(platform::Profile::Web);
    }
    // Calls the loads and shows of each format, then checks that the network was not even
    // initialised, so the platform guard has to come before the start.
    void platformsWithoutAdvertsLoadNothing()
    {
        QFETCH(int, profile);
        setPlatform(platform::Profile(profile));
        AdMobManager::setChildrenTagToLoadAdver = true;
        AdMobManager &ads = AdMobManager::instance();
        ads.loadInterstitials("unit");
        ads.loadRewardedVideo();
        ads.loadBanner("banner", "center", "bottom", "BANNER");
        ads.loadNativeAd();
        ads.AppOpenAd();
        ads.showInterstitials();
        ads.showRewardedVideo();
        // Gives a wrongly queued callback time to arrive; without the wait the empty event list
        // would prove little.
        settle();
        QVERIFY(!ads.isStarted());
        QCOMPARE(m_net->units.size(), 0);
        QCOMPARE(m_net->initialiseCount, 0);
        QCOMPARE(m_events, QStringList());
    }

    // The missing service stops the load before the network is touched: the log stays empty, with
    // no select or configure entry. The refusal must not be remembered, as the same call works
    // once the service is there.
    void withoutPlayServicesNothingThenRetry()
    {
        play()->isAvailable = false;
        AdMobManager &ads = AdMobManager::instance();
        ads.loadInterstitials("unit-1");
        settle();
        QVERIFY(!ads.isStarted());
        QCOMPARE(m_net->log, QStringList());
        QCOMPARE(m_events, QStringList());

        play()->isAvailable = true;
        ads.loadInterstitials("unit-1");
        QTRY_COMPARE(m_events, QStringList{E::INTERSTITIAL_LOAD_SUCCESS});
        QVERIFY(ads.isStarted());
        // One, not two: the refused first attempt never got as far as initialising.
        QCOMPARE(m_net->initialiseCount, 1);
    }

    // Unlike the missing Play services, this attempt does reach the network, so the count ends at
    // 2. A failed start must leave the manager unstarted and without an interstitial, ready to try
    // again.
    void failedStartIsTriedAgain()
    {
        m_net->initialiseSucceeds = false;
        AdMobManager &ads = AdMobManager::instance();
        ads.loadInterstitials("u");
        settle();
        QVERIFY(!ads.isStarted());
        QVERIFY(!ads.hasInterstitial());
        m_net->initialiseSucceeds = true;
        ads.loadInterstitials("u");
        QTRY_COMPARE(m_events, QStringList{E::INTERSTITIAL_LOAD_SUCCESS});
        QCOMPARE(m_net->initialiseCount, 2);
    }

    void childTagsPrecedeEveryRequest_data()
    {
        QTest::addColumn<int>("profile");
        QTest::addColumn<bool>("setBeforeFirstLoad");
        QTest::newRow("android, set before the first load") << int(platform::Profile::Android) << true;
        QTest::newRow("android, set after the start") << int(platform::Profile::Android) << false;
        QTest::newRow("ios, set before the first load") << int(platform::Profile::Ios) << true;
        QTest::newRow("ios, set after the start") << int(platform::Profile::Ios) << false;
    }
    // With the flag set early, the tags must be configured before the network starts and already
    // apply to "first". Set after the start, they must still be in force for "second".
    void childTagsPrecedeEveryRequest()
    {
        QFETCH(int, profile);
        QFETCH(bool, setBeforeFirstLoad);
        setPlatform(platform::Profile(profile));
        AdMobManager &ads = AdMobManager::instance();
        AdMobManager::setChildrenTagToLoadAdver = setBeforeFirstLoad;
        ads.loadInterstitials("first");
        AdMobManager::setChildrenTagToLoadAdver = true;
        ads.loadInterstitials("second");
        settle();

        const int configure = indexOf("configure child=1 underAge=1");
        const int initialise = indexOf("initialise ok");
        // Rules out -1, which would pass the "before initialise" comparison below.
        QVERIFY2(configure >= 0, qPrintable(m_net->log.join('\n')));
        if (setBeforeFirstLoad) {
            QVERIFY2(configure < initialise, qPrintable(m_net->log.join('\n')));
            QVERIFY(m_net->log.contains("load interstitial first child=1 underAge=1"));
        }
        QVERIFY(m_net->log.contains("load interstitial second child=1 underAge=1"));
        // The second load finds the tags already in force, or sets them now, but never configures
        // twice.
        QCOMPARE(m_net->log.filter("configure").size(), 1);
        // Set early, the log runs select, configure, initialise, so select is two entries before
        // initialise. Set late, configure comes after the start and select is directly before it,
        // one entry away.
        QCOMPARE(indexOf("select admob"), initialise - (setBeforeFirstLoad ? 2 : 1));

        // Switching the flag off again never drops the tags of a child-directed run.
        AdMobManager::setChildrenTagToLoadAdver = false;
        // The load is logged inside the call, so the next check needs no wait.
        ads.loadInterstitials("third");
        QVERIFY(m_net->log.contains("load interstitial third child=1 underAge=1"));
    }

    // The answer for "a" is still queued when "b" replaces it, and must not raise an event of its
    // own.
    void secondLoadReplacesTheFirst()
    {
        AdMobManager &ads = AdMobManager::instance();
        ads.loadInterstitials("a");
        ads.loadInterstitials("b");
        QTRY_COMPARE(m_events, QStringList{E::INTERSTITIAL_LOAD_SUCCESS});
        // The QTRY above stops at the first match; this wait would let a late second success show
        // up.
        settle();
        QCOMPARE(m_events.size(), 1);
        QVERIFY(!unit(0));           // destroyed
        QVERIFY(unit(1) && unit(1)->isLoaded());
        ads.showInterstitials();
        QCOMPARE(m_net->shows, QStringList{"interstitial b"});
    }

    void interstitialLifecycle()
    {
        AdMobManager &ads = AdMobManager::instance();
        // Fails just the next load; the second load in this test succeeds again.
        m_net->nextLoads = {false};
        ads.loadInterstitials("u");
        QTRY_COMPARE(m_events, QStringList{E::INTERSTITIAL_LOAD_ERROR});
        ads.showInterstitials(); // not loaded: nothing
        settle();
        QCOMPARE(m_net->shows, QStringList());
        QCOMPARE(m_events.size(), 1);

        m_events.clear();
        ads.loadInterstitials("u");
        QTRY_COMPARE(m_events, QStringList{E::INTERSTITIAL_LOAD_SUCCESS});
        ads.showInterstitials();
        QTRY_COMPARE(m_events.size(), 2);
        QCOMPARE(m_events.last(), E::INTERSTITIAL_OPENED);
        QCOMPARE(m_net->shows, QStringList{"interstitial u"});
        // unit(0) was the failed load, so the advert on screen is unit(1).
        unit(1)->dismiss();
        QTRY_COMPARE(m_events.last(), E::INTERSTITIAL_CLOSED);
        QVERIFY(ads.hasInterstitial()); // showing does not clear it

        ads.hideInterstitials();
        QVERIFY(!ads.hasInterstitial());
        ads.showInterstitials();
        settle();
        QCOMPARE(m_net->shows.size(), 1);
    }

    // The load succeeds and only the show fails. The network lists only shows that worked, so
    // shows stays empty.
    void showFailureIsAnEvent()
    {
        AdMobManager &ads = AdMobManager::instance();
        m_net->showSucceeds = false;
        ads.loadInterstitials("u");
        QTRY_COMPARE(m_events, QStringList{E::INTERSTITIAL_LOAD_SUCCESS});
        ads.showInterstitials();
        QTRY_COMPARE(m_events, (QStringList{E::INTERSTITIAL_LOAD_SUCCESS, E::INTERSTITIAL_FAILED}));
        QCOMPARE(m_net->shows, QStringList());
    }

    // An interstitial and a banner are loaded first, so that the show, hide and move calls have
    // something they could act on.
    void forceDisableMakesEveryOperationANoOp()
    {
        AdMobManager &ads = AdMobManager::instance();
        ads.loadInterstitials("u");
        ads.loadBanner("b", "center", "bottom", "BANNER");
        QTRY_COMPARE(m_events.size(), 2);
        const int made = m_net->units.size();
        const int logged = m_net->log.size();

        // Not cleared in this test. Later tests load adverts again, so the state renewal around
        // each test has to restore it.
        AdMobManager::forceDisable = true;
        ads.showInterstitials();
        ads.hideInterstitials();
        ads.loadInterstitials("v");
        ads.loadRewardedVideo();
        ads.showLoadedBanner();
        ads.moveBanner("left", "top");
        ads.hideBanner();
        ads.AppOpenAd();
        ads.showAppOpenAd();
        settle();
        QCOMPARE(m_net->shows, QStringList());
        QCOMPARE(m_net->units.size(), made);
        QCOMPARE(m_net->log.size(), logged);
        // hideInterstitials() would normally drop the advert, so its survival shows that call was
        // ignored too.
        QVERIFY(ads.hasInterstitial());
        QCOMPARE(m_events.size(), 2);
    }

    // Units follow the order of the loads: 0 is the rewarded video, 1 the banner, 2 the native
    // advert and 3 the app-open one.
    void otherFormatsRaiseTheirEvents()
    {
        AdMobManager &ads = AdMobManager::instance();
        ads.loadRewardedVideo();
        QTRY_COMPARE(m_events, QStringList{E::REWARD_LOADED});
        ads.showRewardedVideo();
        QTRY_COMPARE(m_events.last(), E::REWARD_OPENED);
        unit(0)->grantReward();
        QTRY_COMPARE(m_events.last(), E::REWARD_REWARD);
        unit(0)->dismiss();
        QTRY_COMPARE(m_events.last(), E::REWARD_CLOSED);
        // No unit was named in the call, so this is the manager's default.
        QCOMPARE(unit(0)->spec().unitId, "ca-app-pub-3940256099942544/5224354917");

        m_events.clear();
        ads.loadBanner("banner-unit", "center", "bottom", "BANNER");
        QTRY_COMPARE(m_events, QStringList{E::BANNER_LOAD_SUCCESS});
        ads.moveBanner("left", "top");
        // Moving changes the spec of the existing banner unit in place and leaves its size alone.
        QCOMPARE(unit(1)->spec().hPos, "left");
        QCOMPARE(unit(1)->spec().bannerSize, "BANNER");
        ads.showLoadedBanner();
        QTRY_COMPARE(m_events.last(), E::BANNER_OPENED);
        unit(1)->dismiss();
        QTRY_COMPARE(m_events.last(), E::BANNER_CLOSED);
        ads.hideBanner();
        QVERIFY(m_net->log.contains("hide banner banner-unit"));

        // Native and app-open adverts raise nothing of their own.
        m_events.clear();
        ads.loadNativeAd();
        ads.AppOpenAd();
        // These formats raise no event to wait for, so the unit itself is polled.
        QTRY_VERIFY(unit(3) && unit(3)->isLoaded());
        QCOMPARE(unit(2)->spec().format, AdFormat::Native);
        QCOMPARE(unit(3)->spec().orientation, "landscape");
        ads.showAppOpenAd();
        settle();
        QCOMPARE(m_events, QStringList());
        QVERIFY(m_net->shows.contains("appOpen ca-app-pub-3940256099942544/3419835294"));
    }

    void loadErrorsOfOtherFormats()
    {
        AdMobManager &ads = AdMobManager::instance();
        // Unlike nextLoads, this holds for each load that follows.
        m_net->loadSucceeds = false;
        ads.loadRewardedVideo("r");
        ads.loadBanner("b", "center", "top", "BANNER");
        ads.loadNativeAd();
        // Three loads fail but only two events come, since the native advert stays silent; the
        // settle() after this would reveal a third.
        QTRY_COMPARE(m_events.size(), 2);
        settle();
        QCOMPARE(m_events, (QStringList{E::REWARD_ERROR, E::BANNER_LOAD_ERROR}));
        ads.showRewardedVideo();
        settle();
        QCOMPARE(m_net->shows, QStringList());
    }
};

// Creates the application object before the tests run; the queued callbacks and the parent check
// in instanceIsOneObject() need it.
QTEST_MAIN(TestAdMobManager)
#include "tst_admobmanager.moc"
