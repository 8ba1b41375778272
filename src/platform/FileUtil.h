#pragma once
// File helpers: every write is atomic, deletion stays inside the storage root, and names from
// files or servers become path parts only when they are plain names.

#include <QByteArray>
#include <QString>

class QSaveFile;

namespace platform {

// Writes data as the whole file through QSaveFile; creates the parent folder. On failure the
// old file (if any) is untouched and *error says why.
bool writeFileAtomic(const QString &path, const QByteArray &data, QString *error = nullptr);

// Puts a fully written QSaveFile in place. QSaveFile's own commit does not notice when the last
// flush of its buffer fails (a full disk) and would put the cut file in place; this flushes
// first and cancels on failure, so the old file stays. False with *error on any failure.
bool commitSaveFile(QSaveFile &file, QString *error = nullptr);

// Copies through a temporary file in the target folder and a rename. The result is readable and
// writable by the owner even when the source is read-only (a Qt resource). An existing target
// is replaced only on success.
bool copyFileAtomic(const QString &from, const QString &to, QString *error = nullptr);

// Deletes absPath recursively, but only when it is absolute and lies strictly inside storageRoot
// after both are made canonical (symlinks resolved). Refuses the root itself, relative paths and
// anything outside. A path that does not exist (inside the root) counts as removed.
bool removeTree(const QString &absPath, const QString &storageRoot);

// Where what could not be saved beside `path` is kept until it can be: beside it, else in the
// cache folder, else in the temporary folder (named after path, so folders never mix). The
// first that takes `data` is used and the others are removed; false when none took it.
bool writeSpill(const QString &path, const QByteArray &data);
// The newest spill of `path`, empty when there is none.
QByteArray readSpill(const QString &path);
void removeSpill(const QString &path);

// Why a file cannot be written, found by trying: a probe file beside it and the file itself.
enum class WriteFailure { Unknown, DiskFull, NoPermission };
WriteFailure whyCannotWrite(const QString &path);

// Non-empty, not ".", no "..", no "/", no "\\", no NUL.
bool isPlainName(const QString &s);

// Folders from QStandardPaths (XDG variables are honoured).
QString appDataDir();
QString documentsDir();
QString desktopDir();

// The read-only application folder: DORVI_APP_DIR when set, else <executable dir>/app.
QString appFolder();

} // namespace platform
