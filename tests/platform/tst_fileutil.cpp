// Atomic writes and copies, guarded deletion, plain names, folders.
#include "platform/FileUtil.h"
#include "platform/NativeServices.h"
#include "support/TestEnv.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace platform;

namespace {
// Runs the file helpers in throwaway folders and then looks at the disk itself, so that a return
// value is checked together with what was really written, kept or deleted. writeRaw() lays out the
// starting files without the code under test, and readAll() reads results back, giving empty bytes
// for a file that cannot be opened. The failure tests share one pattern: store old content, make
// the operation fail, then expect false, a reason in the error string and the old content
// unchanged.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates missing parent folders first. A failed QVERIFY in here returns only from this helper:
// the failure is recorded, but the calling test goes on with its next line.
void writeRaw(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}
} // namespace

class TestFileUtil : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writeCreatesParentsAndReplaces()
    {
        QTemporaryDir dir;
        // Neither a nor b exists yet, so the write has to create both.
        const QString p = dir.filePath("a/b/c.json");
        QString err;
        QVERIFY2(writeFileAtomic(p, "one", &err), qPrintable(err));
        QCOMPARE(readAll(p), QByteArray("one"));
        QVERIFY(writeFileAtomic(p, "two"));
        QCOMPARE(readAll(p), QByteArray("two"));
        // Hidden files are listed too, so a leftover temporary file with a leading dot would also
        // be noticed.
        QCOMPARE(QDir(dir.filePath("a/b")).entryList(QDir::Files | QDir::Hidden), QStringList{"c.json"});
    }

    void writeFailureKeepsOldFileAndSaysWhy()
    {
        QTemporaryDir dir;
        const QString blocker = dir.filePath("blocker");
        writeRaw(blocker, "x");
        QString err;
        QVERIFY(!writeFileAtomic(blocker + "/child.txt", "data", &err)); // parent is a file
        QVERIFY(!err.isEmpty());
        QCOMPARE(readAll(blocker), QByteArray("x"));
        // An empty path is refused as well, and the error pointer may be left out.
        QVERIFY(!writeFileAtomic(QString(), "data"));
    }

    // A write the disk refuses at the very end (a full disk while the last buffer is flushed, or a
    // folder that lets no file be replaced) is a failure, and the old file stays whole.
    void refusedWriteIsAFailureAndKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("copy");
        QTest::newRow("disk full") << "full" << false;
        QTest::newRow("no file may be replaced") << "append-only" << false;
        QTest::newRow("copy, disk full") << "full" << true;
    }
    void refusedWriteIsAFailureAndKeepsTheOldFile()
    {
        QFETCH(QString, how);
        QFETCH(bool, copy);
        QTemporaryDir dir;
        const QString p = dir.filePath("store/settings.json");
        const QString source = dir.filePath("source.json");
        // 3000 bytes fit into QFile's write buffer, so the refusal may show only when the buffer
        // is flushed, not at the write call.
        writeRaw(source, QByteArray(3000, 'n'));
        QVERIFY(writeFileAtomic(p, "old and whole"));
        QString err;
        // Starts as true, so that only a call that really returned false passes the check below.
        bool written = true;
        if (how == QLatin1String("full")) {
            // The limit begins after the source and the old file are written and belongs to this
            // block, so the setup and the reading back stay outside it.
            testenv::FileSizeLimit full(16);
            written = copy ? copyFileAtomic(source, p, &err) : writeFileAtomic(p, QByteArray(3000, 'n'), &err);
        } else {
            testenv::AppendOnlyDir locked(dir.filePath("store"));
            if (!locked.ok())
                QSKIP("chattr +a is not available here");
            // The copy column has no effect in this branch; its only row here is a plain write.
            written = writeFileAtomic(p, QByteArray(3000, 'n'), &err);
        }
        QVERIFY(!written);
        QVERIFY(!err.isEmpty());
        QCOMPARE(readAll(p), QByteArray("old and whole"));
    }

    void copyFromReadOnlyResourceIsWritable()
    {
        // Any resource compiled into Qt itself is a read-only source.
        QString resource;
        QDirIterator it(":/", QDir::Files, QDirIterator::Subdirectories);
        if (it.hasNext())
            resource = it.next();
        if (resource.isEmpty())
            QSKIP("no Qt resource in this process");
        QTemporaryDir dir;
        const QString to = dir.filePath("seed/copy.bin");
        QString err;
        QVERIFY2(copyFileAtomic(resource, to, &err), qPrintable(err));
        QCOMPARE(readAll(to), readAll(resource));
        // Files in Qt resources report themselves as read-only, so a copy that took over the
        // permissions of its source could not be changed later.
        const auto perms = QFile::permissions(to);
        QVERIFY(perms & QFileDevice::WriteOwner);
        QVERIFY(perms & QFileDevice::ReadOwner);
        QFile f(to);
        QVERIFY(f.open(QIODevice::ReadWrite)); // really writable
    }

    void copyFromReadOnlyFileOverExistingTarget()
    {
        QTemporaryDir dir;
        const QString from = dir.filePath("src.db");
        const QString to = dir.filePath("dst.db");
        writeRaw(from, "seed");
        writeRaw(to, "old");
        // Both files lose their write permission only after they are filled. A read-only target
        // must not stop the copy, and the result must be writable although source and old target
        // were not.
        QFile::setPermissions(from, QFileDevice::ReadOwner);
        QFile::setPermissions(to, QFileDevice::ReadOwner);
        QVERIFY(copyFileAtomic(from, to));
        QCOMPARE(readAll(to), QByteArray("seed"));
        QVERIFY(QFile::permissions(to) & QFileDevice::WriteOwner);
    }

    void copyOfMissingSourceFailsAndKeepsTarget()
    {
        QTemporaryDir dir;
        const QString to = dir.filePath("dst.db");
        writeRaw(to, "keep");
        QString err;
        QVERIFY(!copyFileAtomic(dir.filePath("nope"), to, &err));
        QVERIFY(!err.isEmpty());
        QCOMPARE(readAll(to), QByteArray("keep"));
    }

    void removeTreeOnlyInsideRoot()
    {
        QTemporaryDir outer;
        const QString root = outer.filePath("root");
        const QString outside = outer.filePath("outside");
        writeRaw(root + "/grade1/book/a.bin", "a");
        writeRaw(root + "/keep/b.bin", "b");
        writeRaw(outside + "/precious.txt", "p");
        // The link lies inside the root but leads out of it, which tests both sides: a path
        // through it is refused, while the link itself may be removed.
        QVERIFY(QFile::link(outside, root + "/link_out"));

        // refused
        QVERIFY(!removeTree(root, root));                                   // the root itself
        // A trailing slash must not make the root look like something below it.
        QVERIFY(!removeTree(root + "/", root));
        QVERIFY(!removeTree("grade1", root));                               // relative
        QVERIFY(!removeTree(outside, root));                                // outside
        // As text this path starts with the root, so a plain prefix comparison would let it pass.
        QVERIFY(!removeTree(root + "/../outside", root));                   // escapes by ..
        QVERIFY(!removeTree(root + "/grade1/../../outside", root));
        QVERIFY(!removeTree(root + "/link_out/precious.txt", root));        // through a link
        // Nothing exists at root2, and a missing path inside the root counts as success further
        // down, so the refusal here comes from the location alone.
        QVERIFY(!removeTree(outer.path() + "/root2", root));                // prefix lookalike
        // With an empty root nothing counts as inside, whatever the path.
        QVERIFY(!removeTree(root + "/x", QString()));
        // Checked before the allowed removals start, to show that no refused call deleted anything
        // on its way.
        QVERIFY(QFileInfo::exists(outside + "/precious.txt"));
        QVERIFY(QFileInfo::exists(root + "/grade1/book/a.bin"));

        // allowed
        QVERIFY(removeTree(root + "/grade1", root));
        QVERIFY(!QFileInfo::exists(root + "/grade1"));
        QVERIFY(QFileInfo::exists(root + "/keep/b.bin"));
        QVERIFY(removeTree(root + "/link_out", root));                       // the link, not its target
        QVERIFY(!QFileInfo(root + "/link_out").isSymLink());
        QVERIFY(QFileInfo::exists(outside + "/precious.txt"));
        QVERIFY(removeTree(root + "/keep/b.bin", root));                     // a single file
        QVERIFY(removeTree(root + "/never/was", root));                      // already gone
    }

    void plainNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("code") << "g1b2l3_game" << true;
        QTest::newRow("with dot ext") << "item.swf" << true;
        QTest::newRow("persian") << "درس۱" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dotdot") << ".." << false;
        // Two dots in a row are refused anywhere in the name, even where they could not climb to a
        // parent folder.
        QTest::newRow("embedded dotdot") << "a..b" << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("absolute") << "/etc" << false;
        // Joined from pieces because a QString made from a C string literal would end at the NUL
        // and test only "a".
        QTest::newRow("nul") << QString("a") + QChar(0) + "b" << false;
    }
    void plainNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(isPlainName(name), plain);
    }

    void foldersFromEnvironment()
    {
        // The real locations differ by machine and user, so only their being absolute is checked.
        QVERIFY(QDir::isAbsolutePath(appDataDir()));
        QVERIFY(QDir::isAbsolutePath(documentsDir()));
        QVERIFY(QDir::isAbsolutePath(desktopDir()));

        // The order of the steps shows the precedence: the variable counts first, with its
        // trailing slash cut off, then the test override beats it. With the override emptied and
        // the variable unset, the app folder beside the program is used.
        qputenv("DORVI_APP_DIR", "/opt/dorvi/app/");
        QCOMPARE(appFolder(), QStringLiteral("/opt/dorvi/app"));
        Services::setAppFolderForTest("/tmp/testapp");
        QCOMPARE(appFolder(), QStringLiteral("/tmp/testapp"));
        Services::setAppFolderForTest(QString());
        qunsetenv("DORVI_APP_DIR");
        QCOMPARE(appFolder(), QCoreApplication::applicationDirPath() + "/app");
    }
};

QTEST_MAIN(TestFileUtil)
#include "tst_fileutil.moc"
