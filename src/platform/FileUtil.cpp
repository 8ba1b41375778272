/*
 * Replaces files in one step, deletes trees below a given root, keeps spill copies and finds the
 * app's folders. writeFileAtomic() and copyFileAtomic() both end in commitSaveFile(), the point
 * where the target changes. Spills go through writeFileAtomic() to places that spillPlaces()
 * derives from the path, so writing, reading and removing meet at the same files when given the
 * same path. whyCannotWrite() makes its own probes and needs nothing from the write that failed.
 */
#include "platform/FileUtil.h"

#include "platform/NativeServices.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

bool ensureParent(const QString &path, QString *error)
{
    const QString dir = QFileInfo(path).absolutePath();
    if (QDir().mkpath(dir))
        return true;
    setError(error, QStringLiteral("cannot create folder %1").arg(dir));
    return false;
}

} // namespace

bool writeFileAtomic(const QString &path, const QByteArray &data, QString *error)
{
    if (path.isEmpty()) {
        setError(error, QStringLiteral("empty path"));
        return false;
    }
    if (!ensureParent(path, error))
        return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        setError(error, f.errorString());
        return false;
    }
    // QSaveFile buffers, so a full count does not yet prove the bytes reached the disk; the flush
    // in commitSaveFile() settles that.
    if (f.write(data) != data.size()) {
        setError(error, f.errorString());
        f.cancelWriting();
        return false;
    }
    return commitSaveFile(f, error);
}

bool commitSaveFile(QSaveFile &file, QString *error)
{
    if (!file.flush()) {
        setError(error, file.errorString());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        setError(error, file.errorString());
        return false;
    }
    return true;
}

bool copyFileAtomic(const QString &from, const QString &to, QString *error)
{
    QFile src(from);
    if (!src.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("cannot read %1: %2").arg(from, src.errorString()));
        return false;
    }
    if (!ensureParent(to, error))
        return false;
    // QSaveFile gives the temp-then-rename with the temp in the target folder; it also keeps the
    // permissions of an existing target, so they are set explicitly below.
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly)) {
        setError(error, out.errorString());
        return false;
    }
    char buf[64 * 1024];
    for (;;) {
        const qint64 n = src.read(buf, sizeof buf);
        // Negative is a read error and zero is the end of the source; taking both as the end would
        // commit a cut copy.
        if (n < 0) {
            setError(error, QStringLiteral("cannot read %1: %2").arg(from, src.errorString()));
            out.cancelWriting();
            return false;
        }
        if (n == 0)
            break;
        if (out.write(buf, n) != n) {
            setError(error, out.errorString());
            out.cancelWriting();
            return false;
        }
    }
    // Owner access is added to the present bits, not put in their place: 0444 becomes 0644.
    out.setPermissions(out.permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!commitSaveFile(out, error))
        return false;
    QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

bool removeTree(const QString &absPath, const QString &storageRoot)
{
    if (absPath.isEmpty() || storageRoot.isEmpty())
        return false;
    if (!QDir::isAbsolutePath(absPath) || !QDir::isAbsolutePath(storageRoot))
        return false;
    // System calls stop at a NUL, so such a path would name another file than the one checked
    // below.
    if (absPath.contains(QChar(0)))
        return false;
    // This is empty when the root does not exist, and then nothing is deleted.
    const QString root = QFileInfo(storageRoot).canonicalFilePath();
    if (root.isEmpty())
        return false;

    const QFileInfo target(absPath);
    // canonicalFilePath() needs the path to exist; for a missing path check its cleaned form
    // through the canonical parent.
    QString canon = target.canonicalFilePath();
    // exists() follows links and is false for a dangling one; isSymLink() keeps such a link from
    // counting as already gone.
    const bool exists = target.exists() || target.isSymLink();
    if (!exists) {
        const QString parent = QFileInfo(target.absolutePath()).canonicalFilePath();
        canon = parent.isEmpty() ? QDir::cleanPath(absPath) : parent + QLatin1Char('/') + target.fileName();
    }
    if (target.isSymLink()) {
        // Remove the link itself, judged by where the link lives, never follow it.
        const QString parent = QFileInfo(target.absolutePath()).canonicalFilePath();
        canon = parent + QLatin1Char('/') + target.fileName();
    }
    // The closing slash keeps siblings out. With root /data/app the prefix is /data/app/, so
    // /data/apple/x and /data/app itself are refused while /data/app/x passes.
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    if (!canon.startsWith(prefix) || canon.size() <= prefix.size())
        return false;
    // Comes after the containment test, so a missing path outside the root is refused, not counted
    // as removed.
    if (!exists)
        return true;
    // isDir() follows links, so without the link test a link to a folder would go on to the
    // recursive removal.
    if (target.isSymLink() || !target.isDir())
        return QFile::remove(canon);
    // On false part of the tree may already be gone, as Qt goes on past entries it cannot remove.
    return QDir(canon).removeRecursively();
}

