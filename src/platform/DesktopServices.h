/*
 * Each class overrides one service interface from NativeServices.h. Those that do real work have
 * their bodies in DesktopServices.cpp; the others answer inline with fixed values, so a caller
 * learns from available() or a returned bool that nothing native happened. Permissions are the
 * exception and answer as granted. Only the spinner keeps state.
 */
#pragma once
// Desktop implementations: Qt where Qt has the service; elsewhere the desktop has no such native
// facility (the app shows its own clips there), so the call does nothing and callbacks report a
// closed dialog.

#include "platform/NativeServices.h"

namespace platform::desktop {

class DeviceInfoImpl : public DeviceInfo
{
public:
    bool available() const override { return true; }
    DeviceFacts read() override;
};

class InstalledAppsImpl : public InstalledApps
{
public:
    bool isInstalled(const QString &) override { return false; }
};

class CrashCaptureImpl : public CrashCapture
{
public:
    bool hasPendingReport() override { return false; }
    // Agrees with hasPendingReport(): empty means there is no report, and the QString pointer is
    // left unwritten.
    std::optional<CrashReport> takePendingReport(QString * = nullptr) override { return std::nullopt; }
    void installHandler() override {}
    bool handlerInstalled() const override { return false; }
};

class ToastImpl : public NativeToast
{
public:
    void show(const QString &text, int seconds) override;
};

class AlertImpl : public NativeAlert
{
public:
    void show(const QString &title, const QString &text, const QStringList &buttons,
              std::function<void(int)> done, QObject *context = nullptr) override;
};

class SpinnerImpl : public ActivitySpinner
{
public:
    // Nothing is drawn; the flag only lets isShown() repeat the last request. Calls do not nest,
    // so one hide() undoes several show() calls.
    void show() override { m_shown = true; }
    void hide() override { m_shown = false; }
    bool isShown() const override { return m_shown; }

private:
    bool m_shown = false;
};

class ShareSheetImpl : public ShareSheet
{
public:
    void shareText(const QString &title, const QString &text, std::function<void(ShareResult)> done,
                   QObject *context = nullptr) override;
    // Default arguments come from the static type at the call, so changing the one here does not
    // reach calls made through ShareSheet.
    void shareFile(const QString &path, const QString &name, const QString &mimeType,
                   std::function<void(ShareResult)> done, QObject *context = nullptr) override;
};

class PlayServicesImpl : public PlayServices
{
public:
    bool available() override { return false; }
};

class AnalyticsImpl : public Analytics
{
public:
    void logEvent(const QString &, const QVariantMap & = {}) override {}
};

class AttributionImpl : public AttributionService
{
public:
    void setAppId(const QString &) override {}
    void start() override {}
    void setStore(const QString &) override {}
    // The desktop has no such client: events go to the debug output.
    void newEvent(const QString &slug, const QMap<QString, QString> &attributes) override;
};

// The desktop asks for no runtime permissions.
class PermissionsImpl : public PermissionService
{
public:
    // False means there is no permission system, not a refusal: status() still answers Granted for
    // whatever name it is given.
    bool available() override { return false; }
    // Reports success but drops the callback. The status is Granted from the start and never
    // changes here, so there is no event to deliver.
    bool watch(const QString &, std::function<void(PermissionStatus)>, QObject *, QString *) override { return true; }
    std::optional<PermissionStatus> status(const QString &, QString *) override { return PermissionStatus::Granted; }
    // Succeeds without a dialog and no watch callback follows; the outcome can be read from
    // status().
    bool requestAccess(const QString &, QString *) override { return true; }
};

class ImmersiveModeImpl : public ImmersiveMode
{
public:
    void set(bool) override {}
};

class KeepAwakeImpl : public KeepAwake
{
public:
    void set(bool) override {}
};

class VideoPlayerImpl : public NativeVideoPlayer
{
public:
    // False tells the caller that no player was opened for this path.
    bool play(const QString &) override { return false; }
};

class PdfViewImpl : public NativePdfView
{
public:
    bool open(const QString &) override { return false; }
    void close() override {}
};

class UrlOpenerImpl : public UrlOpener
{
public:
    bool open(const QUrl &url) override;
};

class FileOpenerImpl : public FileOpener
{
public:
    bool open(const QString &path) override;
};

class ProcessStarterImpl : public ProcessStarter
{
public:
    bool start(const QString &program, const QStringList &args, const QString &workingDir = QString()) override;
};

} // namespace platform::desktop
