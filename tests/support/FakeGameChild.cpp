/*
 * Acts out the game's end of the link in one event loop. A message from the channel goes to the
 * handler, and a Load turns the lines of the named file into commands that send messages, draw, or
 * end the process. Buffer, colour and serial outlast the command that set them, so a later Resize
 * can redraw. The object must outlive the loop, because timers and connections hold its address.
 */
#include "support/FakeGameChild.h"

#include "platform/NativeServices.h"
#include "stage/GameProtocol.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointF>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <unistd.h>

using namespace stage::game;

namespace fakegame {

namespace {

struct Child
{
    std::unique_ptr<Channel> channel;
    int rawFd = -1;   // after stopreading
    QTimer beat;
    FrameBuffer buffer;
    int serial = 0;
    quint32 colour = 0xff336699;
    bool echo = false;

    // Uses the channel while there is one; afterwards it encodes the message itself and writes it
    // to rawFd, which lets the beat timer and delayed commands carry on. A failed write ends the
    // process with code 3.
    void sendRaw(Msg type, const QList<QVariant> &fields = {})
    {
        if (channel) {
            channel->send(type, fields);
            return;
        }
        const QByteArray bytes = encode(type, fields);
        if (rawFd >= 0 && ::write(rawFd, bytes.constData(), size_t(bytes.size())) < 0)
            std::_Exit(3);
    }

    // Without a valid buffer it neither paints nor sends. The pixels are written before Frame goes
    // out, so the picture is complete when the message announces it.
    void draw()
    {
        if (!buffer.isValid())
            return;
        auto *p = reinterpret_cast<quint32 *>(buffer.data());
        const qint64 n = frameBytes(buffer.pixels()) / 4;
        for (qint64 i = 0; i < n; ++i)
            p[i] = colour;
        sendRaw(Msg::Frame, {serial});
    }

    void run(const QString &line)
    {
        const QString cmd = line.section(QLatin1Char(' '), 0, 0);
        // Everything after the first space stays together, so texts may contain spaces: "later 50
        // frame ff0000" gives the command "later" and the argument "50 frame ff0000".
        const QString arg = line.section(QLatin1Char(' '), 1);
        const double number = arg == QLatin1String("nan") ? qQNaN() : arg == QLatin1String("inf") ? qInf() : arg.toDouble();
        if (cmd == QLatin1String("loaded"))
            sendRaw(Msg::Loaded);
        else if (cmd == QLatin1String("failed"))
            sendRaw(Msg::Failed, {arg});
        else if (cmd == QLatin1String("frame")) {
            // Six hex digits give the colour and the alpha is forced to opaque: "336699" becomes
            // 0xff336699. Text that is not hex parses as 0 and paints black.
            colour = 0xff000000u | arg.toUInt(nullptr, 16);
            draw();
        } else if (cmd == QLatin1String("incorrect"))
            sendRaw(Msg::Incorrect, {number});
        else if (cmd == QLatin1String("finish"))
            sendRaw(Msg::Finish, {number});
        else if (cmd == QLatin1String("sound"))
            sendRaw(Msg::PlaySound, {arg.toUtf8()});
        else if (cmd == QLatin1String("sounddata")) {
            static int counter = 0;
            QByteArray bytes(arg.toInt(), 'a');
            // The counter separates sounds within a process and the pid separates processes. The
            // tag overwrites the start without changing the length: 8 bytes, first sound, pid 1234
            // give "1-1234aa"; 3 bytes give "1-1".
            const QByteArray tag = QByteArray::number(++counter) + '-' + QByteArray::number(::getpid());
            bytes.replace(0, std::min<qsizetype>(tag.size(), bytes.size()), tag.left(bytes.size()));
            sendRaw(Msg::PlaySound, {QByteArray("data:audio/wav;base64,") + bytes.toBase64()});
        } else if (cmd == QLatin1String("note"))
            sendRaw(Msg::Note, {arg});
        else if (cmd == QLatin1String("stopbeat"))
            beat.stop();
        else if (cmd == QLatin1String("hang"))
            for (;;)
                ::pause();
        else if (cmd == QLatin1String("crash"))
            ::raise(SIGSEGV);
        else if (cmd == QLatin1String("abort"))
            std::abort();
        else if (cmd == QLatin1String("exit"))
            std::_Exit(arg.toInt());
        else if (cmd == QLatin1String("garbage")) {
            // Goes straight to the descriptor, past encode(). sizeof counts the closing zero, so
            // 18 bytes are written.
            const char junk[] = "\xff\xff\xff\x7fnot a message";
            if (::write(3, junk, sizeof(junk)) < 0)
                std::_Exit(3);
        } else if (cmd == QLatin1String("flood")) {
            for (int i = 0; i < arg.toInt(); ++i)
                sendRaw(Msg::Incorrect, {0.0});
        } else if (cmd == QLatin1String("stopreading")) {
            // Duplicated before the channel goes, so the connection stays open whatever the
            // channel does with fd 3. From then on no message arrives here, Quit included.
            rawFd = ::dup(3);
            channel.reset();
        } else if (cmd == QLatin1String("ready"))
            sendRaw(Msg::Ready);
        else if (cmd == QLatin1String("echo"))
            echo = true;
        else if (cmd == QLatin1String("later")) {
            // For "50 frame ff0000" the delay is 50 and the rest runs as an ordinary command, so
            // "later" can be nested. The lines that follow do not wait for it.
            const QString rest = arg.section(QLatin1Char(' '), 1);
            QTimer::singleShot(arg.section(QLatin1Char(' '), 0, 0).toInt(), [this, rest] { run(rest); });
        }
    }

