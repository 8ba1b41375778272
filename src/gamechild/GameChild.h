#pragma once
// The game's own process, as the app drives it over the link (see stage/GameProtocol.h). It
// starts as a spare: engine made and QtQuick imported, then Ready. A Load sets the limits
// (GameLimits.h), makes the module in the scene and sends frames of it; the game's calls go out
// as messages. Quit, or a link that breaks, ends the process at once.

#include "gamechild/GameEngine.h"
#include "gamechild/GameScene.h"
#include "stage/GameProtocol.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class QQmlComponent;

namespace gamechild {

class GameChild : public QObject
{
    Q_OBJECT
public:
    // fd: the child's end of the socket pair (taken over).
    explicit GameChild(int fd, QObject *parent = nullptr);
    ~GameChild() override;

    // Registers the screen fonts (the first one's family becomes the default), makes the engine
    // and the scene, then sends Ready. Fonts are read now, before any limit.
    void start(const QStringList &fontFiles);

    QQmlEngine *engine() const { return m_engine ? m_engine->engine() : nullptr; }
    void note(const QString &line);

    // At most this many notes go out in a run: a game cannot fill the link with them.
    static constexpr int MAX_NOTES = 200;

private:
    void received(const stage::game::Message &message);
    void send(stage::game::Msg type, const QList<QVariant> &fields = {});
    void load(const stage::game::Message &message);
    void resize(const stage::game::Message &message);
    bool takeBuffer(int fd, const QSize &pixels, int serial);
    void failed(const QString &error);
    [[noreturn]] void quit(int code);

    stage::game::Channel *m_channel = nullptr;
    std::unique_ptr<GameEngine> m_engine;
    GameScene *m_scene = nullptr;
    std::unique_ptr<stage::game::FrameBuffer> m_buffer;
    QQmlComponent *m_component = nullptr;
    QTimer m_beat;
    int m_serial = 0;   // of the buffer drawn into
    bool m_loadStarted = false;
    int m_notes = 0;
};

// The program: checks that fd 3 is the app's socket, reads the arguments (--font FILE, any
// number), sets Qt up for drawing without a display and runs a child until it ends. setUp, when
// given, runs on the child once its engine is made (programs built like dorvigame for tests).
int runChild(int argc, char **argv, const std::function<void(GameChild &)> &setUp = {});

} // namespace gamechild
