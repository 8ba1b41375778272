#pragma once
// The system's limits on the game's process, set on Load before the module is compiled. Once
// set they hold for the rest of the process and cannot be lifted:
// - address space: what the child uses at the load plus ADDRESS_SPACE_HEADROOM; a game that
//   grows past it gets failed allocations (Qt then aborts, the app sees a crash);
// - CPU time CPU_SECONDS (the process is killed at the limit): a game may run long, a
//   runaway one is stopped sooner by the app's beat watchdog;
// - no file may grow past 0 bytes (SIGXFSZ ignored: a write fails with EFBIG), no core file,
//   at most OPEN_FILES descriptors;
// - no new privileges, and Landlock: only the folders readableFolders() names can be read,
//   nothing anywhere can be written, made or removed; from Landlock ABI 4 no TCP bind or connect,
//   from 6 no abstract Unix socket outside the process and no signal to another process, from 9
//   no connect to a named Unix socket. From ABI 8 the rules cover every thread of the process at
//   once; before that only the thread that sets them and those it starts later.

#include <QString>
#include <QStringList>

namespace gamechild {

class GameLimits
{
public:
    static constexpr qint64 ADDRESS_SPACE_HEADROOM = 512LL * 1024 * 1024;
    static constexpr long CPU_SECONDS = 30 * 60;
    static constexpr long OPEN_FILES = 128;

    // Sets every limit on this process. Returns what was set (or could not be), a line each, for
    // the app's log.
    static QStringList apply(const QString &moduleFolder);

    // The folders the game's process may read once the limits hold: the module's own and what
    // Qt reads to draw it (its libraries, plugins and QML modules and the system libraries they
    // load, fonts, time zones). Only those that exist.
    static QStringList readableFolders(const QString &moduleFolder);

    // The process's address space in use now, in bytes (0 when it cannot be read).
    static qint64 addressSpaceInUse();
    // The Landlock ABI of the kernel; 0 when there is none.
    static int landlockAbi();
};

} // namespace gamechild
