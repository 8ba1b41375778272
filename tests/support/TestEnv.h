#pragma once
// Shared test helpers: a fresh home for each test case, the development servers as real
// processes on 127.0.0.1, and waiting for the event loop.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

namespace testenv {

// Points HOME and the XDG folders at a new temporary folder (settings, storage, downloads start
// empty) and forgets the settings store's in-memory copy. Lives until destroyed.
class FreshHome
{
public:
    FreshHome();
    ~FreshHome();
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome, m_oldData, m_oldConfig;
};

// A body of about `bytes` bytes that passes as the kind its file name says (a PDF, an MP4, an
// MP3, a game module; anything else gets filler), for content fixtures that need a size.
QByteArray sampleBody(const QString &fileName, qint64 bytes);

QString sourceDir();   // the repository
QString buildDir();    // the CMake build folder
QString artefactDir(); // where tests keep screenshots

// A development server (tools/content_server.py or tools/user_server.py) on a free port.
class DevServer
{
public:
    enum Kind { Content, User };
    // root: the content tree for Content (default: the demo content of the build), state dir for User.
    explicit DevServer(Kind kind, const QString &root = QString());
    ~DevServer();
    bool ok() const { return m_port > 0; }
    int port() const { return m_port; }
    QUrl base() const;   // http://127.0.0.1:<port>/
    QString log() const;

private:
    std::unique_ptr<QProcess> m_proc;
    QTemporaryDir m_tmp;
    int m_port = 0;
};

// While it lives, no file of this process can grow past `bytes` (a full disk, as root too):
// writes beyond it fail with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(unsigned long long bytes);
    ~FileSizeLimit();

private:
    unsigned long long m_old = 0;
    bool m_set = false;
};

// While it lives, the folder takes new files but no file in it can be replaced or removed
// (chattr +a), so a rename over an existing file fails, as root too. ok() is false where the
// file system or the process cannot set that (then skip).
class AppendOnlyDir
{
public:
    explicit AppendOnlyDir(const QString &path);
    ~AppendOnlyDir();
    bool ok() const { return m_ok; }

private:
    QString m_path;
    bool m_ok = false;
};

// Root ignores file modes through CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH; without them (in the
// effective and the permitted set, which access() consults) it meets the modes as anyone does.
// Gives them up for this process (no privilege needed); true at once for anyone but root.
bool dropFileOverrides();

} // namespace testenv
