/*
 * Turns messages from the link into calls on one game scene, and sends frames, notes and results
 * back the same way. runChild prepares the process, start makes the engine and scene and reports
 * Ready, and the event loop then feeds each incoming message to received. load needs what start
 * made and works once per process. A serial number ties frames to the shared buffer they were
 * drawn into, so load and resize both go through takeBuffer, which changes buffer and serial
 * together.
 */
#include "gamechild/GameChild.h"

#include "gamechild/GameLimits.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gamechild {

using stage::game::Message;
using stage::game::Msg;

namespace {
QString errorsOf(const QQmlComponent *c)
{
    QStringList out;
    for (const QQmlError &e : c->errors())
        out << e.toString();
    return out.join(QStringLiteral("; ")).left(4000);
}

// A missing field, or one of another type that does not convert, gives a default value instead of
// an error: 0, an empty string, an invalid size. A FrameTaken without fields therefore counts as
// serial 0.
template <typename T>
T field(const Message &m, int i)
{
    return m.fields.value(i).value<T>();
}
} // namespace

GameChild::GameChild(int fd, QObject *parent)
    : QObject(parent)
{
    m_channel = new stage::game::Channel(fd, this);
    connect(m_channel, &stage::game::Channel::received, this, &GameChild::received);
    connect(m_channel, &stage::game::Channel::broken, this, [this] { quit(0); });
    // The beat comes from this thread's event loop: a game that holds the loop stops it.
    m_beat.setInterval(stage::game::BEAT_MS);
    connect(&m_beat, &QTimer::timeout, this, [this] { send(Msg::Beat); });
}

GameChild::~GameChild() = default;

void GameChild::start(const QStringList &fontFiles)
{
    // The timer can fire only from the event loop, which runChild enters after this method
    // returns.
    m_beat.start();
    QString firstFamily;
    for (const QString &file : fontFiles) {
        QFile f(file);
        // A file that cannot be opened takes the same path as a font Qt rejects: id -1, no
        // families, a note, then the next file.
        const int id = f.open(QIODevice::ReadOnly) ? QFontDatabase::addApplicationFontFromData(f.readAll()) : -1;
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (families.isEmpty()) {
            note(QStringLiteral("game: the font %1 did not load").arg(file));
            continue;
        }
        // The first font that loads, not the first in the list: when file one fails, file two sets
        // the default family.
        if (firstFamily.isEmpty())
            firstFamily = families.first();
    }
    if (!firstFamily.isEmpty()) {
        QFont font = QGuiApplication::font();
        font.setFamily(firstFamily);
        QGuiApplication::setFont(font);
    }
    m_engine = std::make_unique<GameEngine>([this](Msg type, const QList<QVariant> &fields) { send(type, fields); },
                                            [this](const QString &line) { note(line); });
    m_scene = new GameScene(this);
    connect(m_scene, &GameScene::frameReady, this, [this] { send(Msg::Frame, {m_serial}); });
    send(Msg::Ready);
}

void GameChild::send(Msg type, const QList<QVariant> &fields)
{
    m_channel->send(type, fields);
}

void GameChild::note(const QString &line)
{
    // With MAX_NOTES at 200, calls 1 to 200 send their line, call 201 sends the notice about
    // dropped notes, and later calls return here.
    if (m_notes > MAX_NOTES)
        return;
    ++m_notes;
    send(Msg::Note, {m_notes > MAX_NOTES ? QStringLiteral("game: further notes of this game are dropped") : line.left(1000)});
}

void GameChild::quit(int code)
{
    // Nothing of the game's needs tidying; its buffer and socket go with the process.
    ::_exit(code);
}

void GameChild::received(const Message &message)
{
    switch (message.type) {
    case Msg::Load:
        load(message);
        break;
    case Msg::Resize:
        resize(message);
        break;
    // After a resize to serial 3, a late FrameTaken for serial 2 does not reach the scene.
    case Msg::FrameTaken:
        // One for a buffer the app has replaced since is stale.
        if (m_scene && field<int>(message, 0) == m_serial)
            m_scene->frameTaken();
        break;
    case Msg::Mouse:
        if (m_scene)
            m_scene->mouse(QEvent::Type(field<int>(message, 0)), field<QPointF>(message, 1),
                           Qt::MouseButton(field<int>(message, 2)), Qt::MouseButtons(field<int>(message, 3)),
                           Qt::KeyboardModifiers(field<int>(message, 4)));
        break;
    case Msg::Wheel:
        if (m_scene)
            m_scene->wheel(field<QPointF>(message, 0), field<QPoint>(message, 1), field<QPoint>(message, 2),
                           Qt::MouseButtons(field<int>(message, 3)), Qt::KeyboardModifiers(field<int>(message, 4)));
        break;
    case Msg::Key:
        if (m_scene)
            m_scene->key(QEvent::Type(field<int>(message, 0)), field<int>(message, 1),
                         Qt::KeyboardModifiers(field<int>(message, 2)), field<QString>(message, 3), field<bool>(message, 4));
        break;
    case Msg::Leave:
        if (m_scene)
            m_scene->leave();
        break;
    case Msg::Quit:
        // quit does not return, so this case needs no break.
        quit(0);
    default:
        // A descriptor that came with the message belongs to this process now and would stay open
        // if not closed here.
        if (message.fd >= 0)
            ::close(message.fd);
        note(QStringLiteral("game: a message of type %1 was not for the child").arg(int(message.type)));
        break;
    }
}

