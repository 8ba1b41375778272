#include "stage/Sandbox.h"

#include "stage/GameEvent.h"
#include "stage/Events.h"
#include "stage/SandboxWatchdog.h"
#include "platform/Audio.h"
#include "platform/FileUtil.h"
#include "platform/UrlGuard.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqml.h>
#include <cmath>
#include <set>

namespace stage {

namespace {

// Every request of a sandboxed engine fails at once.
class RefusingReply : public QNetworkReply
{
public:
    RefusingReply(QNetworkAccessManager::Operation op, const QNetworkRequest &req, QObject *parent)
        : QNetworkReply(parent)
    {
        setRequest(req);
        setUrl(req.url());
        setOperation(op);
        open(QIODevice::ReadOnly);
        setError(QNetworkReply::ContentAccessDenied, QStringLiteral("network access is not allowed in a game"));
        setFinished(true);
        QTimer::singleShot(0, this, [this] {
            Q_EMIT errorOccurred(QNetworkReply::ContentAccessDenied);
            Q_EMIT finished();
        });
    }
    void abort() override {}
    qint64 bytesAvailable() const override { return 0; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
};

class RefusingNam : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &req, QIODevice *) override
    {
        qDebug() << "game sandbox: refused request to" << req.url().toString();
        return new RefusingReply(op, req, this);
    }
};

class RefusingNamFactory : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager *create(QObject *parent) override { return new RefusingNam(parent); }
};

// A qmldir that names a plugin nobody has: an import resolved to it fails. Every import the
// engine resolves passes here as a qmldir probe, also those of modules that were registered from
// C++ and need no qmldir at all (the app's own types): without this they would load.
QString refusingQmldir()
{
    static QTemporaryDir dir;
    static const QString file = [] {
        const QString path = dir.path() + QStringLiteral("/qmldir");
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write("module refused\nplugin dorvi_refused_by_game_sandbox\n");
        return path;
    }();
    return file;
}

class AllowListInterceptor : public QQmlAbstractUrlInterceptor
{
public:
    explicit AllowListInterceptor(const QUrl &moduleFile)
        : m_moduleDir(QFileInfo(moduleFile.toLocalFile()).absolutePath() + QLatin1Char('/'))
        , m_qmlDir(QDir(QLibraryInfo::path(QLibraryInfo::QmlImportsPath)).absolutePath() + QLatin1Char('/'))
    {
    }

    QUrl intercept(const QUrl &url, DataType type) override
    {
        if (type == QmldirFile)
            return qmldir(url);
        if (allowed(url, type))
            return url;
        qDebug() << "game sandbox: refused" << url.toString();
        return nowhere();
    }

private:
    // A file that cannot exist: the load fails instead of reaching the original target.
    static QUrl nowhere() { return QUrl(QStringLiteral("file:///nonexistent/refused-by-game-sandbox")); }

    QUrl qmldir(const QUrl &url) const
    {
        const QString path = url.isLocalFile() ? QDir::cleanPath(url.toLocalFile()) : url.toString();
        // The implicit import of the module's own folder finds nothing.
        if (path == m_moduleDir + QStringLiteral("qmldir"))
            return nowhere();
        if (const QString module = allowedModuleOf(path); !module.isEmpty()) {
            // Qt's own copy of an allowed module; other places (resources) are probed and skipped.
            return url.isLocalFile() && path.startsWith(m_qmlDir) && path.count(QLatin1Char('/')) - m_qmlDir.count(QLatin1Char('/')) == module.count(QLatin1Char('/')) + 1
                       ? url
                       : nowhere();
        }
        qDebug() << "game sandbox: refused import" << url.toString();
        return QUrl::fromLocalFile(refusingQmldir());
    }

    // The allowed module a qmldir path belongs to ("QtQuick/Shapes"), or empty. Versioned probes
    // such as "QtQml.6.4/qmldir" count as their module.
    static QString allowedModuleOf(const QString &path)
    {
        static const QRegularExpression version(QStringLiteral("\\.\\d+(\\.\\d+)?(?=/|$)"));
        QString dir = QFileInfo(path).path();
        dir.remove(version);
        for (const QString &m : GameSandbox::allowedModules()) {
            if (dir.endsWith(QLatin1Char('/') + m))
                return m;
        }
        return QString();
    }

    bool allowed(const QUrl &url, DataType type) const
    {
        if (url.scheme() == QLatin1String("data") && type == UrlString)
            return true;
        if (!url.isLocalFile())
            return false;
        const QString path = QDir::cleanPath(url.toLocalFile());
        if (path.startsWith(m_qmlDir))
            return (type == QmlFile || type == JavaScriptFile) && !allowedModuleOf(path).isEmpty();
        // Its own folder: QML and scripts there import no more than the module may.
        return path.startsWith(m_moduleDir);
    }

    QString m_moduleDir;
    QString m_qmlDir;
};

