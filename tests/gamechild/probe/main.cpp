// gamechild_probe: dorvigame with one more object for the game, `probe`, that makes the system
// calls a game cannot make from QML, so a test can see what the kernel answers once the child's
// limits hold. Each call returns "ok" or the error the kernel gave.

#include "gamechild/GameChild.h"

#include <QFile>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString result(bool ok)
{
    return ok ? QStringLiteral("ok") : QString::fromLocal8Bit(std::strerror(errno));
}

class Probe : public QObject
{
    Q_OBJECT
public:
    // Makes the file and writes to it.
    Q_INVOKABLE QString createFile(const QString &path)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0)
            return result(false);
        const bool ok = ::write(fd, "x", 1) == 1;
        const QString r = result(ok);
        ::close(fd);
        return r;
    }
    // Writes to a descriptor the child was given open for writing.
    Q_INVOKABLE QString writeFd(int fd) { return result(::write(fd, "grown", 5) == 5); }
    // The file's first bytes, or the error.
    Q_INVOKABLE QString readFile(const QString &path)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return result(false);
        char buf[64] = {};
        const ssize_t n = ::read(fd, buf, sizeof(buf) - 1);
        const QString r = n >= 0 ? QString::fromLatin1(buf, int(n)) : result(false);
        ::close(fd);
        return r;
    }
    Q_INVOKABLE QString connectTcp(int port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return result(false);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(quint16(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const QString r = result(::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) == 0);
        ::close(fd);
        return r;
    }
    Q_INVOKABLE QString connectAbstract(const QString &name)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return result(false);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray n = name.toUtf8();
        std::memcpy(addr.sun_path + 1, n.constData(), size_t(std::min<qsizetype>(n.size(), sizeof(addr.sun_path) - 2)));
        const QString r = result(::connect(fd, reinterpret_cast<sockaddr *>(&addr), socklen_t(sizeof(sa_family_t) + 1 + n.size())) == 0);
        ::close(fd);
        return r;
    }
    // Takes memory in 16 MB steps (touching it) up to mb; the megabytes it got, or it dies.
    Q_INVOKABLE int grow(int mb)
    {
        int got = 0;
        while (got < mb) {
            void *p = std::malloc(16 << 20);
            if (!p)
                break;
            std::memset(p, 1, 16 << 20);
            got += 16;
        }
        return got;
    }
    Q_INVOKABLE QString killParent() { return result(::kill(::getppid(), SIGKILL) == 0); }
    // Opens descriptors until the system refuses; how many it got. The last few are closed
    // again, so that the rest of the run (and a sanitizer's own pipes) has some.
    Q_INVOKABLE int openMany(int count)
    {
        QList<int> fds;
        int fd = -1;
        while (fds.size() < count && (fd = ::fcntl(0, F_DUPFD_CLOEXEC, 0)) >= 0)
            fds << fd;
        const int got = int(fds.size());
        for (int i = 0; i < 8 && !fds.isEmpty(); ++i)
            ::close(fds.takeLast());
        return got;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    return gamechild::runChild(argc, argv, [](gamechild::GameChild &child) {
        child.engine()->rootContext()->setContextProperty(QStringLiteral("probe"), new Probe);
    });
}

#include "main.moc"
