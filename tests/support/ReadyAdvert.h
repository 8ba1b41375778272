#pragma once
// An interstitial loaded by the stand-in ad network on the Android profile, so the next
// "show an advert now" of a page is recorded in shows(). Restores the desktop profile and the
// advert state when it goes.

#include "model/Model.h"
#include "platform/AppState.h"
#include "platform/NativeServices.h"
#include "support/PageTest.h"
#include "util/project/ProjectAdverts.h"
#include "utility/admobutils/AdMobManager.h"
#include "utility/admobutils/AdNetwork.h"
#include "utility/admobutils/StandInAdNetwork.h"

#include <QtTest>

namespace testenv {

class ReadyAdvert
{
public:
    ReadyAdvert()
    {
        setPlatform(platform::Profile::Android);
        platform::AppState::renew<ProjectAdverts::State>();
        platform::AppState::renew<AdMobManager::State>();
        auto network = std::make_unique<StandInAdNetwork>();
        m_ads = network.get();
        platform::Services::setBackendForTest<AdNetwork>(std::move(network));
        Model &m = Model::getInstance();
        m.interstitials_counter = 0;
        m.adverts_total_show_counter = 2;
        AdMobManager::instance().loadInterstitials(Constants::BANNER_I_ID_ANDROID);
        QTRY_VERIFY(!m_ads->units.isEmpty() && m_ads->units.last() && m_ads->units.last()->isLoaded());
        ProjectAdverts::advertIsReady = true;
        m_ok = true;
    }
    ~ReadyAdvert()
    {
        platform::AppState::renew<ProjectAdverts::State>();
        platform::AppState::renew<AdMobManager::State>();
        setPlatform(platform::Profile::Desktop);
    }
    bool ok() const { return m_ok; }
    qsizetype shows() const { return m_ads->shows.size(); }

private:
    StandInAdNetwork *m_ads = nullptr;
    bool m_ok = false;
};

} // namespace testenv
