#include "gamechild/GameEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>
#include <QRegularExpression>
#include <QTimer>
#include <QtQml/qqml.h>
#include <cmath>
#include <limits>
#include <set>

namespace gamechild {

using stage::game::Msg;

namespace {

// Notes may come from the engine's loader thread: they go out from the GUI thread.
void noteLater(const Note &note, const QString &line)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), [note, line] { note(line); }, Qt::QueuedConnection);
}

// Every request of the game's engine fails at once.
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
    RefusingNam(Note note, QObject *parent) : QNetworkAccessManager(parent), m_note(std::move(note)) {}

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &req, QIODevice *) override
    {
        noteLater(m_note, QStringLiteral("game sandbox: refused request to ") + req.url().toString().left(200));
        return new RefusingReply(op, req, this);
    }

private:
    Note m_note;
};

class RefusingNamFactory : public QQmlNetworkAccessManagerFactory
{
public:
    explicit RefusingNamFactory(Note note) : m_note(std::move(note)) {}
    QNetworkAccessManager *create(QObject *parent) override { return new RefusingNam(m_note, parent); }

private:
    Note m_note;
};

// A qmldir that names a plugin nobody has: an import resolved to it fails. Every import the
// engine resolves passes the interceptor as a qmldir probe, also those of modules registered from
// C++ that need no qmldir at all: without this they would load. It is a resource, as the child
// may write no file.
QUrl refusingQmldir()
{
    return QUrl(QStringLiteral("qrc:/gamechild/refused/qmldir"));
}

class AllowListInterceptor : public QQmlAbstractUrlInterceptor
{
public:
    AllowListInterceptor(const QUrl &moduleFile, Note note)
        : m_moduleDir(QFileInfo(moduleFile.toLocalFile()).absolutePath() + QLatin1Char('/'))
        , m_qmlDir(QDir(QLibraryInfo::path(QLibraryInfo::QmlImportsPath)).absolutePath() + QLatin1Char('/'))
        , m_note(std::move(note))
    {
    }

    QUrl intercept(const QUrl &url, DataType type) override
    {
        if (type == QmldirFile)
            return qmldir(url);
        // The place a refusal points to comes back here as a load of its own.
        if (allowed(url, type) || url == nowhere())
            return url;
        noteLater(m_note, QStringLiteral("game sandbox: refused ") + url.toString().left(200));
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
            return url.isLocalFile() && path.startsWith(m_qmlDir)
                           && path.count(QLatin1Char('/')) - m_qmlDir.count(QLatin1Char('/')) == module.count(QLatin1Char('/')) + 1
                       ? url
                       : nowhere();
        }
        noteLater(m_note, QStringLiteral("game sandbox: refused import ") + url.toString().left(200));
        return refusingQmldir();
    }

    // The allowed module a qmldir path belongs to ("QtQuick/Shapes"), or empty. Versioned probes
    // such as "QtQml.6.4/qmldir" count as their module.
    static QString allowedModuleOf(const QString &path)
    {
        static const QRegularExpression version(QStringLiteral("\\.\\d+(\\.\\d+)?(?=/|$)"));
        QString dir = QFileInfo(path).path();
        dir.remove(version);
        for (const QString &m : GameEngine::allowedModules()) {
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
    Note m_note;
};

// Types a game may not have, taken out of the process before the game runs: in the game, in any
// QML it loads or compiles, they are not types.
// - Canvas reads pictures past the address check (loadImage, drawImage and createPattern with an
//   address, read back by getImageData and toDataURL).
// - WorkerScript runs script on a thread of its own, which the process limits set later would
//   not all reach, and whose endless loop the beat would not show.
// - Shortcut and Window reach past the game's own scene.
void removeUnsafeTypes()
{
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

// The number the game passed; NaN when it was no number.
double rawNumber(const QVariant &v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : std::numeric_limits<double>::quiet_NaN();
}

} // namespace

const QStringList &GameEngine::allowedModules()
{
    // "QML" holds the language's own types: compiled units import it by name (the child compiles
    // afresh, with no disk cache, but a unit read back would).
    static const QStringList modules = {
        QStringLiteral("QML"),
        QStringLiteral("QtQuick"),        QStringLiteral("QtQml"),
        QStringLiteral("QtQml/Models"),   QStringLiteral("QtQml/WorkerScript"),
        QStringLiteral("QtQml/Base"),     QStringLiteral("QtQuick/Shapes"),
        QStringLiteral("QtQuick/Layouts"), QStringLiteral("QtQuick/Window"),
    };
    return modules;
}

GameEngine::GameEngine(Send send, Note note)
    : m_note(note)
{
    removeUnsafeTypes();
    m_engine = new QQmlEngine;
    m_engine->setNetworkAccessManagerFactory(new RefusingNamFactory(note));
    // Only Qt's own import folder: no app folder, no current directory.
    m_engine->setImportPathList({QLibraryInfo::path(QLibraryInfo::QmlImportsPath)});
    m_bridge = new GameBridge(std::move(send), note, m_engine);
    m_engine->rootContext()->setContextProperty(QStringLiteral("game"), m_bridge);
    // QtQuick's import, its plugin and its type caches are made now, in the spare time before a
    // load.
    QQmlComponent warm(m_engine);
    warm.setData("import QtQuick\nItem { Text { text: \"\\u0622\" } }\n", QUrl());
    delete warm.create();
}

GameEngine::~GameEngine()
{
    // The process ends with _exit; this is for tidy ends only.
    const auto interceptors = m_engine->urlInterceptors();
    delete m_engine;
    qDeleteAll(interceptors);
}

void GameEngine::setModule(const QUrl &moduleFile)
{
    m_engine->addUrlInterceptor(new AllowListInterceptor(moduleFile, m_note));
}

// ---------------------------------------------------------------------------------------------

GameBridge::GameBridge(Send send, Note note, QObject *parent)
    : QObject(parent)
    , m_send(std::move(send))
    , m_note(std::move(note))
{
}

void GameBridge::post(Msg type, const QList<QVariant> &fields)
{
    if (m_delivered) {
        m_send(type, fields);
        return;
    }
    // A game that calls without end while it is being made does not grow the child for it.
    if (m_waiting.size() < 1000)
        m_waiting.append({type, fields});
}

void GameBridge::setDelivered()
{
    m_delivered = true;
    const auto waiting = std::exchange(m_waiting, {});
    for (const auto &call : waiting)
        m_send(call.first, call.second);
}

void GameBridge::incorrect(const QVariant &step)
{
    post(Msg::Incorrect, {rawNumber(step)});
}

void GameBridge::finish(const QVariant &delaySeconds)
{
    post(Msg::Finish, {rawNumber(delaySeconds)});
}

void GameBridge::playSound(const QVariant &source)
{
    const QByteArray bytes = source.toString().toUtf8();
    if (bytes.size() > stage::game::MAX_SOUND_SOURCE) {
        m_note(QStringLiteral("game sandbox: a sound of %1 bytes was not sent (at most %2)")
                   .arg(bytes.size())
                   .arg(stage::game::MAX_SOUND_SOURCE));
        return;
    }
    post(Msg::PlaySound, {bytes});
}

} // namespace gamechild
