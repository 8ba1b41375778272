// The app-lifetime item downloads against the real content server on 127.0.0.1, with its fault
// hooks: a stored file is replaced only by a complete download, and never by an error page.

#include "pages/book/BookDownloads.h"
#include "platform/AppState.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using book::BookDownloads;

namespace {
// What the callbacks of one download reported. "called" is kept apart from "ok" so that a failure
// can be told from a download that has not ended yet.
struct Outcome
{
    bool called = false;
    bool ok = false;
    QString error;
    QList<QPair<qint64, qint64>> progress;
};

// A file that is missing or cannot be opened reads as empty, which never equals the non-empty
// bodies it is compared with.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestBookDownloads : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;    // the server's tree
    QTemporaryDir m_store;   // where the app stores
    std::unique_ptr<testenv::DevServer> m_server;
    // The bytes put on the server, kept to compare with what is stored.
    QByteArray m_body;

    QUrl url(const QString &query = QString()) const
    {
        // Resolved against the server's base. The query picks the server's behaviour, such as
        // "fault=slow"; without one the file is served plainly.
        QUrl u = m_server->base().resolved(QUrl(QStringLiteral("assets/books/mathematics1/lesson1/gbig-01.dpm")));
        if (!query.isEmpty())
            u.setQuery(query);
        return u;
    }

