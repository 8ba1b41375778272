#include "gamechild/GameLimits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>

#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

// Rights of later Landlock ABIs than the system's header may know.
#ifndef LANDLOCK_ACCESS_FS_REFER
#define LANDLOCK_ACCESS_FS_REFER (1ULL << 13)
#endif
#ifndef LANDLOCK_ACCESS_FS_TRUNCATE
#define LANDLOCK_ACCESS_FS_TRUNCATE (1ULL << 14)
#endif
#ifndef LANDLOCK_ACCESS_FS_IOCTL_DEV
#define LANDLOCK_ACCESS_FS_IOCTL_DEV (1ULL << 15)
#endif
#ifndef LANDLOCK_ACCESS_FS_RESOLVE_UNIX
#define LANDLOCK_ACCESS_FS_RESOLVE_UNIX (1ULL << 16)
#endif
#ifndef LANDLOCK_ACCESS_NET_BIND_TCP
#define LANDLOCK_ACCESS_NET_BIND_TCP (1ULL << 0)
#define LANDLOCK_ACCESS_NET_CONNECT_TCP (1ULL << 1)
#endif
#ifndef LANDLOCK_SCOPE_ABSTRACT_UNIX_SOCKET
#define LANDLOCK_SCOPE_ABSTRACT_UNIX_SOCKET (1ULL << 0)
#define LANDLOCK_SCOPE_SIGNAL (1ULL << 1)
#endif
#ifndef LANDLOCK_RESTRICT_SELF_TSYNC
#define LANDLOCK_RESTRICT_SELF_TSYNC (1U << 3)
#endif

