/*
 * Turns messages into length-prefixed byte strings and back, and moves them with their file
 * descriptors over a non-blocking Unix stream socket. encode() and the Reader behind decode()
 * mirror each other tag by tag, so a field type added to one must be added to the other. Channel
 * holds a queue of unsent bytes and one of bytes not yet parsed, each with its own list of
 * descriptors, and socket notifiers drive both from the event loop. A socket error in either
 * direction ends in fail(). FrameBuffer stands apart: it sizes, seals and maps the memory whose
 * descriptor travels with a message.
 */
#include "stage/GameProtocol.h"

#include <QPoint>
#include <QDebug>
#include <QIODevice>
#include <QPointer>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stage::game {

namespace {
// Bytes in the length prefix, which the stored length leaves out.
constexpr int HEADER = 4;
constexpr int CHUNK = 256 * 1024;

void put(QByteArray &out, const void *p, size_t n)
{
    out.append(static_cast<const char *>(p), qsizetype(n));
}

// Writes no tag, so it serves for the second half of a two-part field, such as a point's y after
// putNumber() wrote the tag and x.
template <typename T>
void putRaw(QByteArray &out, T v)
{
    T le = qToLittleEndian(v);
    put(out, &le, sizeof(le));
}

template <typename T>
void putNumber(QByteArray &out, char tag, T v)
{
    out.append(tag);
    putRaw(out, v);
}

// The bit pattern is converted as an integer, so NaN, infinities and signed zero come through
// unchanged.
void putDouble(QByteArray &out, double d)
{
    quint64 bits;
    std::memcpy(&bits, &d, sizeof(bits));
    bits = qToLittleEndian(bits);
    put(out, &bits, sizeof(bits));
}

void putBytes(QByteArray &out, char tag, const QByteArray &bytes)
{
    putNumber<quint32>(out, tag, quint32(bytes.size()));
    out.append(bytes);
}

// Reads fields back from a bounded body; every read checks what is left.
class Reader
{
public:
    // Keeps a raw pointer into body, so that array must outlive the Reader and stay unmodified.
    explicit Reader(const QByteArray &body) : m_p(body.constData()), m_left(body.size()) {}
    bool atEnd() const { return m_left == 0; }
    // Advances only on success: with 3 bytes left, a quint32 read returns false and the position
    // stays. The value is copied out because a field can start at an offset that is not aligned
    // for T.
    template <typename T>
    bool number(T &v)
    {
        if (m_left < qsizetype(sizeof(T)))
            return false;
        std::memcpy(&v, m_p, sizeof(T));
        v = qFromLittleEndian(v);
        skip(sizeof(T));
        return true;
    }
    bool real(double &d)
    {
        quint64 bits = 0;
        if (!number(bits))
            return false;
        std::memcpy(&d, &bits, sizeof(d));
        return true;
    }
    bool bytes(QByteArray &out)
    {
        quint32 n = 0;
        // The claimed length is compared with what is left before memory is allocated for it.
        if (!number(n) || n > quint64(m_left))
            return false;
        out = QByteArray(m_p, qsizetype(n));
        skip(n);
        return true;
    }
    bool field(QVariant &out)
    {
        char tag = 0;
        if (!number(tag))
            return false;
        switch (tag) {
        case 'b': {
            quint8 v = 0;
            if (!number(v) || v > 1)
                return false;
            out = bool(v);
            return true;
        }
        case 'i': {
            qint32 v = 0;
            if (!number(v))
                return false;
            out = int(v);
            return true;
        }
        case 'l': {
            qint64 v = 0;
            if (!number(v))
                return false;
            out = v;
            return true;
        }
        case 'd': {
            double v = 0;
            if (!real(v))
                return false;
            out = v;
            return true;
        }
        case 's':
        case 'a': {
            QByteArray v;
            if (!bytes(v))
                return false;
            out = tag == 's' ? QVariant(QString::fromUtf8(v)) : QVariant(v);
            return true;
        }
        case 'p': {
            double x = 0, y = 0;
            if (!real(x) || !real(y))
                return false;
            out = QPointF(x, y);
            return true;
        }
        case 'q':
        case 'z': {
            qint32 a = 0, b = 0;
            if (!number(a) || !number(b))
                return false;
            out = tag == 'q' ? QVariant(QPoint(a, b)) : QVariant(QSize(a, b));
            return true;
        }
        // The length of an unknown value is unknown too, so it cannot be skipped and the whole
        // body is refused.
        default:
            return false;
        }
    }

private:
    void skip(qsizetype n)
    {
        m_p += n;
        m_left -= n;
    }
    const char *m_p;
    qsizetype m_left;
};
} // namespace

