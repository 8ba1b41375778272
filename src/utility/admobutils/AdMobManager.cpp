/*
 * Loads and shows adverts through the current AdNetwork and reports their progress as
 * AdmobManagerEvents on one shared manager. Loading a format first passes startAdNetwork(), which
 * starts the network when needed, then drops the format's previous unit, creates a new one,
 * connects its signals and calls load(). The interstitial, rewarded and app-open adverts are shown
 * by a separate call, which does nothing until their unit has loaded. The flags in State are
 * shared by the whole app: forceDisable stops new loads and shows, and the child-tag flag is read
 * each time the network is started or reused.
 */
#include "utility/admobutils/AdMobManager.h"

#include "platform/AppState.h"
#include "platform/NativeServices.h"
#include "platform/Platform.h"
#include "stage/Events.h"
#include "utility/admobutils/AdNetwork.h"
#include "utility/admobutils/AdmobManagerEvent.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"

#include <QCoreApplication>
#include <QDebug>

struct AdMobManager::State
{
    bool forceDisable = false;
    bool setChildrenTagToLoadAdver = false;
    QString admobAppId;
    QPointer<AdMobManager> instance;

    State() = default;
    // A copy's destructor would delete the manager that the original still refers to.
    State(const State &) = delete;
    // The manager is also a child of the application object. If that has already deleted it, the
    // guarded pointer is null and this delete does nothing.
    ~State() { delete instance.data(); }
};

namespace {
AdMobManager::State &state()
{
    return platform::AppState::part<AdMobManager::State>();
}

QPointer<AdMobManager> &theInstance()
{
    return state().instance;
}
} // namespace

// These references are bound once, during static initialisation, so setting a flag through the
// class writes straight into State.
bool &AdMobManager::forceDisable = state().forceDisable;
bool &AdMobManager::setChildrenTagToLoadAdver = state().setChildrenTagToLoadAdver;
QString &AdMobManager::admobAppId = state().admobAppId;

AdMobManager::AdMobManager(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("AdMobManager"));
}

AdMobManager &AdMobManager::instance()
{
    QPointer<AdMobManager> &s = theInstance();
    // Created on first use, and again if the earlier manager has been destroyed, so callers should
    // not hold on to the reference.
    if (!s) {
        Q_ASSERT_X(QCoreApplication::instance(), "AdMobManager::instance", "create the application object first");
        s = new AdMobManager(QCoreApplication::instance());
    }
    return *s;
}

bool AdMobManager::isDesktopOs()
{
    return platform::isDesktop();
}

bool AdMobManager::isIPhoneOs()
{
    return platform::isIos();
}

// ---- start -----------------------------------------------------------------------------------

bool AdMobManager::startAdNetwork()
{
    // True means the network is ready for a load. Desktop systems and a disabled manager stop
    // here, before the network is touched.
    if (forceDisable || isDesktopOs())
        return false;
    if (m_started) {
        // The child-tag flag may have been set after the network started; the next call applies it
        // here.
        applyChildTagsIfAsked();
        return true;
    }
    if (isIPhoneOs()) {
        startNow();
        // startNow() returns nothing, and can give up on an unsupported network or a failed
        // initialise, so the outcome is read from m_started.
        return m_started;
    }
    // Android: no Play services, no adverts; the user is never asked to repair anything.
    if (!platform::Services::playServices().available())
        return false;
    startNow();
    return m_started;
}

void AdMobManager::startNow()
{
    AdNetwork &network = AdNetwork::current();
    if (!network.isSupported())
        return;
    network.selectAdMob();
    // Before initialise: the network's very first requests must already be tagged.
    applyChildTagsIfAsked();
    if (!network.initialise())
        return; // tried again on the next load
    m_started = true;
}

void AdMobManager::applyChildTagsIfAsked()
{
    // The tags are sent at most once per manager. Clearing the flag later does not take them back,
    // and a retry after a failed initialise does not send them again.
    if (!setChildrenTagToLoadAdver || m_childTagsSet)
        return;
    AdNetwork::current().setRequestConfiguration(true, true);
    m_childTagsSet = true;
}

