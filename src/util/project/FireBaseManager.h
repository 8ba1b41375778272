#pragma once
// Named events and user properties for the analytics service on Android. Silent until init()
// has succeeded, and the start-up never calls init(), so the callers' events go nowhere.

#include <QString>
#include <QVariantMap>
#include <memory>

// The analytics service as this wrapper uses it. The Linux build forwards to the analytics
// stand-in of the platform services; a phone build puts its native binding here.
class FireBaseBackend
{
public:
    virtual ~FireBaseBackend() = default;
    virtual bool isSupported() = 0;
    virtual bool initializeApp() = 0;     // false: the app could not be started
    virtual bool hasOptions() = 0;        // the started app's options
    virtual void logEvent(const QString &name, const QVariantMap &params) = 0;
    virtual void setUserProperty(const QString &name, const QString &value) = 0;
    virtual void setCurrentScreen(const QString &screenName, const QString &screenClass) = 0;
};

class FireBaseManager
{
public:
    // A field of the analytics' part of the app state (State below).
    static bool &initSuccess;

    // Android only: starts the service when it is supported and has options. Errors are swallowed.
    static void init();
    // "button_click_section" with section = the grade.
    static void logSection();
    // An event named status, without parameters.
    static void logEnterPhoneNumber(const QString &status);
    // User property attack_market and event "attack_market" (name = market); with settingSection
    // also the user property section.
    static void logMarketAndSection(bool settingSection);
    static void logScreen(const QString &screenName);

    static FireBaseBackend &backend();
    static void setBackend(std::unique_ptr<FireBaseBackend> backend);
    // Renewing it sets initSuccess false and brings the default backend back.
    struct State;
};