// The body is built first because the prefix needs its final size. FrameTaken with serial 5 gives
// type 03 00, tag 'i' and 05 00 00 00: a 7-byte body behind the prefix 07 00 00 00, 11 bytes in
// all.
QByteArray encode(Msg type, const QList<QVariant> &fields)
{
    QByteArray body;
    quint16 t = qToLittleEndian(quint16(type));
    put(body, &t, sizeof(t));
    for (const QVariant &f : fields) {
        // Goes by the exact stored type, without conversion: callers cast enums and flags to int
        // before they put them in a field list.
        switch (f.typeId()) {
        case QMetaType::Bool:
            putNumber<quint8>(body, 'b', f.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
            putNumber<qint32>(body, 'i', f.toInt());
            break;
        case QMetaType::LongLong:
            putNumber<qint64>(body, 'l', f.toLongLong());
            break;
        case QMetaType::Double:
            body.append('d');
            putDouble(body, f.toDouble());
            break;
        case QMetaType::QString:
            putBytes(body, 's', f.toString().toUtf8());
            break;
        case QMetaType::QByteArray:
            putBytes(body, 'a', f.toByteArray());
            break;
        case QMetaType::QPointF:
            body.append('p');
            putDouble(body, f.toPointF().x());
            putDouble(body, f.toPointF().y());
            break;
        case QMetaType::QPoint:
            putNumber<qint32>(body, 'q', f.toPoint().x());
            putRaw<qint32>(body, f.toPoint().y());
            break;
        case QMetaType::QSize:
            putNumber<qint32>(body, 'z', f.toSize().width());
            putRaw<qint32>(body, f.toSize().height());
            break;
        default:
            Q_ASSERT_X(false, "stage::game::encode", "a message field must be one of the types GameProtocol.h lists");
            break;
        }
    }
    QByteArray out(HEADER, Qt::Uninitialized);
    qToLittleEndian<quint32>(quint32(body.size()), out.data());
    return out + body;
}

// A two-byte body is a valid message without fields. The type number is not checked against Msg,
// so receivers must cope with unlisted values. After false, out may hold a partial result and must
// not be used.
bool decode(const QByteArray &body, Message &out)
{
    Reader r(body);
    quint16 type = 0;
    if (!r.number(type))
        return false;
    out.type = Msg(type);
    out.fields.clear();
    while (!r.atEnd()) {
        QVariant v;
        // The count is tested before the append: 16 fields pass, a 17th fails the message.
        if (!r.field(v) || out.fields.size() >= 16)
            return false;
        out.fields.append(v);
    }
    return true;
}

// readSome() hands out descriptors by this list, so a type that is sent with one must be named
// here.
bool carriesFd(Msg type)
{
    return type == Msg::Load || type == Msg::Resize;
}

bool socketPair(int fds[2])
{
    return ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0;
}

Channel::Channel(int fd, QObject *parent)
    : QObject(parent)
    , m_fd(fd)
{
    // Lets received() cross a queued connection, where Qt copies the argument by its registered
    // type.
    qRegisterMetaType<Message>();
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    m_readNote = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_readNote, &QSocketNotifier::activated, this, &Channel::readSome);
    m_writeNote = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
    // A socket with room is always writable and would fire this notifier without end, so it is on
    // only while bytes are stuck.
    m_writeNote->setEnabled(false);
    connect(m_writeNote, &QSocketNotifier::activated, this, &Channel::writeSome);
}

Channel::~Channel()
{
    close();
}

