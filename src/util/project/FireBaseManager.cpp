/*
 * Gates each analytics event behind one flag and passes it to a replaceable backend. init() raises
 * the flag only on Android and only after the backend has passed its three checks; until then the
 * log methods return without touching the backend. The flag and the backend live together in one
 * part of the app state, and the default backend is created on first use.
 */
#include "util/project/FireBaseManager.h"

#include "model/Model.h"
#include "platform/AppState.h"
#include "platform/NativeServices.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"

#include <QDebug>
#include <exception>

namespace {

// Events go to the platform's analytics service; user properties and the screen are sent as the
// events the service itself records for them.
class PlatformFireBaseBackend : public FireBaseBackend
{
public:
    bool isSupported() override { return SharedFunctionDevice::isANDROID(); }
    // This backend has nothing of its own to start, so the two start checks pass and isSupported()
    // alone decides.
    bool initializeApp() override { return true; }
    bool hasOptions() override { return true; }
    void logEvent(const QString &name, const QVariantMap &params) override
    {
        platform::Services::analytics().logEvent(name, params);
    }
    void setUserProperty(const QString &name, const QString &value) override
    {
        // The service is given only named events here, so a property travels as an event with a
        // name and a value.
        platform::Services::analytics().logEvent(QStringLiteral("user_property"),
                                                 {{QStringLiteral("name"), name}, {QStringLiteral("value"), value}});
    }
    void setCurrentScreen(const QString &screenName, const QString &screenClass) override
    {
        platform::Services::analytics().logEvent(QStringLiteral("screen_view"),
                                                 {{QStringLiteral("screen_name"), screenName},
                                                  {QStringLiteral("screen_class"), screenClass}});
    }
};

} // namespace

struct FireBaseManager::State
{
    bool initSuccess = false;
    std::unique_ptr<FireBaseBackend> backend;
};

namespace {

FireBaseManager::State &state()
{
    return platform::AppState::part<FireBaseManager::State>();
}

std::unique_ptr<FireBaseBackend> &current()
{
    std::unique_ptr<FireBaseBackend> &b = state().backend;
    // Created on demand, which also covers a null pointer given to setBackend: the next use brings
    // the default back.
    if (!b)
        b = std::make_unique<PlatformFireBaseBackend>();
    return b;
}

} // namespace

// The reference is bound once, at static initialisation, so it follows the flag only while the
// state part stays at the same address.
bool &FireBaseManager::initSuccess = state().initSuccess;

FireBaseBackend &FireBaseManager::backend()
{
    return *current();
}

void FireBaseManager::setBackend(std::unique_ptr<FireBaseBackend> backend)
{
    current() = std::move(backend);
}

void FireBaseManager::init()
{
    // Cleared first, so a repeated start that fails leaves logging off instead of keeping the
    // earlier success.
    initSuccess = false;
    if (!SharedFunctionDevice::isANDROID())
        return;
    try {
        FireBaseBackend &b = backend();
        if (!b.isSupported())
            return;
        if (!b.initializeApp())
            return;
        if (!b.hasOptions())
            return;
        // Set last: a refused check or an exception above leaves the flag false.
        initSuccess = true;
    } catch (const std::exception &e) {
        qDebug() << "analytics did not start:" << e.what();
    }
}

void FireBaseManager::logSection()
{
    if (!initSuccess)
        return;
    backend().logEvent(QStringLiteral("button_click_section"),
                       {{QStringLiteral("section"), QString::number(Model::getInstance().Section)}});
}

void FireBaseManager::logEnterPhoneNumber(const QString &status)
{
    if (!initSuccess)
        return;
    backend().logEvent(status, {});
}

void FireBaseManager::logMarketAndSection(bool settingSection)
{
    if (!initSuccess)
        return;
    try {
        const QString market = Model::getInstance().ATTACK_MARKET;
        backend().setUserProperty(QStringLiteral("attack_market"), market);
        backend().logEvent(QStringLiteral("attack_market"), {{QStringLiteral("name"), market}});
        // The grade is sent only on request; an exception in either call above skips it as well.
        if (settingSection)
            backend().setUserProperty(QStringLiteral("section"), QString::number(Model::getInstance().Section));
    } catch (const std::exception &e) {
        qDebug() << "analytics call failed:" << e.what();
    }
}

void FireBaseManager::logScreen(const QString &screenName)
{
    if (!initSuccess)
        return;
    try {
        backend().setCurrentScreen(screenName, screenName);
    } catch (const std::exception &e) {
        qDebug() << "analytics call failed:" << e.what();
    }
}
