#pragma once
// Outside tools for the data tests: the sqlite3 and sqlcipher command lines, Python for the key
// derivation and the seed tool. Header-only, shared by the data tests.

#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace datatest {

struct ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

inline ToolRun runTool(const QString &program, const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.start(program, args);
    ToolRun r;
    if (!p.waitForStarted(5000)) {
        r.err = QStringLiteral("cannot start %1").arg(program);
        return r;
    }
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(20000);
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The key derivation written once more, independently, with Python's hashlib.
inline QString pythonKeyHex(const QString &password)
{
    const QString script = QStringLiteral(
        "import hashlib,sys\n"
        "pw=sys.stdin.buffer.read().decode('utf-8')\n"
        "s=''\n"
        "while len(s)<32: s+=pw\n"
        "b=s[:32].encode('utf-8')\n"
        "h=hashlib.sha256(len(b).to_bytes(2,'big')+b).hexdigest()\n"
        "print(''.join(h[17+2*k:19+2*k] for k in range(16)))\n");
    return runTool(QStringLiteral("python3"), {QStringLiteral("-c"), script}, password.toUtf8()).out.trimmed();
}

// Rows of a query as "a|b|c" lines, through the sqlite3 command line (plain files).
inline QStringList sqlite3Rows(const QString &db, const QString &sql, QString *err = nullptr)
{
    const ToolRun r = runTool(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), db}, sql.toUtf8());
    if (err)
        *err = r.err;
    return r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The same through the sqlcipher command line with a raw key, keyed first.
inline QStringList sqlcipherRows(const QString &db, const QString &keyHex, const QString &sql, QString *err = nullptr)
{
    const QString script = QStringLiteral("PRAGMA key = \"x'%1'\";\nPRAGMA cipher = 'aes-128-cbc';\n"
                                          "PRAGMA cipher_page_size = 1024;\n%2\n")
                               .arg(keyHex, sql);
    const ToolRun r = runTool(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), db}, script.toUtf8());
    if (err)
        *err = r.err;
    QStringList rows = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    rows.removeIf([](const QString &l) { return l.startsWith(QLatin1String("PRAGMA cipher command")); });
    return rows;
}

// Makes the seeds with the build's own tool into <appDir>/assets/db/, with the given password.
inline bool makeSeeds(const QString &appDir, const QString &password, QString *log = nullptr)
{
    const QString pwFile = appDir + QStringLiteral("/pw.txt");
    QDir().mkpath(appDir);
    QFile f(pwFile);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(password.toUtf8());
    f.close();
    const QString tool = testenv::sourceDir() + QStringLiteral("/tools/seeddb/make_seed.py");
    const ToolRun r = runTool(QStringLiteral("python3"),
                              {tool, QStringLiteral("--schema"), testenv::sourceDir() + QStringLiteral("/tools/seeddb/schema.sql"),
                               QStringLiteral("--password-file"), pwFile, QStringLiteral("--out"),
                               appDir + QStringLiteral("/assets/db")});
    QFile::remove(pwFile);
    if (log)
        *log = r.out + r.err;
    return r.exitCode == 0;
}

} // namespace datatest