// Emits nothing, so an owner can shut the link without hearing broken(). Calling it again is
// harmless: the lists are empty and m_fd is -1.
void Channel::close()
{
    // The notifiers stop before the descriptor is closed, since its number can be reused at once
    // by another open.
    if (m_readNote)
        m_readNote->setEnabled(false);
    if (m_writeNote)
        m_writeNote->setEnabled(false);
    for (const auto &pending : std::as_const(m_outFds))
        ::close(pending.second);
    m_outFds.clear();
    for (int fd : std::as_const(m_inFds))
        ::close(fd);
    m_inFds.clear();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

// True means queued, not delivered. The limits are checked before the descriptor is duplicated or
// bytes are added, so a refused message leaves nothing behind.
bool Channel::send(Msg type, const QList<QVariant> &fields, int fd)
{
    if (m_fd < 0 || m_broken)
        return false;
    const QByteArray bytes = encode(type, fields);
    if (bytes.size() - HEADER > MAX_MESSAGE || m_out.size() + bytes.size() > m_maxQueued)
        return false;
    if (fd >= 0) {
        const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (copy < 0)
            return false;
        // This is the offset of the message's first byte, so it must be read before the bytes are
        // appended.
        m_outFds.append({m_out.size(), copy});
    }
    m_out += bytes;
    writeSome();
    return true;
}

// With 500 bytes queued and descriptors at offsets 100 and 300, the first call sends 100 bytes
// alone. The offsets become 0 and 200, so the next sends 200 bytes with the first descriptor, and
// the last 200 go with the second. If the kernel takes fewer bytes, the loop goes on from the
// shifted offsets.
void Channel::writeSome()
{
    while (m_fd >= 0 && !m_out.isEmpty()) {
        // Bytes up to the next fd go alone, so an fd rides on the first byte of its message.
        qint64 len = m_out.size();
        int passFd = -1;
        if (!m_outFds.isEmpty()) {
            if (m_outFds.first().first == 0) {
                passFd = m_outFds.first().second;
                len = m_outFds.size() > 1 ? m_outFds.at(1).first : len;
            } else {
                len = m_outFds.first().first;
            }
        }
        iovec iov{m_out.data(), size_t(len)};
        msghdr msg{};
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
        if (passFd >= 0) {
            msg.msg_control = control;
            msg.msg_controllen = sizeof(control);
            cmsghdr *c = CMSG_FIRSTHDR(&msg);
            c->cmsg_level = SOL_SOCKET;
            c->cmsg_type = SCM_RIGHTS;
            c->cmsg_len = CMSG_LEN(sizeof(int));
            std::memcpy(CMSG_DATA(c), &passFd, sizeof(int));
        }
        // MSG_NOSIGNAL makes a vanished peer an EPIPE error instead of a SIGPIPE, which would end
        // the process by default.
        const ssize_t n = ::sendmsg(m_fd, &msg, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // The socket is full: the bytes and a descriptor not yet passed stay queued until
                // the notifier calls back here.
                m_writeNote->setEnabled(true);
                return;
            }
            fail(QStringLiteral("send: ") + QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        // Even a partial send has passed the descriptor, so its entry goes now, or the rest of the
        // message would carry it a second time.
        if (passFd >= 0) {
            ::close(passFd);
            m_outFds.removeFirst();
        }
        m_out.remove(0, n);
        // No offset falls below zero, because len stopped at the next pending one.
        for (auto &pending : m_outFds)
            pending.first -= n;
    }
    if (m_writeNote)
        m_writeNote->setEnabled(false);
}

void Channel::drain()
{
    readSome();
}

void Channel::readSome()
{
    // A handler of received() may delete this Channel, and the loop has to notice.
    QPointer<Channel> self(this);
    while (m_fd >= 0) {
        char buf[CHUNK];
        iovec iov{buf, sizeof(buf)};
        msghdr msg{};
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        alignas(cmsghdr) char control[CMSG_SPACE(4 * sizeof(int))];
        msg.msg_control = control;
        msg.msg_controllen = sizeof(control);
        const ssize_t n = ::recvmsg(m_fd, &msg, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                fail(QStringLiteral("receive: ") + QString::fromLocal8Bit(std::strerror(errno)));
            break;
        }
        for (cmsghdr *c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
            if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS)
                continue;
            // What follows the control header is descriptors: with a 16-byte header, a cmsg_len of
            // 24 gives (24 - 16) / 4 = 2.
            const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (size_t i = 0; i < count; ++i) {
                int fd = -1;
                std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof(int));
                m_inFds.append(fd);
            }
        }
        if (n == 0) {
            fail(QStringLiteral("the other end closed the link"));
            break;
        }
        m_in.append(buf, n);
        while (m_in.size() >= HEADER) {
            const quint32 len = qFromLittleEndian<quint32>(m_in.constData());
            // Judged as soon as the prefix is in, so m_in never grows towards an oversized body.
            // The lower limit is the 2-byte type.
            if (len > MAX_MESSAGE || len < 2) {
                fail(QStringLiteral("a message of %1 bytes").arg(len));
                return;
            }
            if (m_in.size() < HEADER + qint64(len))
                break;
            Message message;
            const bool ok = decode(m_in.mid(HEADER, len), message);
            // Removed before the signal goes out, so a handler that calls drain() does not meet
            // the same message again.
            m_in.remove(0, HEADER + len);
            if (!ok) {
                fail(QStringLiteral("a message that does not read back"));
                return;
            }
            // The kernel may hand over the bytes before a descriptor's message in the same read, so
            // a descriptor goes to the next message of a type that carries one.
            if (carriesFd(message.type) && !m_inFds.isEmpty())
                message.fd = m_inFds.takeFirst();
            Q_EMIT received(message);
            // self comes first: once the Channel is deleted, even m_fd may not be read.
            if (!self || m_fd < 0)
                return;
        }
        // Only a message still on its way can have one waiting: more is a peer passing
        // descriptors with messages that carry none.
        if (m_inFds.size() > 1) {
            fail(QStringLiteral("descriptors that no message carries"));
            return;
        }
    }
}

