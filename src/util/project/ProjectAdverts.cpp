#include "util/project/ProjectAdverts.h"

#include "model/Model.h"
#include "platform/AppState.h"
#include "sharedfunction/Coins.h"
#include "stage/Events.h"
#include "stage/Tween.h"
#include "util/project/ServerContract.h"
#include "utility/admobutils/AdMobManager.h"
#include "utility/admobutils/AdNetwork.h"
#include "utility/admobutils/AdmobManagerEvent.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"
#include "utility/usefulfunction/network/PostAndGetData.h"

#include <QCoreApplication>
#include <QDebug>

struct ProjectAdverts::State
{
    bool advertIsReady = false;
    bool playOnceAtime = false;
    // The shell clip given to initAdmob, and the owner of the delayed loads: a child of that
    // clip, so the loads die with it and can be dropped without touching the clip's other
    // delayed calls.
    QPointer<QQuickItem> instance;
    QPointer<QObject> loadOwner;
    // Owns the listeners on the wrapper and the location request, so a second start in one
    // process (tests) replaces them instead of doubling them.
    QPointer<QObject> listenerOwner;

    State() = default;
    State(const State &) = delete;
    ~State()
    {
        delete loadOwner.data();
        delete listenerOwner.data();
        PostAndGetData::release(LOCATION_LOADER);
    }
};

namespace {
ProjectAdverts::State &state()
{
    return platform::AppState::part<ProjectAdverts::State>();
}
} // namespace

bool &ProjectAdverts::advertIsReady = state().advertIsReady;
bool &ProjectAdverts::playOnceAtime = state().playOnceAtime;

namespace {

QObject *listenerOwner()
{
    if (!state().listenerOwner) {
        state().listenerOwner = new QObject(QCoreApplication::instance());
        state().listenerOwner->setObjectName(QStringLiteral("ProjectAdverts listeners"));
    }
    return state().listenerOwner;
}

} // namespace

void ProjectAdverts::initAdmob(QQuickItem *instance)
{
    if (SharedFunctionDevice::isDESKTOP() || SharedFunctionDevice::isWEB()) {
        AdMobManager::forceDisable = true;
        return;
    }
    Model::getInstance().adverts_total_show_counter = 1;
    state().instance = instance;
    delete state().loadOwner.data();
    if (instance) {
        state().loadOwner = new QObject(instance);
        state().loadOwner->setObjectName(QStringLiteral("advert loads"));
    }
    AdMobManager::setChildrenTagToLoadAdver = true;
    if (SharedFunctionDevice::isANDROID())
        AdMobManager::admobAppId = Constants::ADMOB_APP_ID_ANDROID;
    loadAds();

    QObject *owner = listenerOwner();
    AdMobManager *wrapper = &AdMobManager::instance();
    stage::Events::off(wrapper, AdmobManagerEvent::INTERSTITIAL_LOAD_SUCCESS, owner);
    stage::Events::off(wrapper, AdmobManagerEvent::INTERSTITIAL_LOAD_ERROR, owner);
    stage::Events::on(wrapper, AdmobManagerEvent::INTERSTITIAL_LOAD_SUCCESS, owner,
                      [](stage::Event &) { advertIsReady = true; });
    stage::Events::on(wrapper, AdmobManagerEvent::INTERSTITIAL_LOAD_ERROR, owner,
                      [](stage::Event &) { checkLocation(); });
}

void ProjectAdverts::loadAds()
{
    // The cap needs no check of its own here: showAdsPlease switches adverts off the moment the
    // counter passes it, and the counter changes nowhere else.
    if (AdMobManager::forceDisable)
        return;
    if (!state().loadOwner) {
        qDebug() << "advert load not scheduled: the advert policy has no shell clip";
        return;
    }
    // The wrapper tests forceDisable again when the load runs, so a switch-off meanwhile holds.
    stage::Tween::delayedCall(LOAD_DELAY_SECONDS, state().loadOwner, [] {
        if (SharedFunctionDevice::isANDROID())
            AdMobManager::instance().loadInterstitials(Constants::BANNER_I_ID_ANDROID);
    });
}

void ProjectAdverts::checkAndLoadAds()
{
    if (advertIsReady)
        return;
    loadAds();
}

void ProjectAdverts::checkLocation()
{
    if (AdMobManager::forceDisable)
        return;
    const ServerRequest req = ServerContract::locationRequest();
    PostAndGetData::PleasePostData(
        req.url, QVariantMap(),
        [](stage::Event &) {
            const QString reply = PostAndGetData::replyText(LOCATION_LOADER);
            // Text that is no number reads as 0, and 0 leaves adverts on.
            if (ServerContract::decodeLocation(reply.toUtf8()) != 0.0)
                AdMobManager::forceDisable = true;
        },
        [](stage::Event &) {}, LOCATION_LOADER, false, QStringLiteral("text"), listenerOwner());
}

namespace {
// A waiting interstitial shows when the star award is put away.
void listenToStarAward()
{
    QObject::connect(&Coins::notifier(), &CoinsSignals::hidden, &ProjectAdverts::showAdsPlease);
}
Q_COREAPP_STARTUP_FUNCTION(listenToStarAward)
} // namespace

void ProjectAdverts::showAdsPlease()
{
    if (AdMobManager::forceDisable || SharedFunctionDevice::isDESKTOP())
        return;
    if (!advertIsReady)
        return;
    advertIsReady = false;
    Model &model = Model::getInstance();
    ++model.interstitials_counter;
    if (model.interstitials_counter > model.adverts_total_show_counter) {
        AdMobManager::forceDisable = true;
        return;
    }
    // The wrapper shows only a loaded interstitial; one it cannot show still counts as taken.
    AdMobManager::instance().showInterstitials();
    playOnceAtime = true;
}