// Types a game may not have. The app uses neither, so they are taken out of the process before
// the first game runs: in a game, in any QML it loads or compiles, they are not types.
// - Canvas reads pictures past the address check (loadImage, drawImage and createPattern with an
//   address, read back by getImageData and toDataURL) and saves its drawing to any path.
// - WorkerScript runs script on a thread of its own, out of the watchdog's reach: a worker that
//   never returns also holds the game's unload for good, and one that allocates grows the app
//   without end.
// - Shortcut with an application-wide context takes keys from the app's own window, Escape and
//   the Back key among them.
// - Window opens windows over the app's, and its attached `Window.window` leads to the scene's
//   own hidden window, which a game could show and activate.
void removeUnsafeTypes()
{
    static bool removed = false;
    if (removed)
        return;
    removed = true;
    {
        // Modules register their types when they are first imported.
        QQmlEngine engine;
        QQmlComponent probe(&engine);
        probe.setData("import QtQuick\nimport QtQml.WorkerScript\nItem {}\n", QUrl());
    }
    struct Type
    {
        const char *uri;
        const char *name;
    };
    for (const Type &type : {Type{"QtQuick", "Canvas"}, Type{"QtQml.WorkerScript", "WorkerScript"}, Type{"QtQuick", "Shortcut"},
                             Type{"QtQuick", "Window"}}) {
        // One type per revision; the scan also finds the one Qt keeps under minor 254.
        std::set<int> ids;
        for (int major : {2, 6}) {
            for (int minor = 0; minor < 256; ++minor) {
                if (const int id = qmlTypeId(type.uri, major, minor, type.name); id >= 0)
                    ids.insert(id);
            }
        }
        for (int id : ids)
            QQmlPrivate::qmlunregister(QQmlPrivate::TypeRegistration, quintptr(id));
    }
}

// A game's `Qt.application` can rename the app (name, organization, domain, version, display
// name), which moves the folder QStandardPaths gives for the settings store, and its
// `Qt.styleHints` can switch hover effects off for the whole app. Whatever a game sets there is
// put back at once, inside the setter's own change signal.
class AppSettingsGuard : public QObject
{
public:
    AppSettingsGuard()
    {
        keep(&QCoreApplication::applicationNameChanged, &QCoreApplication::applicationName,
             &QCoreApplication::setApplicationName);
        keep(&QCoreApplication::organizationNameChanged, &QCoreApplication::organizationName,
             &QCoreApplication::setOrganizationName);
        keep(&QCoreApplication::organizationDomainChanged, &QCoreApplication::organizationDomain,
             &QCoreApplication::setOrganizationDomain);
        keep(&QCoreApplication::applicationVersionChanged, &QCoreApplication::applicationVersion,
             &QCoreApplication::setApplicationVersion);
        keep(&QGuiApplication::applicationDisplayNameChanged, &QGuiApplication::applicationDisplayName,
             &QGuiApplication::setApplicationDisplayName);
        QStyleHints *hints = QGuiApplication::styleHints();
        const bool hover = hints->useHoverEffects();
        connect(hints, &QStyleHints::useHoverEffectsChanged, this, [hints, hover] { hints->setUseHoverEffects(hover); });
    }

private:
    template <typename Signal>
    void keep(Signal changed, QString (*get)(), void (*set)(const QString &))
    {
        const QString value = get();
        connect(qGuiApp, changed, this, [=] {
            if (get() != value)
                set(value);
        });
    }
};

quint32 wholeNonNegative(const QVariant &v, double fallback)
{
    bool ok = false;
    double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        d = fallback;
    if (d < 0)
        return 0;
    // A game cannot claim more than a thousand wrong answers at once.
    return static_cast<quint32>(std::floor(std::min(d, 1000.0)));
}

} // namespace

const QStringList &GameSandbox::allowedModules()
{
    // "QML" holds the language's own types: compiled units read back from the disk cache import
    // it by name (a game with a Repeater's delegate failed on its second load).
    static const QStringList modules = {
        QStringLiteral("QML"),
        QStringLiteral("QtQuick"),        QStringLiteral("QtQml"),
        QStringLiteral("QtQml/Models"),   QStringLiteral("QtQml/WorkerScript"),
        QStringLiteral("QtQml/Base"),     QStringLiteral("QtQuick/Shapes"),
        QStringLiteral("QtQuick/Layouts"), QStringLiteral("QtQuick/Window"),
    };
    return modules;
}