void AdMobManager::raise(const QString &type)
{
    // The event lives on the stack for this one dispatch, so a listener must copy what it wants to
    // keep.
    AdmobManagerEvent event(type);
    stage::Events::dispatch(this, event);
}

void AdMobManager::drop(QPointer<AdUnit> &unit)
{
    if (!unit)
        return;
    AdUnit *old = unit;
    // The member is cleared first, so code reached during the deletion finds no unit.
    // Disconnecting before the delete keeps the old unit's last signals from being raised as
    // events of the format.
    unit = nullptr;
    old->disconnect();
    delete old;
}

// ---- interstitial ----------------------------------------------------------------------------

void AdMobManager::loadInterstitials(const QString &bannerOrVideo_ID)
{
    // startAdNetwork() stands last because it has effects: if an earlier condition holds, the
    // network is not started at all.
    if (forceDisable || isDesktopOs() || SharedFunctionDevice::isWEB() || !startAdNetwork())
        return;
    drop(m_interstitial);
    AdSpec spec;
    spec.format = AdFormat::Interstitial;
    spec.unitId = bannerOrVideo_ID;
    AdUnit *unit = AdNetwork::current().create(spec, this);
    m_interstitial = unit;
    connect(unit, &AdUnit::loaded, this, [this] { raise(AdmobManagerEvent::INTERSTITIAL_LOAD_SUCCESS); });
    connect(unit, &AdUnit::loadFailed, this, [this](const QString &why) {
        qDebug() << "interstitial failed to load:" << why;
        raise(AdmobManagerEvent::INTERSTITIAL_LOAD_ERROR);
    });
    connect(unit, &AdUnit::shown, this, [this] { raise(AdmobManagerEvent::INTERSTITIAL_OPENED); });
    connect(unit, &AdUnit::dismissed, this, [this] { raise(AdmobManagerEvent::INTERSTITIAL_CLOSED); });
    // Of the formats here, only the interstitial reports a failed show as an event.
    connect(unit, &AdUnit::showFailed, this, [this] { raise(AdmobManagerEvent::INTERSTITIAL_FAILED); });
    // Loading starts after the signals are connected, so a result emitted during load() itself is
    // not missed. The other formats keep the same order.
    unit->load();
}

void AdMobManager::showInterstitials()
{
    if (forceDisable)
        return;
    // An advert that is absent or still loading is skipped silently: nothing is queued and no
    // event is raised.
    if (m_interstitial && m_interstitial->isLoaded())
        m_interstitial->show();
}

void AdMobManager::hideInterstitials()
{
    if (forceDisable)
        return;
    // Hiding discards the unit, so another show needs a new load. Because drop() disconnects it
    // first, no INTERSTITIAL_CLOSED follows.
    drop(m_interstitial);
}

// ---- the other formats -----------------------------------------------------------------------

void AdMobManager::loadRewardedVideo(const QString &video_ID)
{
    if (!startAdNetwork())
        return;
    drop(m_rewarded);
    AdSpec spec;
    spec.format = AdFormat::Rewarded;
    spec.unitId = video_ID;
    AdUnit *unit = AdNetwork::current().create(spec, this);
    m_rewarded = unit;
    connect(unit, &AdUnit::loaded, this, [this] { raise(AdmobManagerEvent::REWARD_LOADED); });
    connect(unit, &AdUnit::loadFailed, this, [this] { raise(AdmobManagerEvent::REWARD_ERROR); });
    connect(unit, &AdUnit::shown, this, [this] { raise(AdmobManagerEvent::REWARD_OPENED); });
    connect(unit, &AdUnit::dismissed, this, [this] { raise(AdmobManagerEvent::REWARD_CLOSED); });
    // The reward has its own signal; REWARD_CLOSED alone does not tell that it was earned.
    connect(unit, &AdUnit::rewarded, this, [this] { raise(AdmobManagerEvent::REWARD_REWARD); });
    unit->load();
}

