#pragma once
// The one access point to the ad network. Starts the network lazily on the first load and turns
// the adverts' callbacks into AdmobManagerEvent events raised on the instance:
//
//   stage::Events::on(&AdMobManager::instance(), AdmobManagerEvent::INTERSTITIAL_LOAD_SUCCESS,
//                     owner, [](stage::Event &) { ... });
//
// Child-directed and under-age-of-consent tags: when setChildrenTagToLoadAdver is true they are
// set before the network is initialised, and when it becomes true only after the start they are
// set before the next advert is requested, so no request of a child-directed run goes untagged.

#include <QObject>
#include <QPointer>
#include <QString>

class AdUnit;

class AdMobManager : public QObject
{
    Q_OBJECT
public:
    // Fields of the wrapper's part of the app state (State below).
    static bool &forceDisable;              // every load, show, hide and move is a no-op
    static bool &setChildrenTagToLoadAdver; // child-directed request tags
    static QString &admobAppId;             // for callers; the network takes its id from packaging

    // The one object, created on first use (owned by the application).
    static AdMobManager &instance();

    void loadInterstitials(const QString &bannerOrVideo_ID);
    void showInterstitials();
    void hideInterstitials();

    void loadRewardedVideo(const QString &video_ID = QStringLiteral("ca-app-pub-3940256099942544/5224354917"));
    void showRewardedVideo();
    void loadBanner(const QString &AD_UNIT_ID, const QString &h_pos, const QString &v_pos,
                    const QString &bannerSize);
    void showLoadedBanner();
    void hideBanner();
    void moveBanner(const QString &h_pos, const QString &v_pos);
    void loadNativeAd(const QString &AD_UNIT_ID = QStringLiteral("ca-app-pub-3940256099942544/2247696110"));
    void AppOpenAd(const QString &AD_UNIT_ID = QStringLiteral("ca-app-pub-3940256099942544/3419835294"));
    void showAppOpenAd();

    bool isStarted() const { return m_started; }
    bool hasInterstitial() const { return m_interstitial != nullptr; }

    // The runtime's own platform tests of the wrapper.
    static bool isDesktopOs();   // the OS text contains "Win"
    static bool isIPhoneOs();    // "iPhone", or "ipad" in lower case

    // Renewing it destroys the instance and restores the three fields.
    struct State;

private:
    explicit AdMobManager(QObject *parent);
    bool startAdNetwork();
    void startNow();
    void applyChildTagsIfAsked();
    void raise(const QString &type);
    static void drop(QPointer<AdUnit> &unit);

    bool m_started = false;
    bool m_childTagsSet = false;
    QPointer<AdUnit> m_interstitial;
    QPointer<AdUnit> m_rewarded;
    QPointer<AdUnit> m_banner;
    QPointer<AdUnit> m_native;
    QPointer<AdUnit> m_appOpen;
};
