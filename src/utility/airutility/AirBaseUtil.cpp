/*
 * Reads the application's version and description, writes small files and runs code once a device
 * permission is granted. The permission path is the involved one: checkPermission() creates a
 * PermissionWait, registers it with the service, then reads the current status and either asks,
 * calls back or leaves the wait in place. Later status changes reach the same object, which
 * deletes itself after a grant or a failed request. The descriptor getters prefer a registered
 * override to the build's constants.
 */
#include "utility/airutility/AirBaseUtil.h"

#include "BuildConfig.h"
#include "platform/FileUtil.h"
#include "platform/NativeServices.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"
#include "utility/usefulfunction/ToastManager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QFileInfo>

QString AirBaseUtil::getProjectVersion()
{
    const auto &seam = platform::Services::seams().descriptor;
    return seam ? seam->first : QString::fromUtf8(BuildConfig::AppVersion);
}

QString AirBaseUtil::getDescription()
{
    const auto &seam = platform::Services::seams().descriptor;
    return seam ? seam->second : QString::fromUtf8(BuildConfig::AppDescription);
}

QString AirBaseUtil::getFileModificationDate(const QString &file)
{
    const QFileInfo info(file);
    if (!info.exists())
        return QString();
    // The date is in local time, so the same file can show another day in another time zone.
    return info.lastModified().date().toString(QStringLiteral("yyyy/MM/dd"));
}

void AirBaseUtil::saveBytes(const QString &file, const QByteArray &bytes)
{
    QString error;
    // A failed write ends up only in the debug log; the caller gets no result to test.
    if (!platform::writeFileAtomic(file, bytes, &error))
        qDebug() << "saveBytes failed:" << file << error;
}

void AirBaseUtil::saveText(const QString &file, const QString &_txt)
{
    saveBytes(file, _txt.toUtf8());
}

namespace {

void showPermissionError(const QString &message)
{
    ToastManager::show(QStringLiteral("Error:") + message);
}

// One per waiting call: it owns the watch on the service, and its end ends the watch. Granted
// once, it calls back and goes, so a later change never calls back twice.
class PermissionWait : public QObject
{
public:
    PermissionWait(const QString &name, std::function<void()> granted, QObject *owner)
        : QObject(owner), m_name(name), m_granted(std::move(granted))
    {
    }

    void onStatus(platform::PermissionStatus s)
    {
        using platform::PermissionStatus;
        // Unknown and Denied change nothing here, so the wait lives on until a grant or the end of
        // its owner.
        if (s == PermissionStatus::ShouldExplain)
            request();
        else if (s == PermissionStatus::Granted)
            grant();
    }

    bool request()
    {
        QString error;
        if (platform::Services::permissions().requestAccess(m_name, &error))
            return true;
        showPermissionError(error);
        // Deferred because this can run inside the service's own status callback, where deleting
        // the object at once would pull it away from under its caller.
        deleteLater();
        return false;
    }

    void grant()
    {
        if (m_done)
            return;
        // Set before the callback runs: deletion is deferred, so another Granted may still arrive,
        // and it must find the wait finished.
        m_done = true;
        deleteLater();
        if (m_granted)
            m_granted();
    }

private:
    QString m_name;
    std::function<void()> m_granted;
    bool m_done = false;
};

} // namespace

void AirBaseUtil::checkPermission(const QString &permissionName, std::function<void()> successCallBack,
                                  QObject *context)
{
    if (!SharedFunctionDevice::isANDROID()) {
        if (successCallBack)
            successCallBack();
        return;
    }
    platform::PermissionService &service = platform::Services::permissions();
    if (!service.available())
        return;
    auto *wait = new PermissionWait(permissionName, std::move(successCallBack),
                                    context ? context : QCoreApplication::instance());
    // The service's callback holds a guarded pointer, so a status delivered after the wait is
    // destroyed is ignored.
    QPointer<PermissionWait> alive(wait);
    QString error;
    if (!service.watch(permissionName, [alive](platform::PermissionStatus s) {
            if (alive)
                alive->onStatus(s);
        }, wait, &error)) {
        showPermissionError(error);
        delete wait;
        return;
    }
    // The watch is registered before the status is read, so a change between the two steps is not
    // missed. Should both report Granted, m_done keeps the callback to one run.
    const std::optional<platform::PermissionStatus> now = service.status(permissionName, &error);
    if (!now) {
        showPermissionError(error);
        delete wait;
        return;
    }
    switch (*now) {
    case platform::PermissionStatus::Unknown:
    case platform::PermissionStatus::ShouldExplain:
        wait->request();
        return;
    case platform::PermissionStatus::Granted:
        wait->grant();
        return;
    case platform::PermissionStatus::Denied:
        // Stays registered: a grant made later (in the system settings) still calls back.
        return;
    }
}
