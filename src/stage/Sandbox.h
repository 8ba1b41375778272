#pragma once
// Downloaded game modules are not trusted. Each runs in its own QML engine that can import only
// a short allow-list of Qt Quick modules, read only files of its own folder, reach no network
// and no app type, and talk to the app through one object, `game`, which raises the two game
// events on the module's root item.

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

class QQmlEngine;
class QQmlNetworkAccessManagerFactory;

namespace stage {

class GameWatchdog;

class GameBridge : public QObject
{
    Q_OBJECT
public:
    explicit GameBridge(QObject *parent = nullptr) : QObject(parent) {}
    void setRoot(QQuickItem *root) { m_root = root; }

    // A wrong answer; step is the number of wrong answers to add (normally 1).
    Q_INVOKABLE void incorrect(const QVariant &step = 1);
    static constexpr double MAX_FINISH_DELAY = 10.0;
    // The game is over; the star award starts after delaySeconds (its fraction is dropped, and
    // more than MAX_FINISH_DELAY counts as that).
    Q_INVOKABLE void finish(const QVariant &delaySeconds = 0.5);

    // Plays a sound of the game on the page holder's audio group (the one the star award
    // fades): a file of the module's own folder by its plain name ("right.mp3"), or a sound the
    // module carries as a data: URL of an audio type (a downloaded module is a single file).
    // Anything else is refused; at most MAX_SOUNDS play at once, the oldest gives way.
    Q_INVOKABLE void playSound(const QVariant &source);
    static constexpr int MAX_SOUNDS = 8;
    static constexpr qint64 MAX_SOUND_BYTES = 4 * 1024 * 1024;

    // The loader listens now: events raised before go out.
    void setDelivered();
    void setModuleFolder(const QString &folder) { m_folder = folder; }

private:
    void raise(std::function<void(QQuickItem *)> dispatch);
    QPointer<QQuickItem> m_root;
    QString soundFile(const QString &source);
    QString m_folder;
    std::unique_ptr<QTemporaryDir> m_soundDir;   // sounds the module carries, as files
    QList<QPointer<QObject>> m_players;
    bool m_delivered = false;
    std::vector<std::function<void(QQuickItem *)>> m_waiting;
};

class GameSandbox
{
public:
    explicit GameSandbox(const QUrl &moduleFile);
    ~GameSandbox();
    QQmlEngine *engine() const { return m_engine; }
    GameBridge *bridge() const { return m_bridge; }
    QUrl moduleFile() const { return m_file; }

    // Called on the event loop when the watchdog has stopped the game's script (see
    // SandboxWatchdog.h); also when that happened before it was set.
    void setOnStopped(std::function<void(const QString &reason)> stopped);

    // Module paths (relative to the QML import folder) a game may import. Every other import,
    // in the module or in QML it compiles at run time, fails.
    static const QStringList &allowedModules();

private:
    QUrl m_file;
    GameWatchdog *m_watchdog = nullptr;
    std::function<void(const QString &)> m_onStopped;
    QQmlEngine *m_engine = nullptr;
    GameBridge *m_bridge = nullptr;
    QQmlNetworkAccessManagerFactory *m_namFactory = nullptr;
    std::unique_ptr<QObject> m_appGuard;   // outlives the engine
};

} // namespace stage