    void received(const Message &m)
    {
        switch (m.type) {
        case Msg::Load: {
            // Attached before the lines run, since a "frame" among them needs somewhere to draw.
            buffer.attach(m.fd, m.fields.at(1).toSize());
            serial = 0;
            QFile f(m.fields.at(0).toString());
            if (!f.open(QIODevice::ReadOnly)) {
                sendRaw(Msg::Failed, {QStringLiteral("no module")});
                return;
            }
            const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            for (const QString &line : lines)
                run(line.trimmed());
            return;
        }
        case Msg::Resize:
            buffer.attach(m.fd, m.fields.at(0).toSize());
            // value() yields 0 when the message has no third field, where at() would require one.
            serial = m.fields.value(2).toInt();
            draw();
            return;
        case Msg::Quit:
            std::_Exit(0);
        case Msg::Mouse:
        case Msg::Wheel:
        case Msg::Key:
        case Msg::Leave:
            // Input has no use for a descriptor, so one that came along is closed here instead of
            // leaking.
            if (m.fd >= 0)
                ::close(m.fd);
            if (echo) {
                QStringList parts = {QString::number(int(m.type))};
                for (const QVariant &f : m.fields)
                    parts << (f.typeId() == QMetaType::QPointF ? QStringLiteral("%1,%2").arg(f.toPointF().x()).arg(f.toPointF().y())
                                                               : f.toString());
                sendRaw(Msg::Note, {QStringLiteral("echo ") + parts.join(QLatin1Char(' '))});
            }
            return;
        default:
            if (m.fd >= 0)
                ::close(m.fd);
            return;
        }
    }
};

} // namespace

int runIfAsked(int argc, char **argv)
{
    // Returns before any application object exists, leaving the caller free to create its own.
    if (argc < 2 || std::strcmp(argv[1], FAKE_GAME_CHILD_ARG) != 0)
        return -1;
    QCoreApplication app(argc, argv);
    Child child;
    child.channel = std::make_unique<Channel>(3);
    QObject::connect(child.channel.get(), &Channel::received, &app, [&child](const Message &m) { child.received(m); });
    QObject::connect(child.channel.get(), &Channel::broken, &app, [] { std::_Exit(0); });
    child.beat.setInterval(BEAT_MS);
    QObject::connect(&child.beat, &QTimer::timeout, &app, [&child] { child.sendRaw(Msg::Beat); });
    child.beat.start();
    // Beats need the event loop, which starts below, so Ready goes out ahead of the first beat.
    child.sendRaw(Msg::Ready);
    return app.exec();
}

void useFakeChild()
{
    // applicationFilePath() needs an existing application object. The executable's main must call
    // runIfAsked first, or the started copy would run the tests itself.
    platform::Services::setGameProgramForTest({QCoreApplication::applicationFilePath(), QString::fromLatin1(FAKE_GAME_CHILD_ARG)});
}

} // namespace fakegame