namespace {
// Lists the places in order of preference. The tag is the file name plus 12 hex digits of the
// SHA-1 of the absolute path, so a/save.xml and b/save.xml do not collide in the shared folders.
// Changing this scheme would orphan spills already on disk.
QStringList spillPlaces(const QString &path)
{
    const QString tag = QFileInfo(path).fileName() + QLatin1Char('-')
        + QString::fromLatin1(QCryptographicHash::hash(QFile::encodeName(QFileInfo(path).absoluteFilePath()),
                                                       QCryptographicHash::Sha1).toHex().left(12));
    return {path + QStringLiteral(".unsaved"),
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/unsaved-") + tag,
            QDir::tempPath() + QStringLiteral("/dorvipavrel-unsaved-") + QString::number(::getuid()) + QLatin1Char('-') + tag};
}
} // namespace

bool writeSpill(const QString &path, const QByteArray &data)
{
    const QStringList places = spillPlaces(path);
    for (int i = 0; i < places.size(); ++i) {
        if (!writeFileAtomic(places[i], data))
            continue;
        // Old copies go only after the new one is in place. A crash in between leaves two spills,
        // and readSpill() picks by time.
        for (int j = 0; j < places.size(); ++j) {
            if (j != i)
                QFile::remove(places[j]);
        }
        return true;
    }
    return false;
}

QByteArray readSpill(const QString &path)
{
    QString newest;
    QDateTime when;
    for (const QString &place : spillPlaces(path)) {
        const QFileInfo info(place);
        // Only a strictly later time wins, so on a tie the place listed first is kept.
        if (info.isFile() && (newest.isEmpty() || info.lastModified() > when)) {
            newest = place;
            when = info.lastModified();
        }
    }
    QFile f(newest);
    // A missing, an unreadable and an empty spill all give an empty array.
    return !newest.isEmpty() && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void removeSpill(const QString &path)
{
    for (const QString &place : spillPlaces(path))
        QFile::remove(place);
}

WriteFailure whyCannotWrite(const QString &path)
{
    auto classify = [](int err) {
        switch (err) {
        case ENOSPC:
        case EFBIG:
        case EDQUOT:
            return WriteFailure::DiskFull;
        case EACCES:
        case EPERM:
        case EROFS:
            return WriteFailure::NoPermission;
        default:
            return WriteFailure::Unknown;
        }
    };
    const QByteArray file = QFile::encodeName(path);
    if (::access(file.constData(), F_OK) == 0) {
        // Opened without O_TRUNC or O_CREAT, so the test leaves the file's content alone.
        const int fd = ::open(file.constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return classify(errno);
        ::close(fd);
    }
    QString dir = QFileInfo(path).absolutePath();
    // Climbs to the nearest folder that exists: with only /data present, /data/x/y gives /data/x,
    // then /data. The size test ends the climb at the root.
    while (!QFileInfo::exists(dir) && dir.size() > 1)
        dir = QFileInfo(dir).absolutePath();
    const QByteArray probe = QFile::encodeName(dir + QStringLiteral("/.write-probe-") + QString::number(::getpid()));
    // O_EXCL makes the open fail if the name is taken, so the probe never overwrites or unlinks a
    // file it did not create.
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return classify(errno);
    // A page's worth: a full disk (or a file-size limit) refuses it.
    static const QByteArray page(8192, '\0');
    const ssize_t n = ::write(fd, page.constData(), size_t(page.size()));
    // Saved at once because close() and unlink() may change errno.
    const int err = errno;
    ::close(fd);
    ::unlink(probe.constData());
    if (n < 0)
        return classify(err);
    // A short write sets no errno; 4096 of 8192 bytes taken means that room ran out on the way.
    if (n < page.size())
        return WriteFailure::DiskFull;
    return WriteFailure::Unknown;
}

bool isPlainName(const QString &s)
{
    // Two dots are refused anywhere, so "a..b" fails too, while ".cfg" passes.
    if (s.isEmpty() || s == QLatin1String(".") || s.contains(QLatin1String("..")))
        return false;
    return !s.contains(QLatin1Char('/')) && !s.contains(QLatin1Char('\\')) && !s.contains(QChar(0));
}

QString appDataDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString documentsDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString desktopDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString appFolder()
{
    // The seam wins over the environment variable and is returned as given; the other two results
    // are cleaned.
    if (const QString &seam = Services::seams().appFolder; !seam.isEmpty())
        return seam;
    const QString env = qEnvironmentVariable("DORVI_APP_DIR");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/app"));
}


} // namespace platform
