#include "stage/Sandbox.h"

#include "gamesevent/GameEventBridge.h"
#include "stage/Events.h"
#include "platform/UrlGuard.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>
#include <QTimer>
#include <cmath>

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

class AllowListInterceptor : public QQmlAbstractUrlInterceptor
{
public:
    explicit AllowListInterceptor(const QUrl &moduleFile)
        : m_moduleFile(QDir::cleanPath(QFileInfo(moduleFile.toLocalFile()).absoluteFilePath()))
        , m_moduleDir(QFileInfo(moduleFile.toLocalFile()).absolutePath() + QLatin1Char('/'))
        , m_qmlDir(QDir(QLibraryInfo::path(QLibraryInfo::QmlImportsPath)).absolutePath() + QLatin1Char('/'))
    {
    }

    QUrl intercept(const QUrl &url, DataType type) override
    {
        if (allowed(url, type))
            return url;
        if (type != QmldirFile)   // qmldir probes of the module's own folder are routine
            qDebug() << "game sandbox: refused" << url.toString();
        // A file that cannot exist: the load fails instead of reaching the original target.
        return QUrl(QStringLiteral("file:///nonexistent/refused-by-game-sandbox"));
    }

private:
    bool allowed(const QUrl &url, DataType type) const
    {
        if (url.scheme() == QLatin1String("data") && type == UrlString)
            return true;
        if (!url.isLocalFile())
            return false;
        const QString path = QDir::cleanPath(url.toLocalFile());
        if (path.startsWith(m_qmlDir))
            return type == QmldirFile || type == QmlFile || type == JavaScriptFile ? inAllowedModule(path) : false;
        if (!path.startsWith(m_moduleDir))
            return false;
        // Its own folder: the module itself and its pictures; no further QML, script or qmldir,
        // which could import what the module's own imports may not.
        if (type == QmlFile)
            return path == m_moduleFile;
        return type == UrlString;
    }

    bool inAllowedModule(const QString &path) const
    {
        // Versioned probes such as "QtQml.6.4/qmldir" count as their module.
        static const QRegularExpression version(QStringLiteral("\\.\\d+(\\.\\d+)?(?=/|$)"));
        const QString rel = path.mid(m_qmlDir.size());
        const QString dir = QFileInfo(rel).path().remove(version);
        return GameSandbox::allowedModules().contains(dir);
    }

    QString m_moduleFile;
    QString m_moduleDir;
    QString m_qmlDir;
};

quint32 wholeNonNegative(const QVariant &v, double fallback)
{
    bool ok = false;
    double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        d = fallback;
    if (d < 0)
        return 0;
    // A game cannot claim more than a thousand wrong answers or a delay over a thousand seconds.
    return static_cast<quint32>(std::floor(std::min(d, 1000.0)));
}

} // namespace

const QStringList &GameSandbox::allowedModules()
{
    static const QStringList modules = {
        QStringLiteral("QtQuick"),        QStringLiteral("QtQml"),
        QStringLiteral("QtQml/Models"),   QStringLiteral("QtQml/WorkerScript"),
        QStringLiteral("QtQml/Base"),     QStringLiteral("QtQuick/Shapes"),
        QStringLiteral("QtQuick/Layouts"), QStringLiteral("QtQuick/Window"),
    };
    return modules;
}

bool GameSandbox::importsAllowed(const QString &file, QString *refused)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (refused)
            *refused = QStringLiteral("(unreadable file)");
        return false;
    }
    const QString text = QString::fromUtf8(f.readAll());
    // "import X.Y [version] [as Z]" anywhere at the start of a line (after blanks or a ';').
    static const QRegularExpression importRe(QStringLiteral("(?:^|[;\\n])\\s*import\\s+([^\\s;]+)"));
    auto it = importRe.globalMatch(text);
    while (it.hasNext()) {
        const QString target = it.next().captured(1);
        QString asPath = target;
        asPath.replace(QLatin1Char('.'), QLatin1Char('/'));
        if (target.startsWith(QLatin1Char('"')) || !allowedModules().contains(asPath)) {
            if (refused)
                *refused = target;
            return false;
        }
    }
    return true;
}

GameSandbox::GameSandbox(const QUrl &moduleFile)
    : m_file(moduleFile)
{
    m_engine = new QQmlEngine;
    m_namFactory = new RefusingNamFactory;
    m_engine->setNetworkAccessManagerFactory(m_namFactory);
    m_engine->addUrlInterceptor(new AllowListInterceptor(moduleFile));
    // Only Qt's own import folder: no app folder, no current directory.
    m_engine->setImportPathList({QLibraryInfo::path(QLibraryInfo::QmlImportsPath)});
    m_bridge = new GameBridge(m_engine);
    platform::blockExternalUrls(true);
    m_engine->rootContext()->setContextProperty(QStringLiteral("game"), m_bridge);
}

GameSandbox::~GameSandbox()
{
    const auto interceptors = m_engine->urlInterceptors();
    delete m_engine;
    qDeleteAll(interceptors);
    delete m_namFactory;
    platform::blockExternalUrls(false);
}

void GameBridge::incorrect(const QVariant &step)
{
    if (!m_root)
        return;
    stage::Event e(GameEventBridge::GAME_INCORRECT_CALL);
    e.data.insert(QStringLiteral("step"), wholeNonNegative(step, 1));
    Events::dispatch(m_root, e);
}

void GameBridge::finish(const QVariant &delaySeconds)
{
    if (!m_root)
        return;
    bool ok = false;
    double d = delaySeconds.toDouble(&ok);
    if (!ok || !std::isfinite(d) || d < 0)
        d = 0.5;
    GameEventBridge e(GameEventBridge::GAME_FINISH, std::min(d, 1000.0));
    Events::dispatch(m_root, e);
}

} // namespace stage
