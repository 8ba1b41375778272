#include "platform/NativeServices.h"

#include "platform/DesktopServices.h"
#include "platform/Platform.h"
#include "platform/StandIns.h"


namespace platform {

// The switch has no default, so a compiler can warn when a new result is added. Closed leaves the
// switch and shares the final return with any value outside the enum.
QString shareResultName(ShareResult r)
{
    switch (r) {
    case ShareResult::Completed: return QStringLiteral("completed");
    case ShareResult::Cancelled: return QStringLiteral("cancelled");
    case ShareResult::Failed: return QStringLiteral("failed");
    case ShareResult::Closed: break;
    }
    return QStringLiteral("closed");
}

bool isOpenableUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

namespace {

// Owns the services. Every field is null until one of the fill functions has run, and the getters
// dereference without a test, so a new service needs a line in both fill functions as well as a
// field here.
struct Registry
{
    std::unique_ptr<DeviceInfo> deviceInfo;
    std::unique_ptr<InstalledApps> installedApps;
    std::unique_ptr<CrashCapture> crashCapture;
    std::unique_ptr<NativeToast> toast;
    std::unique_ptr<NativeAlert> alert;
    std::unique_ptr<ActivitySpinner> spinner;
    std::unique_ptr<ShareSheet> shareSheet;
    std::unique_ptr<PlayServices> playServices;
    std::unique_ptr<Analytics> analytics;
    std::unique_ptr<AttributionService> attribution;
    std::unique_ptr<PermissionService> permissions;
    std::unique_ptr<ImmersiveMode> immersiveMode;
    std::unique_ptr<KeepAwake> keepAwake;
    std::unique_ptr<NativeVideoPlayer> videoPlayer;
    std::unique_ptr<NativePdfView> pdfView;
    std::unique_ptr<UrlOpener> urlOpener;
    std::unique_ptr<FileOpener> fileOpener;
    std::unique_ptr<ProcessStarter> processStarter;
};

// A function-local static is built on first use, so a service can be asked for during the start-up
// of other static objects without depending on their order.
Registry &reg()
{
    static Registry r;
    return r;
}

bool &initialised()
{
    static bool done = false;
    return done;
}

void fillStandIns(Registry &r)
{
    r.deviceInfo = std::make_unique<StandInDeviceInfo>();
    r.installedApps = std::make_unique<StandInInstalledApps>();
    r.crashCapture = std::make_unique<StandInCrashCapture>();
    r.toast = std::make_unique<StandInToast>();
    r.alert = std::make_unique<StandInAlert>();
    r.spinner = std::make_unique<StandInSpinner>();
    r.shareSheet = std::make_unique<StandInShareSheet>();
    r.playServices = std::make_unique<StandInPlayServices>();
    r.analytics = std::make_unique<StandInAnalytics>();
    r.attribution = std::make_unique<StandInAttribution>();
    r.permissions = std::make_unique<StandInPermissions>();
    r.immersiveMode = std::make_unique<StandInImmersiveMode>();
    r.keepAwake = std::make_unique<StandInKeepAwake>();
    r.videoPlayer = std::make_unique<StandInVideoPlayer>();
    r.pdfView = std::make_unique<StandInPdfView>();
    r.urlOpener = std::make_unique<StandInUrlOpener>();
    r.fileOpener = std::make_unique<StandInFileOpener>();
    r.processStarter = std::make_unique<StandInProcessStarter>();
}

// Must set the same fields as fillStandIns(); a field left out would stay null on the desktop
// only.
void fillDesktop(Registry &r)
{
    r.deviceInfo = std::make_unique<desktop::DeviceInfoImpl>();
    r.installedApps = std::make_unique<desktop::InstalledAppsImpl>();
    r.crashCapture = std::make_unique<desktop::CrashCaptureImpl>();
    r.toast = std::make_unique<desktop::ToastImpl>();
    r.alert = std::make_unique<desktop::AlertImpl>();
    r.spinner = std::make_unique<desktop::SpinnerImpl>();
    r.shareSheet = std::make_unique<desktop::ShareSheetImpl>();
    r.playServices = std::make_unique<desktop::PlayServicesImpl>();
    r.analytics = std::make_unique<desktop::AnalyticsImpl>();
    r.attribution = std::make_unique<desktop::AttributionImpl>();
    r.permissions = std::make_unique<desktop::PermissionsImpl>();
    r.immersiveMode = std::make_unique<desktop::ImmersiveModeImpl>();
    r.keepAwake = std::make_unique<desktop::KeepAwakeImpl>();
    r.videoPlayer = std::make_unique<desktop::VideoPlayerImpl>();
    r.pdfView = std::make_unique<desktop::PdfViewImpl>();
    r.urlOpener = std::make_unique<desktop::UrlOpenerImpl>();
    r.fileOpener = std::make_unique<desktop::FileOpenerImpl>();
    r.processStarter = std::make_unique<desktop::ProcessStarterImpl>();
}

// Access for the getters and setters. The install functions use reg() directly instead, as they
// are what ready() waits for.
Registry &ready()
{
    if (!initialised())
        Services::installStandIns();
    return reg();
}

} // namespace

void Services::installStandIns()
{
    // Set before filling, so a constructor that asks for a service does not start a second fill.
    // It would still find null for a service assigned after its own, so constructors must not rely
    // on one another.
    initialised() = true;
    // The profile is read at this moment only. Changing it later leaves the installed services as
    // they are until this is called again.
    if (isDesktop())
        fillDesktop(reg());
    else
        fillStandIns(reg());
}

void Services::installAllStandIns()
{
    initialised() = true;
    fillStandIns(reg());
}

// The setter also goes through ready(), so the defaults are in place before the new object goes
// in. If setToast() is the first call of a run, all 18 services are created, then the toast alone
// is replaced; writing to reg() directly would let the first getter overwrite it. The assertion
// acts only in builds with assertions enabled, so not passing null is the caller's duty.
#define DORVI_SERVICE(Type, getter, setter, member)                  \
    Type &Services::getter() { return *ready().member; }             \
    void Services::setter(std::unique_ptr<Type> s)                   \
    {                                                                \
        Q_ASSERT_X(s, "Services::" #setter, "pass an implementation, not nullptr"); \
        ready().member = std::move(s);                               \
    }

DORVI_SERVICE(DeviceInfo, deviceInfo, setDeviceInfo, deviceInfo)
DORVI_SERVICE(InstalledApps, installedApps, setInstalledApps, installedApps)
DORVI_SERVICE(CrashCapture, crashCapture, setCrashCapture, crashCapture)
DORVI_SERVICE(NativeToast, toast, setToast, toast)
DORVI_SERVICE(NativeAlert, alert, setAlert, alert)
DORVI_SERVICE(ActivitySpinner, spinner, setSpinner, spinner)
DORVI_SERVICE(ShareSheet, shareSheet, setShareSheet, shareSheet)
DORVI_SERVICE(PlayServices, playServices, setPlayServices, playServices)
DORVI_SERVICE(Analytics, analytics, setAnalytics, analytics)
DORVI_SERVICE(AttributionService, attribution, setAttribution, attribution)
DORVI_SERVICE(PermissionService, permissions, setPermissions, permissions)
DORVI_SERVICE(ImmersiveMode, immersiveMode, setImmersiveMode, immersiveMode)
DORVI_SERVICE(KeepAwake, keepAwake, setKeepAwake, keepAwake)
DORVI_SERVICE(NativeVideoPlayer, videoPlayer, setVideoPlayer, videoPlayer)
DORVI_SERVICE(NativePdfView, pdfView, setPdfView, pdfView)
DORVI_SERVICE(UrlOpener, urlOpener, setUrlOpener, urlOpener)
DORVI_SERVICE(FileOpener, fileOpener, setFileOpener, fileOpener)
DORVI_SERVICE(ProcessStarter, processStarter, setProcessStarter, processStarter)

#undef DORVI_SERVICE

} // namespace platform
