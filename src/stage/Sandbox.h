#pragma once
// Downloaded game modules are not trusted. Each runs in its own QML engine that can import only
// a short allow-list of Qt Quick modules, read only files of its own folder, reach no network
// and no app type, and talk to the app through one object, `game`, which raises the two game
// events on the module's root item.

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>

class QQmlEngine;
class QQmlNetworkAccessManagerFactory;

namespace stage {

class GameBridge : public QObject
{
    Q_OBJECT
public:
    explicit GameBridge(QObject *parent = nullptr) : QObject(parent) {}
    void setRoot(QQuickItem *root) { m_root = root; }

    // A wrong answer; step is the number of wrong answers to add (normally 1).
    Q_INVOKABLE void incorrect(const QVariant &step = 1);
    // The game is over; the star award starts after delaySeconds (its fraction is dropped).
    Q_INVOKABLE void finish(const QVariant &delaySeconds = 0.5);

private:
    QPointer<QQuickItem> m_root;
};

class GameSandbox
{
public:
    explicit GameSandbox(const QUrl &moduleFile);
    ~GameSandbox();
    QQmlEngine *engine() const { return m_engine; }
    GameBridge *bridge() const { return m_bridge; }
    QUrl moduleFile() const { return m_file; }

    // Module paths (relative to the QML import folder) a game may import.
    static const QStringList &allowedModules();
    // Reads the module's import statements; false (and the first refused one) when one names a
    // module outside the allow-list, a folder or a file. App types are registered for every
    // engine, so this is what keeps them out of a game.
    static bool importsAllowed(const QString &file, QString *refused = nullptr);

private:
    QUrl m_file;
    QQmlEngine *m_engine = nullptr;
    GameBridge *m_bridge = nullptr;
    QQmlNetworkAccessManagerFactory *m_namFactory = nullptr;
};

} // namespace stage
