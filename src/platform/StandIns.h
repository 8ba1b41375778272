#pragma once
// Device stand-ins: every call is recorded in `log` (one line per call, "verb arg..."), and
// results are scripted through public fields. Callbacks are delivered from the event loop.

#include "platform/NativeServices.h"

#include <QHash>
#include <QMediaPlayer>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QSet>
#include <QVector>

namespace platform {

class StandInDeviceInfo : public DeviceInfo
{
public:
    StandInDeviceInfo();
    bool available() const override { return isAvailable; }
    DeviceFacts read() override;

    bool isAvailable = true;
    bool fail = false;                 // read() reports a failed native call
    std::optional<QString> manufacturer = QStringLiteral("DorviPhone");
    QString brand = QStringLiteral("dorvi");
    QString model = QStringLiteral("DP-1");
    QString osName = QStringLiteral("Android");
    QString osVersion = QStringLiteral("13");
    QString apiLevel = QStringLiteral("33");
    QStringList log;
};

class StandInInstalledApps : public InstalledApps
{
public:
    bool isInstalled(const QString &packageId) override;
    QSet<QString> installed;
    QStringList log;
};

// Keeps the pending report in a file under the app data folder, as the device service keeps it
// across runs; a test plants one with plantReport().
class StandInCrashCapture : public CrashCapture
{
public:
    bool hasPendingReport() override;
    std::optional<CrashReport> takePendingReport(QString *error = nullptr) override;
    void installHandler() override;
    bool handlerInstalled() const override { return installed; }

    static QString reportPath();
    static bool plantReport(const CrashReport &r);
    static bool plantRaw(const QByteArray &bytes); // for unreadable reports
    // What the installed handler does on a crash: the report becomes the next run's pending one.
    bool simulateCrash(const CrashReport &r);

    bool installed = false;
    QStringList log;
};

// Records every toast and, on a shown app window, draws it as the device would: one at a time near
// the bottom, for its duration, above everything and taking no touch; later ones wait their turn.
class StandInToast : public NativeToast
{
public:
    ~StandInToast() override;
    void show(const QString &text, int seconds) override;
    struct Shown { QString text; int seconds; };
    QVector<Shown> shown;
    QStringList log;
    // The toast on screen, or null.
    QQuickItem *item() const { return m_item; }

private:
    void showNext();

    QVector<Shown> m_waiting;
    QPointer<QQuickItem> m_item;
};

// Records every alert and, on a shown app window, draws it as the device would: a veil and a box
// with the title, the text and the buttons. A press on a button through the window answers with
// its index, a press on the veil outside the box with -1; newer alerts lie above older ones.
class StandInAlert : public NativeAlert
{
public:
    ~StandInAlert() override;
    void show(const QString &title, const QString &text, const QStringList &buttons,
              std::function<void(int)> done, QObject *context = nullptr) override;
    // Answers the oldest open alert (index, or -1 for closed). False when none is open.
    bool answer(int index);
    int openCount() const { return int(m_open.size()); }
    // The drawn alert of the n-th open one (oldest first), or null when it is not drawn.
    QQuickItem *item(int n = 0) const;

    std::optional<int> autoAnswer;     // when set, every alert is answered with it at once
    QStringList log;                   // "show <title>|<text>|<button,button>"

private:
    struct Open
    {
        quint64 id;
        std::function<void(int)> done;
        QPointer<QObject> context;
        bool hasContext;
        QPointer<QQuickItem> item;
    };
    void draw(Open &open, const QString &title, const QString &text, const QStringList &buttons);
    void close(qsizetype at, int index);

