#pragma once
// What the app and a game's own process say to each other over their socket pair. A game module
// is downloaded code: it runs in a child process (the `dorvigame` program) under the system's
// limits, and nothing but these messages and the picture in shared memory crosses over.
//
// On the wire a message is a 4-byte length (little endian, of what follows), a 2-byte type and
// its fields, each a tag byte and its value (see encode()); only the field types below exist,
// so the reader never makes more than the bytes it was given. File descriptors (the frame buffer) travel as
// SCM_RIGHTS with the first byte of their message. Either side drops the link on a message that
// is too long or does not read back as its type; the app then treats the child as crashed.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSize>
#include <QSocketNotifier>
#include <QString>
#include <QVariant>

namespace stage::game {

enum class Msg : quint16 {
    // app -> child
    Load = 1,       // QString moduleFile, QSize pixels, qreal devicePixelRatio; fd: frame buffer
    Resize = 2,     // QSize pixels, qreal devicePixelRatio, int serial; fd: a new frame buffer.
                    // Load's buffer is serial 0, each Resize's one more. The child may draw into
                    // the new buffer at once: the app reads only the buffer a Frame names.
    FrameTaken = 3, // int serial: the app has copied that frame: its buffer may be drawn into
                    // again (one of another serial than the child's buffer is stale: ignored)
    Mouse = 4,      // int QEvent::Type, QPointF pos, int button, int buttons, int modifiers
    Wheel = 5,      // QPointF pos, QPoint angleDelta, QPoint pixelDelta, int buttons, int modifiers
    Key = 6,        // int QEvent::Type, int key, int modifiers, QString text, bool autoRepeat
    Leave = 7,      // the pointer left the game (a hover end, a press the app took away)
    Quit = 8,       // close the game and exit

    // child -> app
    Ready = 100,    // started, its engine made: it can take a Load
    Beat = 101,     // the child's event loop turns (sent every BEAT_MS)
    Loaded = 102,   // the module is made and in the scene
    Failed = 103,   // QString error: the module could not be made
    Frame = 104,    // int serial: a new picture is in the frame buffer of that serial (a Frame
                    // drawn before a Resize reached the child names the old one)
    Incorrect = 105, // double step, as the game passed it (NaN when it was no number)
    Finish = 106,   // double delaySeconds, as the game passed it (NaN when it was no number)
    PlaySound = 107, // QByteArray source (UTF-8), as the game passed it (at most MAX_SOUND_SOURCE bytes)
    Note = 108,     // QString: a line for the app's log (what the sandbox refused, limits set)
};

// Above this the link is dropped: the largest message is a sound the game carries as a data:
// URL of up to 4 MB (5.6 MB of base64), with its header.
constexpr qint64 MAX_MESSAGE = 6 * 1024 * 1024;
constexpr qint64 MAX_SOUND_SOURCE = MAX_MESSAGE - 1024;
// The child's event loop beats this often; the app waits BEAT_TIMEOUT_MS for one.
constexpr int BEAT_MS = 200;

// Frame buffers hold ARGB32 premultiplied pixels, rows of width * 4 bytes.
inline qint64 frameBytes(const QSize &pixels)
{
    return qint64(pixels.width()) * pixels.height() * 4;
}

// Fields are of these types only: bool, int, qint64, double, QString, QByteArray, QPointF,
// QPoint and QSize.
struct Message
{
    Msg type{};
    QList<QVariant> fields;
    int fd = -1;   // received: owned by the receiver, who must close it
};

// Builds one message's bytes (without the fd).
QByteArray encode(Msg type, const QList<QVariant> &fields);
// Reads the fields of one message body (after the length). False when it does not read back.
bool decode(const QByteArray &body, Message &out);

// One end of the socket pair, non-blocking both ways: sends queue when the socket is full, and
// received messages come out as a signal from the event loop. Never blocks.
class Channel : public QObject
{
    Q_OBJECT
public:
    // Takes ownership of fd (a connected SOCK_STREAM Unix socket).
    explicit Channel(int fd, QObject *parent = nullptr);
    ~Channel() override;

    // Queues a message; fd (not taken over, duplicated) goes with its first byte. False when the
    // link is down, the message is over MAX_MESSAGE, or more than maxQueued bytes wait unsent (a
    // peer that stopped reading).
    bool send(Msg type, const QList<QVariant> &fields = {}, int fd = -1);
    void setMaxQueued(qint64 bytes) { m_maxQueued = bytes; }
    qint64 queuedBytes() const { return m_out.size(); }
    bool isOpen() const { return m_fd >= 0; }
    // Reads what has arrived now, emitting its messages (the app does this before it judges a
    // silent child: its own loop may have been the one that was slow).
    void drain();
    void close();

Q_SIGNALS:
    void received(const stage::game::Message &message);
    // The peer closed its end, or sent something that is not a message. Emitted once.
    void broken(const QString &why);

private:
    void readSome();
    void writeSome();
    void fail(const QString &why);

    int m_fd = -1;
    QSocketNotifier *m_readNote = nullptr;
    QSocketNotifier *m_writeNote = nullptr;
    QByteArray m_in;
    QByteArray m_out;
    QList<QPair<qint64, int>> m_outFds;   // byte offset in m_out, fd to pass with it
    QList<int> m_inFds;
    qint64 m_maxQueued = 2 * MAX_MESSAGE;
    bool m_broken = false;
};

// The message types a descriptor travels with (the frame buffer).
bool carriesFd(Msg type);

// A connected socket pair with close-on-exec set on both ends.
bool socketPair(int fds[2]);

// Shared memory for one frame. The app makes it (sealed, so the child can neither shrink nor
// grow it: a shrunk buffer would fault the app's reads) and passes its fd; both map it.
class FrameBuffer
{
public:
    FrameBuffer() = default;
    ~FrameBuffer();
    FrameBuffer(const FrameBuffer &) = delete;
    FrameBuffer &operator=(const FrameBuffer &) = delete;

    // App side: a new sealed buffer of frameBytes(pixels), mapped read-only.
    bool create(const QSize &pixels);
    // Child side: maps a received fd read-write (takes the fd over); false when its size is
    // not frameBytes(pixels).
    bool attach(int fd, const QSize &pixels);
    void reset();

    int fd() const { return m_fd; }
    QSize pixels() const { return m_pixels; }
    uchar *data() const { return m_data; }
    bool isValid() const { return m_data != nullptr; }

private:
    // Maps fd (taken over; closed when the map fails) for frameBytes(pixels).
    bool map(int fd, const QSize &pixels, int protection);

    int m_fd = -1;
    QSize m_pixels;
    uchar *m_data = nullptr;
    qint64 m_bytes = 0;
};

} // namespace stage::game

Q_DECLARE_METATYPE(stage::game::Message)
