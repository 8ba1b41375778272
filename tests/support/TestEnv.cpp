/*
 * Gives tests a controlled surrounding: a private home, sample files, development servers and
 * file-system limits. The classes work by scope: the constructor changes the environment or starts
 * a process, and the destructor undoes it, so a test holds them as locals. Constructors don't
 * throw; a failed step is kept in a member, which DevServer and AppendOnlyDir expose through ok().
 * dropFileOverrides() is the exception, a one-way change with no counterpart that restores the
 * rights.
 */
#include "support/TestEnv.h"
#include "platform/AppState.h"

#include "utility/usefulfunction/GlobalStorage.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <csignal>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testenv {

FreshHome::FreshHome()
    : m_oldHome(qgetenv("HOME"))
    , m_oldData(qgetenv("XDG_DATA_HOME"))
    , m_oldConfig(qgetenv("XDG_CONFIG_HOME"))
{
    // The old values were saved by the initialiser list, before this body overwrites them. The
    // state is renewed last, when the variables already name the new folder.
    const QByteArray p = m_dir.path().toUtf8();
    qputenv("HOME", p);
    qputenv("XDG_DATA_HOME", p + "/data");
    qputenv("XDG_CONFIG_HOME", p + "/config");
    platform::AppState::renew<GlobalStorage::State>();
}

FreshHome::~FreshHome()
{
    // Renewed while HOME still names the temporary folder. The folder itself is removed after this
    // body, when m_dir is destroyed.
    platform::AppState::renew<GlobalStorage::State>();
    qputenv("HOME", m_oldHome);
    qputenv("XDG_DATA_HOME", m_oldData);
    qputenv("XDG_CONFIG_HOME", m_oldConfig);
}

QByteArray sampleBody(const QString &fileName, qint64 bytes)
{
    const QString name = fileName.toLower();
    // At least 64 bytes, so the subtractions below stay positive. For a PDF of 64 bytes, 9 of head
    // and 7 of tail leave 48 spaces.
    const qint64 n = qMax<qint64>(bytes, 64);
    if (name.endsWith(QLatin1String(".pdf"))) {
        const QByteArray head = "%PDF-1.4\n", tail = "\n%%EOF\n";
        return head + QByteArray(n - head.size() - tail.size(), ' ') + tail;
    }
    if (name.endsWith(QLatin1String(".mp4")) || name.endsWith(QLatin1String(".mpx"))) {
        QByteArray ftyp = QByteArray::fromHex("00000010") + "ftypisom" + QByteArray::fromHex("00000200");
        // The ftyp box is 16 bytes (0x10). The mdat size is written big-endian and counts its own
        // 8-byte header: for n = 64 it is 48, followed by "mdat" and 40 bytes of payload.
        const qint64 mdat = n - ftyp.size();
        QByteArray box;
        for (int shift = 24; shift >= 0; shift -= 8)
            box += char((mdat >> shift) & 0xff);
        return ftyp + box + "mdat" + QByteArray(mdat - 8, '\x11');
    }
    if (name.endsWith(QLatin1String(".mp3")) || name.endsWith(QLatin1String(".mpx3"))) {
        // MPEG-1 layer III frames of 128 kbit/s at 44.1 kHz, 417 bytes each.
        const QByteArray frame = QByteArray::fromHex("fffb9000") + QByteArray(413, '\0');
        // Whole frames only, so the size is approximate: 1000 bytes asked gives 2 frames, 834
        // bytes, and 64 asked gives one of 417.
        return frame.repeated(int(qMax<qint64>(1, n / frame.size())));
    }
    if (name.endsWith(QLatin1String(".dpm"))) {
        const QByteArray head = "import QtQuick\nItem {\n", tail = "\n}\n";
        QByteArray filler;
        while (filler.size() < n - head.size() - tail.size())
            filler += "    // " + QByteArray(72, 'x') + "\n";
        // The filler is cut to the exact length; the newline that opens the tail ends a comment
        // line cut short, so the closing brace isn't swallowed by it.
        return head + filler.left(n - head.size() - tail.size()) + tail;
    }
    return QByteArray(n, 'z');
}