    QVector<Open> m_open;
    quint64 m_next = 1;
};

class StandInSpinner : public ActivitySpinner
{
public:
    void show() override;
    void hide() override;
    bool isShown() const override { return shown; }
    bool shown = false;
    QStringList log;
};

class StandInShareSheet : public ShareSheet
{
public:
    void shareText(const QString &title, const QString &text, std::function<void(ShareResult)> done,
                   QObject *context = nullptr) override;
    void shareFile(const QString &path, const QString &name, const QString &mimeType,
                   std::function<void(ShareResult)> done, QObject *context = nullptr) override;
    ShareResult result = ShareResult::Completed; // what every share reports
    QStringList log; // "text <title>|<text>", "file <path>|<name>|<mime>"
};

class StandInPlayServices : public PlayServices
{
public:
    bool available() override;
    bool isAvailable = true;
    QStringList log;
};

class StandInAnalytics : public Analytics
{
public:
    void logEvent(const QString &name, const QVariantMap &params = {}) override;
    struct Event { QString name; QVariantMap params; };
    QVector<Event> events;
    QStringList log;
};

class StandInAttribution : public AttributionService
{
public:
    void setAppId(const QString &appId) override { log << QStringLiteral("appId ") + appId; }
    void start() override { log << QStringLiteral("start"); }
    void setStore(const QString &storeName) override { log << QStringLiteral("store ") + storeName; }
    void newEvent(const QString &slug, const QMap<QString, QString> &attributes) override
    {
        QStringList parts{QStringLiteral("event ") + slug};
        for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
            parts << it.key() + QLatin1Char('=') + it.value();
        log << parts.join(QLatin1Char(' '));
    }
    QStringList log;
};

// Statuses are scripted per permission name (Unknown when not set). Each request takes the next
// of `answers` as the user's choice in the system dialog (the watchers hear of it from the event
// loop); with none left it stays open. A step named in `failStep` ("watch", "status" or "request") fails with failMessage.
class StandInPermissions : public PermissionService
{
public:
    bool available() override;
    bool watch(const QString &name, std::function<void(PermissionStatus)> changed, QObject *context,
               QString *error) override;
    std::optional<PermissionStatus> status(const QString &name, QString *error) override;
    bool requestAccess(const QString &name, QString *error) override;

    // Sets the status and tells the watchers of name, from the event loop.
    void change(const QString &name, PermissionStatus s);
    int watcherCount(const QString &name) const;

    bool isAvailable = true;
    QHash<QString, PermissionStatus> statuses;
    QList<PermissionStatus> answers;
    QString failStep;
    QString failMessage = QStringLiteral("permission service failed");
    QStringList log; // "available", "watch <name>", "status <name>", "request <name>"

private:
    bool failsAt(const QString &step, QString *error) const;
    struct Watcher
    {
        QString name;
        std::function<void(PermissionStatus)> changed;
        QPointer<QObject> context;
        bool hasContext;
    };
    QVector<Watcher> m_watchers;
};

class StandInImmersiveMode : public ImmersiveMode
{
public:
    void set(bool on) override;
    bool on = false;
    QStringList log;
};

class StandInKeepAwake : public KeepAwake
{
public:
    void set(bool on) override;
    bool on = false;
    QStringList log;
};

// Shows what the device's player would: the video over the app's window at the asked place,
// playing by itself (QtMultimedia on the surface symbol), until the player is removed.
class StandInVideoPlayer : public NativeVideoPlayer
{
public:
    ~StandInVideoPlayer() override;
    bool play(const QString &path) override;
    bool createPlayer(const QString &path, double x, double y, double width, double height, bool fullScreen,
                      const QString &options, bool autoPlay) override;
    void removePlayer() override;
    void releaseService() override { log << QStringLiteral("release"); }
    QMediaPlayer *mediaPlayer() const { return m_player; }
    QQuickItem *surface() const { return m_surface; }

    bool result = true;
    QStringList log; // "create <path> <x> <y> <w> <h> <fullScreen> <options> <autoPlay>", "remove", ...

private:
    void show(const QString &path, const QRectF &rect, bool autoPlay);
    void dropPlayer();

    QPointer<QMediaPlayer> m_player;
    QPointer<QQuickItem> m_surface;
};

class StandInPdfView : public NativePdfView
{
public:
    bool open(const QString &path) override;
    void close() override;
    bool result = true;
    bool isOpen = false;
    QStringList log;
};

class StandInUrlOpener : public UrlOpener
{
public:
    bool open(const QUrl &url) override; // still refuses all but http/https
    bool result = true;
    QList<QUrl> opened;                   // only the accepted ones
    QStringList log;                      // every call, "open <url>" or "refused <url>"
};

class StandInFileOpener : public FileOpener
{
public:
    bool open(const QString &path) override;
    // The stand-in device has no application for files: the app's own viewers take them.
    bool result = false;
    QStringList log;
};

class StandInProcessStarter : public ProcessStarter
{
public:
    bool start(const QString &program, const QStringList &args, const QString &workingDir = QString()) override;
    bool result = true;
    struct Started { QString program; QStringList args; QString workingDir; };
    QVector<Started> started;
    QStringList log;
};

} // namespace platform