// The flag is set first, so a nested failure reports nothing more. The signal goes last because a
// handler may delete the Channel: no member may be touched after it.
void Channel::fail(const QString &why)
{
    if (m_broken)
        return;
    m_broken = true;
    close();
    Q_EMIT broken(why);
}

FrameBuffer::~FrameBuffer()
{
    reset();
}

// create() and attach() start here, so when they fail the buffer is empty, not the former one.
// Pointers taken from data() are invalid afterwards.
void FrameBuffer::reset()
{
    if (m_data)
        ::munmap(m_data, size_t(m_bytes));
    if (m_fd >= 0)
        ::close(m_fd);
    m_data = nullptr;
    m_fd = -1;
    m_bytes = 0;
    m_pixels = QSize();
}

// Overwrites the members without releasing them, so callers run reset() first. A size of 1280 x
// 720 maps 1280 * 720 * 4 = 3,686,400 bytes, and MAP_SHARED lets each process see the other's
// writes.
bool FrameBuffer::map(int fd, const QSize &pixels, int protection)
{
    const qint64 bytes = frameBytes(pixels);
    void *p = ::mmap(nullptr, size_t(bytes), protection, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_data = static_cast<uchar *>(p);
    m_bytes = bytes;
    m_pixels = pixels;
    return true;
}

bool FrameBuffer::create(const QSize &pixels)
{
    reset();
    const qint64 bytes = frameBytes(pixels);
    if (bytes <= 0)
        return false;
    const int fd = ::memfd_create("dorvi-game-frame", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return false;
    // The size is set before the seals, since F_SEAL_GROW would make ftruncate fail. F_SEAL_SEAL
    // then keeps the receiver of the descriptor from adding more seals.
    if (::ftruncate(fd, bytes) != 0
        || ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
        ::close(fd);
        return false;
    }
    return map(fd, pixels, PROT_READ);
}

bool FrameBuffer::attach(int fd, const QSize &pixels)
{
    reset();
    const qint64 bytes = frameBytes(pixels);
    struct stat st{};
    // The file size is compared before mapping because touching a page beyond the file's end
    // raises SIGBUS. On failure the descriptor is closed here or in map(), so the caller must not
    // close it again.
    if (fd < 0 || bytes <= 0 || ::fstat(fd, &st) != 0 || st.st_size != bytes) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    return map(fd, pixels, PROT_READ | PROT_WRITE);
}

} // namespace stage::game
