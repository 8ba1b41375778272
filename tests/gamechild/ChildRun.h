#pragma once
// One real game child as the app starts it: the program with its end of a socket pair on fd 3,
// the test holding the other end and the frame buffer.

#include "stage/GameProtocol.h"
#include "support/TestEnv.h"

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <functional>
#include <memory>
#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace gamechildtest {

using stage::game::Message;
using stage::game::Msg;

inline QString childProgram()
{
    return testenv::buildDir() + QStringLiteral("/dorvigame");
}

inline QStringList screenFonts()
{
    const QString fonts = qEnvironmentVariable("DORVI_APP_DIR") + QStringLiteral("/assets/fonts/");
    return {QStringLiteral("--font"), fonts + QStringLiteral("Vazirmatn-FD-Regular.ttf"), QStringLiteral("--font"),
            fonts + QStringLiteral("Vazirmatn-FD-Bold.ttf")};
}

// From here on, and in every program this process runs, Landlock's calls fail as on a kernel
// without it.
inline void refuseLandlock()
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, __NR_landlock_create_ruleset, 0, 2),
        BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, __NR_landlock_restrict_self, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{sizeof(filter) / sizeof(filter[0]), filter};
    ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program);
}

class ChildRun : public QObject
{
public:
    // program: dorvigame, or a program built like it. extraFds go to the child as fd 4, 5, ...
    // withoutLandlock: the child runs as on a kernel that has none (its Landlock calls fail
    // with ENOSYS through a seccomp filter set before it starts).
    explicit ChildRun(const QString &program = childProgram(), const QStringList &extraArgs = {},
                      const QList<int> &extraFds = {}, bool withoutLandlock = false)
    {
        int fds[2];
        if (!stage::game::socketPair(fds))
            return;
        const int childEnd = fds[1];
        m_process.setProgram(program);
        m_process.setArguments(screenFonts() + extraArgs);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setChildProcessModifier([childEnd, extraFds, withoutLandlock] {
            if (withoutLandlock)
                refuseLandlock();
            // Out of the way first, so that no target number is one of the sources (no
            // allocation here, after the fork).
            int from[8];
            const int n = 1 + int(std::min<qsizetype>(extraFds.size(), 7));
            from[0] = ::fcntl(childEnd, F_DUPFD, 100);
            for (int i = 1; i < n; ++i)
                from[i] = ::fcntl(extraFds.at(i - 1), F_DUPFD, 100);
            for (int i = 0; i < n; ++i) {
                ::dup2(from[i], 3 + i);
                ::close(from[i]);
            }
        });
        m_clock.start();
        m_process.start();
        ::close(childEnd);
        m_channel = std::make_unique<stage::game::Channel>(fds[0]);
        QObject::connect(m_channel.get(), &stage::game::Channel::received, this, [this](const Message &m) {
            if (m.type == Msg::Beat) {
                ++m_beats;
                return;
            }
            if (m.type == Msg::Note)
                m_notes << m.fields.value(0).toString();
            m_messages.append(m);
        });
        QObject::connect(m_channel.get(), &stage::game::Channel::broken, this, [this](const QString &why) {
            m_broken = why;
        });
    }
    ~ChildRun() override
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
        for (Message &m : m_messages) {
            if (m.fd >= 0)
                ::close(m.fd);
        }
    }

    QProcess &process() { return m_process; }
    qint64 pid() const { return m_process.processId(); }
    stage::game::Channel &channel() { return *m_channel; }
    int beats() const { return m_beats; }
    const QStringList &notes() const { return m_notes; }
    QString broken() const { return m_broken; }
    qint64 elapsed() const { return m_clock.elapsed(); }

    // Waits for the next message of the type (earlier ones of other types stay in the list);
    // false on timeout.
    bool waitFor(Msg type, Message *out = nullptr, int timeoutMs = 10000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            for (int i = 0; i < m_messages.size(); ++i) {
                if (m_messages.at(i).type == type) {
                    const Message m = m_messages.takeAt(i);
                    if (out)
                        *out = m;
                    return true;
                }
            }
            if (m_process.state() == QProcess::NotRunning && m_messages.isEmpty()) {
                QCoreApplication::processEvents();
                if (m_messages.isEmpty())
                    return false;
            }
            QTest::qWait(5);
        }
        return false;
    }
    // Messages of this type received so far, taken out of the list.
    QList<Message> take(Msg type)
    {
        QList<Message> out;
        for (int i = 0; i < m_messages.size();) {
            if (m_messages.at(i).type == type)
                out << m_messages.takeAt(i);
            else
                ++i;
        }
        return out;
    }

    // A new frame buffer of the size, sent with Load (or Resize when loaded).
    bool load(const QString &moduleFile, const QSize &pixels)
    {
        m_buffer = std::make_unique<stage::game::FrameBuffer>();
        m_serial = 0;
        return m_buffer->create(pixels)
               && m_channel->send(Msg::Load, {moduleFile, pixels, qreal(1)}, m_buffer->fd());
    }
    bool resize(const QSize &pixels)
    {
        m_buffer = std::make_unique<stage::game::FrameBuffer>();
        ++m_serial;
        return m_buffer->create(pixels) && m_channel->send(Msg::Resize, {pixels, qreal(1), m_serial}, m_buffer->fd());
    }
    // The picture in the buffer now (a copy), as the app takes it on Frame.
    QImage picture() const
    {
        const QSize s = m_buffer->pixels();
        return QImage(m_buffer->data(), s.width(), s.height(), s.width() * 4, QImage::Format_ARGB32_Premultiplied).copy();
    }
    int serial() const { return m_serial; }
    // Waits for a Frame of the current buffer (dropping those of an earlier one, taken), copies
    // it and sends FrameTaken.
    bool takeFrame(QImage *out, int timeoutMs = 10000)
    {
        Message m;
        do {
            if (!waitFor(Msg::Frame, &m, timeoutMs))
                return false;
        } while (m.fields.value(0).toInt() != m_serial);
        if (out)
            *out = picture();
        return m_channel->send(Msg::FrameTaken, {m_serial});
    }
    void mouse(QEvent::Type type, const QPointF &pos, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        m_channel->send(Msg::Mouse, {int(type), pos, int(button), int(buttons), 0});
    }
    void tap(const QPointF &pos)
    {
        mouse(QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
    }
    // Exit status after the child ended by itself within the time; -1 when it did not.
    int waitExit(int timeoutMs)
    {
        QElapsedTimer t;
        t.start();
        while (m_process.state() != QProcess::NotRunning && t.elapsed() < timeoutMs)
            QTest::qWait(10);
        return m_process.state() == QProcess::NotRunning ? m_process.exitCode() : -1;
    }

private:
    QProcess m_process;
    std::unique_ptr<stage::game::Channel> m_channel;
    std::unique_ptr<stage::game::FrameBuffer> m_buffer;
    QList<Message> m_messages;
    QStringList m_notes;
    QString m_broken;
    QElapsedTimer m_clock;
    int m_beats = 0;
    int m_serial = 0;
};

} // namespace gamechildtest