// When attach fails, the scene's target, the old buffer and the serial all stay as they were.
// Callers leave the descriptor to attach and do not close it after this call.
bool GameChild::takeBuffer(int fd, const QSize &pixels, int serial)
{
    auto buffer = std::make_unique<stage::game::FrameBuffer>();
    if (!buffer->attach(fd, pixels))
        return false;
    // The old buffer stays mapped until the scene has moved over.
    m_scene->setTarget(buffer->data(), pixels);
    m_buffer = std::move(buffer);
    m_serial = serial;
    return true;
}

void GameChild::failed(const QString &error)
{
    send(Msg::Failed, {error});
}

void GameChild::load(const Message &message)
{
    if (m_loadStarted) {
        if (message.fd >= 0)
            ::close(message.fd);
        note(QStringLiteral("game: a second load was refused (a child runs one game)"));
        return;
    }
    // Set before the checks below, so a load that fails also uses up the child: the next Load is
    // refused.
    m_loadStarted = true;
    const QString file = field<QString>(message, 0);
    const QSize pixels = field<QSize>(message, 1);
    const QUrl url = file.startsWith(QLatin1String("file:")) ? QUrl(file) : QUrl::fromLocalFile(file);
    if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isFile()) {
        if (message.fd >= 0)
            ::close(message.fd);
        failed(QStringLiteral("no game file ") + file);
        return;
    }
    if (!takeBuffer(message.fd, pixels, 0)) {
        failed(QStringLiteral("the frame buffer does not fit %1x%2").arg(pixels.width()).arg(pixels.height()));
        return;
    }
    // Before any of the game's code is read.
    for (const QString &line : GameLimits::apply(QFileInfo(url.toLocalFile()).absolutePath()))
        note(line);
    // The allow list must be in place before the component is made, because its imports are
    // resolved while it loads.
    m_engine->setModule(url);
    m_component = new QQmlComponent(m_engine->engine(), url, QQmlComponent::PreferSynchronous, this);
    // Nothing waits for a later status change, so a component still loading here counts as failed.
    if (m_component->isLoading()) {
        failed(QStringLiteral("the game file did not load at once"));
        return;
    }
    if (m_component->isError()) {
        failed(errorsOf(m_component));
        return;
    }
    QObject *obj = m_component->beginCreate(m_engine->engine()->rootContext());
    auto *root = qobject_cast<QQuickItem *>(obj);
    if (root) {
        // Keeps the JavaScript garbage collector from deleting the root while the scene still uses
        // it.
        QQmlEngine::setObjectOwnership(root, QQmlEngine::CppOwnership);
        // Into the scene before its Component.onCompleted runs.
        m_scene->setRoot(root);
    }
    // Creation is completed for a root that is not an item too, before it is deleted below.
    if (obj)
        m_component->completeCreate();
    if (!root) {
        delete obj;
        // A file whose root is a plain QtObject has no component error, so it gets the fixed text.
        failed(m_component->isError() ? errorsOf(m_component) : QStringLiteral("the module's root is not an item"));
        return;
    }
    // Loaded goes out before the bridge releases the calls it held during creation. A game that
    // calls finish in Component.onCompleted is thus seen as Loaded first, then Finish. After a
    // failed load the held calls are never sent.
    send(Msg::Loaded);
    m_engine->bridge()->setDelivered();
}

void GameChild::resize(const Message &message)
{
    const QSize pixels = field<QSize>(message, 0);
    // A buffer that does not fit costs only a note; the game keeps drawing into the old one under
    // the old serial.
    if (!m_scene || !takeBuffer(message.fd, pixels, field<int>(message, 2)))
        note(QStringLiteral("game: a resize to %1x%2 came without a fitting buffer").arg(pixels.width()).arg(pixels.height()));
}

int runChild(int argc, char **argv, const std::function<void(GameChild &)> &setUp)
{
    constexpr int LINK_FD = 3;
    struct stat st{};
    if (::fstat(LINK_FD, &st) != 0 || !S_ISSOCK(st.st_mode)) {
        std::fprintf(stderr, "dorvigame: fd %d is not the app's socket; the app starts this program\n", LINK_FD);
        return 2;
    }
    QStringList fonts;
    for (int i = 1; i < argc; ++i) {
        // A last --font with no file after it falls to the else branch and ends the program with
        // 2.
        if (std::strcmp(argv[i], "--font") == 0 && i + 1 < argc) {
            fonts << QString::fromLocal8Bit(argv[++i]);
        } else {
            std::fprintf(stderr, "dorvigame: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    // Fewer malloc arenas: the address-space limit counts what each of them reserves.
    mallopt(M_ARENA_MAX, 2);
    // No display, no GL: the software renderer draws into the shared frame buffer. The engine
    // writes no compiled cache (the child may write no file).
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("QML_DISABLE_DISK_CACHE", "1");
    // Constructed only after the variables above are set, because the platform plugin is chosen
    // here.
    QGuiApplication app(argc, argv);
    GameChild child(LINK_FD);
    child.start(fonts);
    // Ready has been sent by now, but the event loop is not yet running.
    if (setUp)
        setUp(child);
    return app.exec();
}

} // namespace gamechild