    bool start(const QUrl &u, const QString &save, Outcome &out)
    {
        // Passes on the result of start(), which is false when the download is refused. The
        // callbacks hold a reference to out, so the Outcome must live until the download has
        // ended.
        return BookDownloads::instance().start(
            u, save, [&out](qint64 r, qint64 t) { out.progress << qMakePair(r, t); },
            [&out](bool ok, const QString &error) {
                out.called = true;
                out.ok = ok;
                out.error = error;
            });
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString dir = m_root.path() + QStringLiteral("/assets/books/mathematics1/lesson1/");
        QVERIFY(QDir().mkpath(dir));
        // 600 KB is large enough for the slow body to arrive in several pieces, each with its own
        // progress report.
        m_body = testenv::sampleBody(QStringLiteral("gbig-01.dpm"), 600 * 1024);
        QFile f(dir + QStringLiteral("gbig-01.dpm"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(m_body);
        f.close();
        m_server = std::make_unique<testenv::DevServer>(testenv::DevServer::Content, m_root.path());
        QVERIFY(m_server->ok());
    }

    // Qt Test calls this after every test function and data row. The downloads live as long as the
    // app, so their state is renewed to keep one test from reaching into the next.
    void cleanup() { platform::AppState::renew<BookDownloads::State>(); }

    void completeDownloadIsStoredWithProgress()
    {
        // Neither folder exists yet, so the download has to create the path itself.
        const QString save = m_store.path() + QStringLiteral("/new/folder/gbig-01.dpm");
        Outcome out;
        QVERIFY(start(url(QStringLiteral("fault=slow")), save, out));
        // A running download is looked up by the path it saves to, not by its address.
        QVERIFY(BookDownloads::instance().isRunning(save));
        QTRY_VERIFY_WITH_TIMEOUT(out.called, 10000);
        QVERIFY2(out.ok, qPrintable(out.error));
        QCOMPARE(readAll(save), m_body);
        QVERIFY(out.progress.size() >= 3);   // the slow body comes in pieces
        QCOMPARE(out.progress.last().first, qint64(m_body.size()));
        QCOMPARE(out.progress.last().second, qint64(m_body.size()));
        QVERIFY(!BookDownloads::instance().isRunning(save));
        QCOMPARE(BookDownloads::instance().runningCount(), 0);
    }

    // Every failure leaves a good stored file exactly as it was.
    void failuresKeepTheStoredFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::newRow("cut at 40 %") << "assets/books/mathematics1/lesson1/gbig-01.dpm" << "fault=cut40";
        QTest::newRow("500") << "assets/books/mathematics1/lesson1/gbig-01.dpm" << "fault=500";
        // Without a length or chunks a complete body cannot be told from one cut short, so it
        // counts as a failure.
        QTest::newRow("no length") << "assets/books/mathematics1/lesson1/gbig-01.dpm" << "fault=nolength";
        // The status alone would pass for success; the content has to be refused.
        QTest::newRow("HTML page with 200") << "assets/books/mathematics1/lesson1/gbig-01.dpm" << "fault=html";
        QTest::newRow("404") << "assets/books/mathematics1/lesson1/missing-01.dpm" << "";
    }
    void failuresKeepTheStoredFile()
    {
        QFETCH(QString, path);
        QFETCH(QString, query);
        const QString save = m_store.path() + QStringLiteral("/kept.dpm");
        const QByteArray good("a good stored game");
        QFile f(save);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(good);
        f.close();
        QUrl u = m_server->base().resolved(QUrl(path));
        if (!query.isEmpty())
            u.setQuery(query);
        Outcome out;
        // The start is accepted even for these addresses. The failure arrives later through the
        // finish callback, together with an error text.
        QVERIFY(start(u, save, out));
        QTRY_VERIFY_WITH_TIMEOUT(out.called, 10000);
        QVERIFY(!out.ok);
        QVERIFY(!out.error.isEmpty());
        QCOMPARE(readAll(save), good);
        // No temporary file is left beside it.
        QCOMPARE(QDir(m_store.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.dpm")});
    }

    // Chunks say where the body ends, though no length was given.
    void chunkedBodyIsStored()
    {
        const QString save = m_store.path() + QStringLiteral("/chunked.dpm");
        Outcome out;
        QVERIFY(start(url(QStringLiteral("fault=chunked")), save, out));
        QTRY_VERIFY_WITH_TIMEOUT(out.called, 10000);
        QVERIFY2(out.ok, qPrintable(out.error));
        QCOMPARE(readAll(save), m_body);
        QVERIFY(!out.progress.isEmpty());
        // The total is -1 when the size is not known, so a progress view must not divide by it.
        QCOMPARE(out.progress.first().second, qint64(-1));   // size unknown throughout
    }

    void twoDownloadsAtOnceAndOnePerFile()
    {
        const QString a = m_store.path() + QStringLiteral("/a.dpm");
        const QString b = m_store.path() + QStringLiteral("/b.dpm");
        Outcome outA, outB, dup;
        // The slow bodies keep both downloads running while the third start is tried. The same
        // address may be fetched twice, since it is the target file that must be unique.
        QVERIFY(start(url(QStringLiteral("fault=slow")), a, outA));
        QVERIFY(start(url(QStringLiteral("fault=slow")), b, outB));
        // A second download into a file that is being fetched is refused and calls nothing.
        QVERIFY(!start(url(), a, dup));
        QCOMPARE(BookDownloads::instance().runningCount(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(outA.called && outB.called, 10000);
        QVERIFY(outA.ok && outB.ok);
        QCOMPARE(readAll(a), m_body);
        QCOMPARE(readAll(b), m_body);
        // Gives a late callback of the refused download time to show up before it is ruled out.
        QTest::qWait(100);
        QVERIFY(!dup.called);
    }

    void unwritableFolderFailsAndWritesNothing()
    {
        // A file stands where the item's folder must go: no user, root included, can write there.
        const QString blocked = m_store.path() + QStringLiteral("/unwritable");
        QVERIFY(QDir().mkpath(blocked));
        const QString notAFolder = blocked + QStringLiteral("/lesson1");
        {
            // Opening for writing creates the empty file, and the end of the block closes it
            // before the download begins.
            QFile f(notAFolder);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        Outcome out;
        // The unusable folder is not reported by the return value; the error comes through the
        // callback.
        QVERIFY(start(url(), notAFolder + QStringLiteral("/gbig-01.dpm"), out));
        QTRY_VERIFY_WITH_TIMEOUT(out.called, 10000);
        QVERIFY(!out.ok);
        QVERIFY(!out.error.isEmpty());
        QCOMPARE(QDir(blocked).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("lesson1")});
        // Still empty, so the file in the way was neither replaced nor written to.
        QCOMPARE(QFileInfo(notAFolder).size(), 0);
    }
};

// No windows are needed here: a core application gives the event loop that the network code runs
// on.
QTEST_GUILESS_MAIN(TestBookDownloads)
#include "tst_bookdownloads.moc"
