/*
 * Supplies the desktop bodies that do more than return a fixed answer. Device facts come from
 * QSysInfo, links and files go to the system's handler through QDesktopServices, and programs
 * start detached. Toasts and attribution events end in the debug log. Alerts and share sheets
 * never appear, yet their callbacks still run, so a caller waiting for an answer gets one.
 */
#include "platform/DesktopServices.h"

#include "platform/Deliver.h"

#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>

namespace platform::desktop {

DeviceFacts DeviceInfoImpl::read()
{
    DeviceFacts f;
    f.ok = true;
    // QSysInfo has no call that names the maker of the machine, so this field stays empty.
    f.manufacturer = std::nullopt;
    f.brand = QStringLiteral("desktop");
    f.model = QSysInfo::currentCpuArchitecture();
    f.osName = QSysInfo::productType();
    f.osVersion = QSysInfo::productVersion();
    f.apiLevel = QSysInfo::kernelVersion();
    return f;
}

void ToastImpl::show(const QString &text, int seconds)
{
    qDebug().noquote() << "native toast (none on desktop):" << text << seconds;
}

void AlertImpl::show(const QString &, const QString &, const QStringList &,
                     std::function<void(int)> done, QObject *context)
{
    // -1 is posted through deliverLater(), so done never runs before show() has returned, and a
    // context destroyed first drops it.
    if (done)
        detail::deliverLater(context, [done] { done(-1); });
}

void ShareSheetImpl::shareText(const QString &, const QString &, std::function<void(ShareResult)> done,
                               QObject *context)
{
    if (done)
        detail::deliverLater(context, [done] { done(ShareResult::Failed); });
}

void ShareSheetImpl::shareFile(const QString &, const QString &, const QString &,
                               std::function<void(ShareResult)> done, QObject *context)
{
    if (done)
        detail::deliverLater(context, [done] { done(ShareResult::Failed); });
}

bool UrlOpenerImpl::open(const QUrl &url)
{
    if (!isOpenableUrl(url))
        return false;
    return QDesktopServices::openUrl(url);
}

bool FileOpenerImpl::open(const QString &path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    // A relative path is made absolute because a file URL has no working folder to resolve it
    // against.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool ProcessStarterImpl::start(const QString &program, const QStringList &args, const QString &workingDir)
{
    if (program.isEmpty())
        return false;
    // True means only that the program started; it runs on by itself and its exit is not reported.
    return QProcess::startDetached(program, args, workingDir);
}

} // namespace platform::desktop

namespace platform::desktop {
void AttributionImpl::newEvent(const QString &slug, const QMap<QString, QString> &attributes)
{
    qDebug().noquote() << "attribution event" << slug << attributes;
}
} // namespace platform::desktop