QString sourceDir()
{
    const QString env = qEnvironmentVariable("DORVI_SOURCE_DIR");
    return env.isEmpty() ? QStringLiteral(BUILD_SOURCE_DIR_FALLBACK) : env;
}

QString buildDir()
{
    const QString env = qEnvironmentVariable("DORVI_BUILD_DIR");
    return env.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).absolutePath() : env;
}

QString artefactDir()
{
    QString dir = qEnvironmentVariable("DORVI_TEST_ARTEFACTS");
    if (dir.isEmpty())
        dir = buildDir() + QStringLiteral("/artefacts");
    QDir().mkpath(dir);
    return dir;
}

DevServer::DevServer(Kind kind, const QString &root)
{
    const QString script = sourceDir() + (kind == Content ? QStringLiteral("/tools/content_server.py")
                                                          : QStringLiteral("/tools/user_server.py"));
    const QString portFile = m_tmp.path() + QStringLiteral("/port");
    // Port 0 lets the system pick a free port, which the script reports through the port file.
    QStringList args{script, QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--port-file"), portFile};
    if (kind == Content)
        args << QStringLiteral("--root") << (root.isEmpty() ? buildDir() + QStringLiteral("/content") : root);
    else
        args << QStringLiteral("--state") << (root.isEmpty() ? m_tmp.path() : root);
    m_proc = std::make_unique<QProcess>();
    m_proc->setProcessChannelMode(QProcess::SeparateChannels);
    m_proc->start(QStringLiteral("python3"), args);
    if (!m_proc->waitForStarted(5000))
        return;
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        QFile f(portFile);
        if (f.open(QIODevice::ReadOnly)) {
            // The file can exist before the number is in it; empty text converts to 0 and the loop
            // tries again.
            const int port = f.readAll().trimmed().toInt();
            if (port > 0) {
                m_port = port;
                return;
            }
        }
        if (m_proc->state() != QProcess::Running)
            return;
        QThread::msleep(20);
    }
}

DevServer::~DevServer()
{
    // m_tmp is destroyed before m_proc, so the server has to be stopped here, while its folder
    // still exists.
    if (m_proc && m_proc->state() == QProcess::Running) {
        m_proc->terminate();
        if (!m_proc->waitForFinished(2000))
            m_proc->kill();
        m_proc->waitForFinished(1000);
    }
}

QUrl DevServer::base() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_port));
}

QString DevServer::log() const
{
    // Reading drains the channel: a second call returns only what was written since the first.
    return m_proc ? QString::fromUtf8(m_proc->readAllStandardError()) : QString();
}

FileSizeLimit::FileSizeLimit(unsigned long long bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit r{};
    if (getrlimit(RLIMIT_FSIZE, &r) != 0)
        return;
    m_old = r.rlim_cur;
    // Only the soft limit changes. The hard limit stays, so the destructor can raise the soft one
    // again without privilege.
    r.rlim_cur = bytes;
    m_set = setrlimit(RLIMIT_FSIZE, &r) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    if (!m_set)
        return;
    rlimit r{};
    getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = m_old;
    setrlimit(RLIMIT_FSIZE, &r);
}

AppendOnlyDir::AppendOnlyDir(const QString &path) : m_path(path)
{
    m_ok = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+a"), path}) == 0;
}

AppendOnlyDir::~AppendOnlyDir()
{
    // Undone only if it was set here; while the attribute is on, the files in the folder can't be
    // deleted, which would also defeat a temporary folder's clean-up.
    if (m_ok)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-a"), m_path});
}

bool dropFileOverrides()
{
    if (geteuid() != 0)
        return true;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        // Version 3 splits the capabilities over two 32-bit words. CAP_DAC_OVERRIDE is 1, so it is
        // bit 1 of word 0. Clearing the permitted bit too keeps it from being raised again later.
        const quint32 bit = 1u << (cap % 32);
        data[cap / 32].effective &= ~bit;
        data[cap / 32].permitted &= ~bit;
        data[cap / 32].inheritable &= ~bit;
    }
    return syscall(SYS_capset, &header, data) == 0;
}

} // namespace testenv
