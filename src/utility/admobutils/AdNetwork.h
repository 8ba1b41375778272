#pragma once
// The native advert service as the ad wrapper sees it: one network, started once, that makes
// adverts of five formats. On Linux the only implementation is the scripted stand-in
// (StandInAdNetwork); a phone build puts its native binding here.

#include <QObject>
#include <QString>
#include <memory>

enum class AdFormat { Interstitial, Rewarded, Banner, Native, AppOpen };
QString adFormatName(AdFormat f); // "interstitial", "rewarded", "banner", "native", "appOpen"

struct AdSpec
{
    AdFormat format = AdFormat::Interstitial;
    QString unitId;
    QString hPos;          // banner alignment, the advert service's names
    QString vPos;
    QString bannerSize;
    QString orientation;   // app-open: "landscape"
};

// One advert. Its signals come from the event loop, never from inside a call, and stop when it
// is destroyed.
class AdUnit : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual AdSpec spec() const = 0;
    virtual void load() = 0;              // a default ad request: no keywords, no extras
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
    virtual void hide() = 0;              // banners
    virtual void setAlignment(const QString &hPos, const QString &vPos) = 0; // banners

Q_SIGNALS:
    void loaded();
    void loadFailed(const QString &error);
    void shown();                          // full screen, or a banner reported opened
    void dismissed();                      // closed by the user, or a banner reported closed
    void showFailed(const QString &error);
    void rewarded(const QString &type, int amount);
};

class AdNetwork
{
public:
    virtual ~AdNetwork() = default;
    virtual bool isSupported() = 0;
    virtual void selectAdMob() = 0;
    // Applies to every ad request from here on; the wrapper sets it before initialise().
    virtual void setRequestConfiguration(bool childDirected, bool underAgeOfConsent) = 0;
    virtual bool initialise() = 0;     // false: the start failed
    virtual AdUnit *create(const AdSpec &spec, QObject *parent) = 0;

    // The current network: the stand-in, or what a test set with
    // platform::Services::setBackendForTest<AdNetwork>.
    static AdNetwork &current();
};
