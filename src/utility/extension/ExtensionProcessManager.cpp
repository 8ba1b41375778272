/*
 * Links the application to the platform services: it passes on a crash kept from an earlier run,
 * names the operating system and starts attribution. The methods are static and hold no state
 * here; what lasts between calls sits behind platform::Services. On desktop, manageException,
 * getAttackOS and initMetrix leave before they ask for any of those services.
 */
#include "utility/extension/ExtensionProcessManager.h"

#include "platform/Http.h"
#include "platform/NativeServices.h"
#include "platform/Platform.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"
#include "utility/usefulfunction/network/PostAndGetData.h"

#include <QCoreApplication>
#include <QDebug>

// True means a report was pending, whether or not it could be read or sent. The old report is
// taken before this run's handler goes in, and every path past the desktop test installs that
// handler.
bool ExtensionProcessManager::manageException(const QString &pageAddress, const QString &phoneNumber)
{
    if (SharedFunctionDevice::isDESKTOP())
        return false;
    platform::CrashCapture &capture = platform::Services::crashCapture();
    bool pending = false;
    if (capture.hasPendingReport()) {
        pending = true;
        QString error;
        const auto report = capture.takePendingReport(&error);
        if (report && !pageAddress.isEmpty()) {
            const platform::FormFields form =
                crashForm(*report, platform::Services::deviceInfo().read(), phoneNumber);
            // Both callbacks are empty, so the outcome of the post does not reach the caller.
            PostAndGetData::PleasePostData(QUrl(pageAddress), PostAndGetData::varsFrom(form),
                                           [](stage::Event &) {}, [](stage::Event &) {},
                                           QStringLiteral("_exception"));
        } else if (!report) {
            qDebug() << "crash report could not be read:" << error;
        }
    }
    capture.installHandler();
    return pending;
}

// Built from the arguments alone: the caller reads the device facts and passes them in.
platform::FormFields ExtensionProcessManager::crashForm(const platform::CrashReport &report,
                                                       const platform::DeviceFacts &facts,
                                                       const QString &phoneNumber)
{
    return {
        {QStringLiteral("err_name"), report.name},
        {QStringLiteral("err_reason"), report.reason},
        {QStringLiteral("err_report"), report.report},
        // The manufacturer only; a device that reports none sends an empty name.
        {QStringLiteral("device_name"), facts.manufacturer.value_or(QString())},
        {QStringLiteral("device_model"), facts.model},
        {QStringLiteral("os_name"), facts.osName},
        {QStringLiteral("os_version"), facts.osVersion},
        {QStringLiteral("os_api_level"), facts.apiLevel},
        {QStringLiteral("user_phone"), phoneNumber},
    };
}

QString ExtensionProcessManager::getAttackOS()
{
    if (SharedFunctionDevice::isDESKTOP())
        return platform::osDescription();
    const platform::DeviceFacts facts = platform::Services::deviceInfo().read();
    return facts.osName + QLatin1Char(' ') + facts.osVersion;
}

QString ExtensionProcessManager::getPlatformName()
{
    if (SharedFunctionDevice::isANDROID())
        return QStringLiteral("android");
    if (SharedFunctionDevice::isIPHONE())
        return QStringLiteral("ios");
    // Whatever is neither Android nor iPhone counts as desktop; isDESKTOP() is not asked.
    return QStringLiteral("desktop");
}

void ExtensionProcessManager::initMetrix(const QString &appId, const QString &storeName)
{
    if (!SharedFunctionDevice::isANDROID())
        return;
    platform::AttributionService &service = platform::Services::attribution();
    service.setAppId(appId);
    service.start();
    // An empty name, the default, skips the call instead of setting an empty store.
    if (!storeName.isEmpty())
        service.setStore(storeName);
}