namespace gamechild {

namespace {

// The ruleset's attributes as the newest ABI we use has them; older kernels get a shorter size.
struct RulesetAttr
{
    quint64 handledAccessFs = 0;
    quint64 handledAccessNet = 0;
    quint64 scoped = 0;
};

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString megabytes(qint64 bytes)
{
    return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
}

bool setLimit(int resource, rlim_t value, QStringList &failures, const char *name)
{
    const rlimit limit{value, value};
    if (::setrlimit(resource, &limit) == 0)
        return true;
    failures << QStringLiteral("%1 (%2)").arg(QLatin1String(name), errnoText());
    return false;
}

// Every file-system right the kernel's ABI knows: those not granted below are refused.
quint64 handledFsRights(int abi)
{
    quint64 rights = LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_READ_FILE
                     | LANDLOCK_ACCESS_FS_READ_DIR | LANDLOCK_ACCESS_FS_REMOVE_DIR | LANDLOCK_ACCESS_FS_REMOVE_FILE
                     | LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG
                     | LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO | LANDLOCK_ACCESS_FS_MAKE_BLOCK
                     | LANDLOCK_ACCESS_FS_MAKE_SYM;
    if (abi >= 2)
        rights |= LANDLOCK_ACCESS_FS_REFER;
    if (abi >= 3)
        rights |= LANDLOCK_ACCESS_FS_TRUNCATE;
    if (abi >= 5)
        rights |= LANDLOCK_ACCESS_FS_IOCTL_DEV;
    if (abi >= 9)
        rights |= LANDLOCK_ACCESS_FS_RESOLVE_UNIX;
    return rights;
}

// Landlock: read-only folders, nothing else. Returns the line for the log.
QString applyLandlock(const QStringList &folders)
{
    const int abi = GameLimits::landlockAbi();
    if (abi <= 0)
        return QStringLiteral("game limits: this kernel has no Landlock: the game's process can read every file its user "
                              "can and reach the network (it still can write no file)");
    RulesetAttr attr;
    attr.handledAccessFs = handledFsRights(abi);
    size_t size = sizeof(quint64);
    if (abi >= 4) {
        attr.handledAccessNet = LANDLOCK_ACCESS_NET_BIND_TCP | LANDLOCK_ACCESS_NET_CONNECT_TCP;
        size = 2 * sizeof(quint64);
    }
    if (abi >= 6) {
        attr.scoped = LANDLOCK_SCOPE_ABSTRACT_UNIX_SOCKET | LANDLOCK_SCOPE_SIGNAL;
        size = sizeof(RulesetAttr);
    }
    const int ruleset = int(::syscall(SYS_landlock_create_ruleset, &attr, size, 0));
    if (ruleset < 0)
        return QStringLiteral("game limits: Landlock refused the ruleset (%1)").arg(errnoText());
    const quint64 readOnly = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;
    QStringList unreadable;
    for (const QString &folder : folders) {
        landlock_path_beneath_attr rule{};
        rule.parent_fd = ::open(QFile::encodeName(folder).constData(), O_PATH | O_CLOEXEC);
        // A file (not a folder) may be granted only what applies to files.
        rule.allowed_access = QFileInfo(folder).isDir() ? readOnly : LANDLOCK_ACCESS_FS_READ_FILE;
        if (rule.parent_fd < 0
            || ::syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0) != 0)
            unreadable << folder;
        if (rule.parent_fd >= 0)
            ::close(rule.parent_fd);
    }
    // From ABI 8 every thread at once (the engine's loader thread was started before).
    const unsigned flags = abi >= 8 ? LANDLOCK_RESTRICT_SELF_TSYNC : 0;
    const long restricted = ::syscall(SYS_landlock_restrict_self, ruleset, flags);
    const QString why = errnoText();
    ::close(ruleset);
    if (restricted != 0)
        return QStringLiteral("game limits: Landlock did not take hold (%1)").arg(why);
    QString line = QStringLiteral("game limits: Landlock ABI %1: read-only %2; nothing writable")
                       .arg(abi)
                       .arg(folders.join(QStringLiteral(", ")));
    if (abi >= 4)
        line += QStringLiteral("; no TCP bind or connect");
    if (abi >= 6)
        line += QStringLiteral("; no abstract socket or signal outside the process");
    if (abi >= 9)
        line += QStringLiteral("; no named socket");
    line += abi >= 8 ? QStringLiteral("; on every thread") : QStringLiteral("; on the GUI thread and threads it starts");
    if (!unreadable.isEmpty())
        line += QStringLiteral(" (could not grant: %1)").arg(unreadable.join(QStringLiteral(", ")));
    return line;
}

// The folder the library holding the symbol was loaded from.
QString folderOf(const void *symbol)
{
    Dl_info info{};
    if (::dladdr(symbol, &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QFileInfo(QFile::decodeName(info.dli_fname)).canonicalFilePath()).absolutePath();
}

} // namespace

int GameLimits::landlockAbi()
{
    const long abi = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    return abi > 0 ? int(abi) : 0;
}

qint64 GameLimits::addressSpaceInUse()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

QStringList GameLimits::readableFolders(const QString &moduleFolder)
{
    QStringList candidates = {
        moduleFolder,
        // Qt's libraries, its plugins and QML modules (loaded as a game imports them or shows a
        // picture), and the system's libraries they load in turn.
        QLibraryInfo::path(QLibraryInfo::LibrariesPath),
        QLibraryInfo::path(QLibraryInfo::PluginsPath),
        QLibraryInfo::path(QLibraryInfo::QmlImportsPath),
        // Where Qt and the C library were loaded from (a Qt of its own may lie elsewhere).
        folderOf(reinterpret_cast<const void *>(&qVersion)),
        folderOf(reinterpret_cast<const void *>(&::malloc)),
        // Where the loader looks libraries up (without it, it probes every folder it knows).
        QStringLiteral("/etc/ld.so.cache"),
        // Fonts a game's text falls back to. Fontconfig read its configuration and cache at the
        // spare's start: they are not read again.
        QStringLiteral("/usr/share/fonts"),
        QStringLiteral("/usr/local/share/fonts"),
        // Dates and times in the game's script.
        QStringLiteral("/usr/share/zoneinfo"),
        QStringLiteral("/etc/localtime"),
    };
    QStringList folders;
    for (const QString &c : candidates) {
        if (c.isEmpty())
            continue;
        const QString path = QDir::cleanPath(QFileInfo(c).absoluteFilePath());
        if (!QFileInfo::exists(path) || folders.contains(path))
            continue;
        folders << path;
    }
    // One inside another adds nothing.
    QStringList tight;
    for (const QString &f : std::as_const(folders)) {
        bool covered = false;
        for (const QString &other : std::as_const(folders))
            covered = covered || f.startsWith(other + QLatin1Char('/'));
        if (!covered)
            tight << f;
    }
    return tight;
}

QStringList GameLimits::apply(const QString &moduleFolder)
{
    QStringList lines;
    QStringList failures;
    const qint64 inUse = addressSpaceInUse();
    const qint64 budget = inUse + ADDRESS_SPACE_HEADROOM;
    if (inUse > 0)
        setLimit(RLIMIT_AS, rlim_t(budget), failures, "address space");
    else
        failures << QStringLiteral("address space (its use could not be read)");
    setLimit(RLIMIT_CPU, rlim_t(CPU_SECONDS), failures, "CPU time");
    // A write past the limit fails instead of killing the process.
    std::signal(SIGXFSZ, SIG_IGN);
    setLimit(RLIMIT_FSIZE, 0, failures, "file size");
    setLimit(RLIMIT_NOFILE, rlim_t(OPEN_FILES), failures, "open files");
    setLimit(RLIMIT_CORE, 0, failures, "core file");
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        failures << QStringLiteral("no new privileges (%1)").arg(errnoText());
    lines << QStringLiteral("game limits: address space %1 (%2 in use at the load + %3), CPU %4 s, file size 0, "
                            "%5 open files, no core file, no new privileges")
                 .arg(megabytes(budget), megabytes(inUse), megabytes(ADDRESS_SPACE_HEADROOM))
                 .arg(CPU_SECONDS)
                 .arg(OPEN_FILES);
    if (!failures.isEmpty())
        lines << QStringLiteral("game limits: not set: ") + failures.join(QStringLiteral(", "));
    // Landlock needs no new privileges first.
    lines << applyLandlock(readableFolders(moduleFolder));
    return lines;
}

} // namespace gamechild
