#pragma once
// One interface per native service. The desktop profile uses Qt where Qt has the service and does
// nothing where the desktop has no such thing (the app shows its own clips there); device profiles
// use the recording stand-ins of StandIns.h. Callbacks never run synchronously inside the call, and
// not at all once their context object is gone.

#include "platform/Audio.h"
#include "platform/Platform.h"

#include <QDate>
#include <QObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <utility>

namespace platform {

struct DeviceFacts
{
    bool ok = false;      // false: the native call failed; error says why, the rest is empty
    QString error;
    std::optional<QString> manufacturer; // nullopt when the platform reports none
    QString brand;
    QString model;
    QString osName;
    QString osVersion;
    QString apiLevel;
};

class DeviceInfo
{
public:
    virtual ~DeviceInfo() = default;
    virtual bool available() const = 0;
    virtual DeviceFacts read() = 0;
};

class InstalledApps
{
public:
    virtual ~InstalledApps() = default;
    virtual bool isInstalled(const QString &packageId) = 0;
};

struct CrashReport
{
    QString name;
    QString reason;
    QString report;
};

class CrashCapture
{
public:
    virtual ~CrashCapture() = default;
    virtual bool hasPendingReport() = 0;
    // Returns the pending report and clears it, so it is reported once only. nullopt when none is
    // pending or reading it failed (then *error is set; the report is cleared all the same).
    virtual std::optional<CrashReport> takePendingReport(QString *error = nullptr) = 0;
    virtual void installHandler() = 0;
    virtual bool handlerInstalled() const = 0;
};

class NativeToast
{
public:
    virtual ~NativeToast() = default;
    virtual void show(const QString &text, int seconds) = 0;
};

class NativeAlert
{
public:
    virtual ~NativeAlert() = default;
    // done gets the index of the chosen button, or -1 when the alert was closed without a choice.
    virtual void show(const QString &title, const QString &text, const QStringList &buttons,
                      std::function<void(int index)> done, QObject *context = nullptr) = 0;
};

class ActivitySpinner
{
public:
    virtual ~ActivitySpinner() = default;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isShown() const = 0;
};

enum class ShareResult { Completed, Cancelled, Failed, Closed };
QString shareResultName(ShareResult r); // "completed", "cancelled", "failed", "closed"

class ShareSheet
{
public:
    virtual ~ShareSheet() = default;
    virtual void shareText(const QString &title, const QString &text,
                           std::function<void(ShareResult)> done, QObject *context = nullptr) = 0;
    // name: what the receiving app shows and saves the file as.
    virtual void shareFile(const QString &path, const QString &name, const QString &mimeType,
                           std::function<void(ShareResult)> done, QObject *context = nullptr) = 0;
};

class PlayServices
{
public:
    virtual ~PlayServices() = default;
    virtual bool available() = 0;
};

class Analytics
{
public:
    virtual ~Analytics() = default;
    virtual void logEvent(const QString &name, const QVariantMap &params = {}) = 0;
};

// The second, attribution-and-analytics service: given its application id, started, then told
// the store the build belongs to.
class AttributionService
{
public:
    virtual ~AttributionService() = default;
    virtual void setAppId(const QString &appId) = 0;
    virtual void start() = 0;
    virtual void setStore(const QString &storeName) = 0;
    // One event by its slug, with its attributes (name -> value).
    virtual void newEvent(const QString &slug, const QMap<QString, QString> &attributes) = 0;
};

// A device's runtime permissions. Every step can fail; then it returns false (or nullopt) and
// says why in *error.
enum class PermissionStatus { Unknown, ShouldExplain, Granted, Denied };

class PermissionService
{
public:
    virtual ~PermissionService() = default;
    virtual bool available() = 0;
    // Registers the permission and reports every later change of its status to changed, from
    // the event loop, until context is gone.
    virtual bool watch(const QString &name, std::function<void(PermissionStatus)> changed, QObject *context,
                       QString *error) = 0;
    virtual std::optional<PermissionStatus> status(const QString &name, QString *error) = 0;
    // Asks the user; the answer arrives as a status change.
    virtual bool requestAccess(const QString &name, QString *error) = 0;
};

class ImmersiveMode
{
public:
    virtual ~ImmersiveMode() = default;
    virtual void set(bool on) = 0;
};

class KeepAwake
{
public:
    virtual ~KeepAwake() = default;
    virtual void set(bool on) = 0;
};

class NativeVideoPlayer
{
public:
    virtual ~NativeVideoPlayer() = default;
    virtual bool play(const QString &path) = 0;
    // The whole session of a device player: placed over the stage, then removed and its service
    // released when the video page goes. A player without placement just plays.
    virtual bool createPlayer(const QString &path, double x, double y, double width, double height,
                              bool fullScreen, const QString &options, bool autoPlay)
    {
        Q_UNUSED(x) Q_UNUSED(y) Q_UNUSED(width) Q_UNUSED(height) Q_UNUSED(fullScreen) Q_UNUSED(options)
        Q_UNUSED(autoPlay)
        return play(path);
    }
    virtual void removePlayer() {}
    virtual void releaseService() {}
};

class NativePdfView
{
public:
    virtual ~NativePdfView() = default;
    virtual bool open(const QString &path) = 0;
    virtual void close() = 0;
};

// Opens only http and https addresses; anything else is refused (false) and nothing is opened.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    virtual bool open(const QUrl &url) = 0;
};
bool isOpenableUrl(const QUrl &url);

class FileOpener
{
public:
    virtual ~FileOpener() = default;
    virtual bool open(const QString &path) = 0;
};