void AdMobManager::showRewardedVideo()
{
    // Unlike showInterstitials(), this goes through startAdNetwork(), so it can start the network
    // even when there is no unit yet to show.
    if (!startAdNetwork())
        return;
    if (m_rewarded && m_rewarded->isLoaded())
        m_rewarded->show();
}

void AdMobManager::loadBanner(const QString &AD_UNIT_ID, const QString &h_pos, const QString &v_pos,
                              const QString &bannerSize)
{
    if (!startAdNetwork())
        return;
    // One banner at a time: a new load removes the present one at once, even if the new one then
    // fails to load.
    drop(m_banner);
    AdSpec spec;
    spec.format = AdFormat::Banner;
    spec.unitId = AD_UNIT_ID;
    spec.hPos = h_pos;
    spec.vPos = v_pos;
    spec.bannerSize = bannerSize;
    AdUnit *unit = AdNetwork::current().create(spec, this);
    m_banner = unit;
    connect(unit, &AdUnit::loaded, this, [this] { raise(AdmobManagerEvent::BANNER_LOAD_SUCCESS); });
    connect(unit, &AdUnit::loadFailed, this, [this] { raise(AdmobManagerEvent::BANNER_LOAD_ERROR); });
    connect(unit, &AdUnit::shown, this, [this] { raise(AdmobManagerEvent::BANNER_OPENED); });
    connect(unit, &AdUnit::dismissed, this, [this] { raise(AdmobManagerEvent::BANNER_CLOSED); });
    unit->load();
}

void AdMobManager::showLoadedBanner()
{
    if (forceDisable || !m_banner)
        return;
    // No isLoaded() test here, unlike the full-screen formats: show() reaches the unit even while
    // it is loading.
    m_banner->show();
}

void AdMobManager::hideBanner()
{
    if (forceDisable || !m_banner)
        return;
    // The unit is kept, so showLoadedBanner() can bring it back without a new load.
    m_banner->hide();
}

void AdMobManager::moveBanner(const QString &h_pos, const QString &v_pos)
{
    if (forceDisable || !m_banner)
        return;
    m_banner->setAlignment(h_pos, v_pos);
}

void AdMobManager::loadNativeAd(const QString &AD_UNIT_ID)
{
    if (!startAdNetwork())
        return;
    drop(m_native);
    AdSpec spec;
    spec.format = AdFormat::Native;
    spec.unitId = AD_UNIT_ID;
    AdUnit *unit = AdNetwork::current().create(spec, this);
    m_native = unit;
    // The results of a native advert are only logged; listeners on the manager hear nothing of
    // them.
    connect(unit, &AdUnit::loaded, this, [] { qDebug() << "native advert loaded"; });
    connect(unit, &AdUnit::loadFailed, this, [](const QString &why) { qDebug() << "native advert failed:" << why; });
    unit->load();
}

void AdMobManager::AppOpenAd(const QString &AD_UNIT_ID)
{
    if (!startAdNetwork())
        return;
    drop(m_appOpen);
    AdSpec spec;
    spec.format = AdFormat::AppOpen;
    spec.unitId = AD_UNIT_ID;
    // The orientation is fixed here instead of being passed in, and no other format sets it.
    spec.orientation = QStringLiteral("landscape");
    AdUnit *unit = AdNetwork::current().create(spec, this);
    m_appOpen = unit;
    connect(unit, &AdUnit::loaded, this, [] { qDebug() << "app-open advert loaded"; });
    connect(unit, &AdUnit::loadFailed, this, [](const QString &why) { qDebug() << "app-open advert failed:" << why; });
    unit->load();
}

void AdMobManager::showAppOpenAd()
{
    if (forceDisable)
        return;
    // Works only on a unit that an earlier AppOpenAd() call created and that has finished loading;
    // otherwise the call does nothing.
    if (m_appOpen && m_appOpen->isLoaded())
        m_appOpen->show();
}