GameSandbox::GameSandbox(const QUrl &moduleFile)
    : m_file(moduleFile)
{
    removeUnsafeTypes();
    m_appGuard = std::make_unique<AppSettingsGuard>();
    m_engine = new QQmlEngine;
    m_namFactory = new RefusingNamFactory;
    m_engine->setNetworkAccessManagerFactory(m_namFactory);
    m_engine->addUrlInterceptor(new AllowListInterceptor(moduleFile));
    // Only Qt's own import folder: no app folder, no current directory.
    m_engine->setImportPathList({QLibraryInfo::path(QLibraryInfo::QmlImportsPath)});
    m_bridge = new GameBridge(m_engine);
    m_bridge->setModuleFolder(QFileInfo(moduleFile.toLocalFile()).absolutePath());
    platform::blockExternalUrls(true);
    m_engine->rootContext()->setContextProperty(QStringLiteral("game"), m_bridge);
    // Watched from the start: a script may block already while the module is being made.
    m_watchdog = new GameWatchdog(m_engine, [this](const QString &reason) {
        if (m_onStopped)
            m_onStopped(reason);
    });
}

void GameSandbox::setOnStopped(std::function<void(const QString &)> stopped)
{
    m_onStopped = std::move(stopped);
    if (m_watchdog->hasTripped())
        QTimer::singleShot(0, m_bridge, [this] {
            if (m_onStopped)
                m_onStopped(m_watchdog->reason());
        });
}

GameSandbox::~GameSandbox()
{
    delete m_watchdog;
    const auto interceptors = m_engine->urlInterceptors();
    delete m_engine;
    qDeleteAll(interceptors);
    delete m_namFactory;
    platform::blockExternalUrls(false);
}

// A game may raise its events while it is being made (Component.onCompleted), before the loader
// listens: those wait until the module has been delivered. Later ones go out at once.
void GameBridge::raise(std::function<void(QQuickItem *)> dispatch)
{
    if (!m_root)
        return;
    if (!m_delivered) {
        m_waiting.push_back(std::move(dispatch));
        return;
    }
    dispatch(m_root);
}

void GameBridge::setDelivered()
{
    m_delivered = true;
    auto waiting = std::move(m_waiting);
    m_waiting.clear();
    QPointer<GameBridge> self(this);
    for (auto &dispatch : waiting) {
        if (!self || !m_root)
            return;
        dispatch(m_root);
    }
}

QString GameBridge::soundFile(const QString &source)
{
    if (source.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        // data:audio/<type>;base64,<payload>
        const int comma = source.indexOf(QLatin1Char(','));
        const QString head = source.mid(5, comma - 5).toLower();
        if (comma < 0 || !head.startsWith(QLatin1String("audio/")) || !head.endsWith(QLatin1String(";base64"))
            || (source.size() - comma) / 4 * 3 > MAX_SOUND_BYTES)
            return QString();
        const QByteArray bytes = QByteArray::fromBase64(source.mid(comma + 1).toLatin1());
        if (bytes.isEmpty())
            return QString();
        if (!m_soundDir)
            m_soundDir = std::make_unique<QTemporaryDir>();
        const QString file = m_soundDir->filePath(
            QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()));
        if (!QFileInfo::exists(file) && !platform::writeFileAtomic(file, bytes))
            return QString();
        return file;
    }
    if (m_folder.isEmpty() || !platform::isPlainName(source))
        return QString();
    const QFileInfo info(m_folder + QLatin1Char('/') + source);
    // Also a link in the folder may not lead out of it.
    const QString folder = QFileInfo(m_folder).canonicalFilePath() + QLatin1Char('/');
    return info.isFile() && info.canonicalFilePath().startsWith(folder) ? info.canonicalFilePath() : QString();
}

void GameBridge::playSound(const QVariant &source)
{
    const QString text = source.toString();
    const QString file = soundFile(text);
    if (file.isEmpty()) {
        qDebug().noquote() << "game sandbox: refused sound" << text.left(80);
        return;
    }
    m_players.removeAll(nullptr);
    while (m_players.size() >= MAX_SOUNDS)
        delete m_players.takeFirst().data();
    auto *player = new platform::SoundPlayer(platform::group(QStringLiteral("holder")), this);
    connect(player, &platform::SoundPlayer::finished, player, &QObject::deleteLater);
    connect(player, &platform::SoundPlayer::error, player, &QObject::deleteLater);
    m_players.append(player);
    player->load(QUrl::fromLocalFile(file));
    player->play();
}

void GameBridge::incorrect(const QVariant &step)
{
    const quint32 n = wholeNonNegative(step, 1);
    raise([n](QQuickItem *root) {
        stage::Event e(GameEvent::GAME_INCORRECT_CALL);
        e.data.insert(QStringLiteral("step"), n);
        Events::dispatch(root, e);
    });
}

void GameBridge::finish(const QVariant &delaySeconds)
{
    bool ok = false;
    double d = delaySeconds.toDouble(&ok);
    if (!ok || !std::isfinite(d) || d < 0)
        d = 0.5;
    // The back button is locked until the award shows: a game may not hold the child longer.
    d = std::min(d, MAX_FINISH_DELAY);
    raise([d](QQuickItem *root) {
        GameEvent e(GameEvent::GAME_FINISH, d);
        Events::dispatch(root, e);
    });
}

} // namespace stage
