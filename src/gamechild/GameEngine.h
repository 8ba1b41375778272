#pragma once
// The game's QML engine in the game's own process. A game module is downloaded code: it can
// import only a short allow-list of Qt Quick modules, read only files of its own folder through
// the engine, reach no network, and talk to the app through one object, `game`, whose calls go
// out as messages with the values the game passed (the app checks them).

#include "stage/GameProtocol.h"

#include <QList>
#include <QObject>
#include <QUrl>
#include <QVariant>
#include <functional>

class QQmlEngine;

namespace gamechild {

// Where the child's messages go (the link to the app).
using Send = std::function<void(stage::game::Msg type, const QList<QVariant> &fields)>;
// A line for the app's log.
using Note = std::function<void(const QString &line)>;

class GameBridge : public QObject
{
    Q_OBJECT
public:
    GameBridge(Send send, Note note, QObject *parent = nullptr);

    // A wrong answer; step is the number of wrong answers to add (normally 1).
    Q_INVOKABLE void incorrect(const QVariant &step = 1);
    // The game is over; the star award starts after delaySeconds.
    Q_INVOKABLE void finish(const QVariant &delaySeconds = 0.5);
    // A sound of the game: a plain file name of its folder or a data: URL; the app decides.
    Q_INVOKABLE void playSound(const QVariant &source);

    // The app knows the module now (Loaded went out): calls made while it was being made go
    // out, in order, after it.
    void setDelivered();

private:
    void post(stage::game::Msg type, const QList<QVariant> &fields);
    Send m_send;
    Note m_note;
    bool m_delivered = false;
    QList<QPair<stage::game::Msg, QList<QVariant>>> m_waiting;
};

class GameEngine
{
public:
    // Makes the engine and imports QtQuick once, so that a later load compiles only the game.
    GameEngine(Send send, Note note);
    ~GameEngine();
    GameEngine(const GameEngine &) = delete;
    GameEngine &operator=(const GameEngine &) = delete;

    QQmlEngine *engine() const { return m_engine; }
    GameBridge *bridge() const { return m_bridge; }
    // From now on the engine reads only this module's folder and the allowed Qt modules.
    void setModule(const QUrl &moduleFile);

    // Module paths (relative to the QML import folder) a game may import.
    static const QStringList &allowedModules();

private:
    QQmlEngine *m_engine = nullptr;
    GameBridge *m_bridge = nullptr;
    Note m_note;
};

} // namespace gamechild