// Starts a program detached, with an argument list and a working folder (empty: the app's own);
// never through a shell.
class ProcessStarter
{
public:
    virtual ~ProcessStarter() = default;
    virtual bool start(const QString &program, const QStringList &args, const QString &workingDir = QString()) = 0;
};

// The current implementation of each service. Created on first use (installStandIns()); setters
// take ownership and replace the current one.
class Services
{
public:
    // Desktop profile: desktop implementations; any other profile: stand-ins.
    static void installStandIns();
    // Stand-ins whatever the profile (tests).
    static void installAllStandIns();

    static DeviceInfo &deviceInfo();
    static InstalledApps &installedApps();
    static CrashCapture &crashCapture();
    static NativeToast &toast();
    static NativeAlert &alert();
    static ActivitySpinner &spinner();
    static ShareSheet &shareSheet();
    static PlayServices &playServices();
    static Analytics &analytics();
    static AttributionService &attribution();
    static PermissionService &permissions();
    static ImmersiveMode &immersiveMode();
    static KeepAwake &keepAwake();
    static NativeVideoPlayer &videoPlayer();
    static NativePdfView &pdfView();
    static UrlOpener &urlOpener();
    static FileOpener &fileOpener();
    static ProcessStarter &processStarter();

    static void setDeviceInfo(std::unique_ptr<DeviceInfo> s);
    static void setInstalledApps(std::unique_ptr<InstalledApps> s);
    static void setCrashCapture(std::unique_ptr<CrashCapture> s);
    static void setToast(std::unique_ptr<NativeToast> s);
    static void setAlert(std::unique_ptr<NativeAlert> s);
    static void setSpinner(std::unique_ptr<ActivitySpinner> s);
    static void setShareSheet(std::unique_ptr<ShareSheet> s);
    static void setPlayServices(std::unique_ptr<PlayServices> s);
    static void setAnalytics(std::unique_ptr<Analytics> s);
    static void setAttribution(std::unique_ptr<AttributionService> s);
    static void setPermissions(std::unique_ptr<PermissionService> s);
    static void setImmersiveMode(std::unique_ptr<ImmersiveMode> s);
    static void setKeepAwake(std::unique_ptr<KeepAwake> s);
    static void setVideoPlayer(std::unique_ptr<NativeVideoPlayer> s);
    static void setPdfView(std::unique_ptr<NativePdfView> s);
    static void setUrlOpener(std::unique_ptr<UrlOpener> s);
    static void setFileOpener(std::unique_ptr<FileOpener> s);
    static void setProcessStarter(std::unique_ptr<ProcessStarter> s);

    // The current implementation as a given stand-in class, or nullptr when it is another one.
    // Example: Services::as<StandInToast>(Services::toast())
    template<class T, class I>
    static T *as(I &service)
    {
        return dynamic_cast<T *>(&service);
    }

    // ---- Test seams -----------------------------------------------------------------------
    // What a test puts in place of a run-time decision or a real backend. Each holds until it is
    // set again; an empty value restores the normal rule. The code they replace reads seams().
    struct Seams
    {
        std::optional<Profile> profile;   // instead of DORVIPAVREL_PLATFORM
        QString appFolder;                 // instead of DORVI_APP_DIR or the program's folder
        AudioBackendFactory audioBackend;  // for players made from now on
        QString dbPassword;                // the progress database's key
        QDate today;                       // the day the dates take as today
        std::optional<std::pair<QString, QString>> descriptor;  // version, description
        std::optional<std::pair<QString, QString>> serverBases; // content assets, user server
        QStringList gameProgram;           // a game's process: program and its first arguments
    };
    static const Seams &seams();

    static void setProfileForTest(Profile p);
    // Forgets the override and the run's decision: the next profile() reads the environment.
    static void resetProfileForTest();
    static void setAppFolderForTest(const QString &dir);
    static void setAudioBackendForTest(AudioBackendFactory factory);
    static void setDbPasswordForTest(const QString &password);
    static void setTodayForTest(const QDate &date);
    static void setDescriptorForTest(const QString &version, const QString &description);
    static void setServerBasesForTest(const QString &contentAssets, const QString &userBase);
    // Games run in this program (and its arguments) instead of the dorvigame next to the app.
    static void setGameProgramForTest(const QStringList &programAndArgs);
    // fn runs whenever the server bases are set (the model rewrites its addresses).
    static void onServerBasesChanged(std::function<void()> fn);

    // A stand-in factory of a type of the layers above (the video loader's, the PDF view's);
    // an empty one restores the real thing.
    template<class Factory>
    static void setFactoryForTest(Factory f)
    {
        setTyped(typeid(Factory), f ? std::make_shared<Factory>(std::move(f)) : nullptr);
    }
    template<class Factory>
    static Factory factory()
    {
        const std::shared_ptr<void> f = typed(typeid(Factory));
        return f ? *static_cast<Factory *>(f.get()) : Factory();
    }

    // A stand-in backend of a type of the layers above (the ad network), in place of the one the
    // layer makes itself; nullptr restores that one. backend<I>() is null while none is set.
    template<class I>
    static void setBackendForTest(std::unique_ptr<I> backend)
    {
        setTyped(typeid(std::unique_ptr<I>), std::shared_ptr<void>(std::move(backend)));
    }
    template<class I>
    static I *backend()
    {
        return static_cast<I *>(typed(typeid(std::unique_ptr<I>)).get());
    }

private:
    // The seams of types the registry does not know, by type.
    static void setTyped(std::type_index type, std::shared_ptr<void> seam);
    static std::shared_ptr<void> typed(std::type_index type);
};

} // namespace platform
