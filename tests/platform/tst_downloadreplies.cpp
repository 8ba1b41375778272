// Which replies of the content server count as a file: only a 200 with its whole body. Every
// other reply fails and keeps the file stored before, checked against the development content
// server's fault hooks on 127.0.0.1.

#include "platform/Http.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using platform::HttpDownload;
using platform::HttpResult;

namespace {
// Fetches one file from a local server under a chosen fault, once to disk and once to memory, and
// checks that both judge the reply alike. initTestCase() writes the 200 KiB m_body below m_root
// and starts the server on that folder, so a good reply must equal m_body. replies() first stores
// kOld at the target, which has to be there unchanged after a failure.
const QByteArray kOld = "the good file stored before";

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, which matches neither kOld nor m_body, so a
    // lost target fails the comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestDownloadReplies : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;
    // Declared after m_root and so destroyed before it: the server object goes before the folder
    // it serves.
    std::unique_ptr<testenv::DevServer> m_server;
    QByteArray m_body;

    QUrl url(const QString &fault) const
    {
        QUrl u = m_server->base().resolved(QUrl(QStringLiteral("assets/pdf/3/pd03-01.pdf")));
        if (!fault.isEmpty())
            u.setQuery(QStringLiteral("fault=") + fault);
        return u;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(m_root.path() + "/assets/pdf/3"));
        m_body = QByteArray(200 * 1024, 'p');
        QFile f(m_root.path() + "/assets/pdf/3/pd03-01.pdf");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(m_body);
        f.close();
        m_server = std::make_unique<testenv::DevServer>(testenv::DevServer::Content, m_root.path());
        QVERIFY2(m_server->ok(), qPrintable(m_server->log()));
    }

    void replies_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("content");
        QTest::newRow("200") << "" << true;
        QTest::newRow("200 without length, ended by the close") << "nolength" << true;
        QTest::newRow("204") << "204" << false;
        QTest::newRow("304") << "304" << false;
        QTest::newRow("302 without a location") << "302nolocation" << false;
        QTest::newRow("redirect loop") << "loop" << false;
        QTest::newRow("500") << "500" << false;
        QTest::newRow("cut at 40 %") << "cut40" << false;
    }
    void replies()
    {
        QFETCH(QString, fault);
        QFETCH(bool, content);
        QTemporaryDir store;
        const QString target = store.filePath("pd03-01.pdf");
        {
            // The inner block closes the file, so the old content is on disk before the download
            // starts.
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(kOld);
        }
        QList<HttpResult> toFile, toMemory;
        HttpDownload::start(url(fault), target, this, nullptr, [&](const HttpResult &r) { toFile << r; });
        // The cap of 1 MiB lies well above the 200 KiB body, so no row can fail because of it.
        HttpDownload::toMemory(url(fault), this, nullptr, [&](const HttpResult &r) { toMemory << r; }, 1 << 20);
        QTRY_COMPARE_WITH_TIMEOUT(toFile.size(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(toMemory.size(), 1, 10000);
        QCOMPARE(toFile.first().ok, content);
        QCOMPARE(toMemory.first().ok, content);
        QCOMPARE(readAll(target), content ? m_body : kOld);
        // A failure hands over no part of the body, even when some of it had arrived as in the cut
        // reply.
        QCOMPARE(toMemory.first().body, content ? m_body : QByteArray());
        if (!content) {
            QVERIFY(!toFile.first().error.isEmpty());
            QVERIFY(!toMemory.first().error.isEmpty());
        }
        // The target is the only file left, so no temporary file stays behind after success or
        // failure.
        QCOMPARE(QDir(store.path()).entryList(QDir::Files), QStringList({"pd03-01.pdf"}));
    }
};

QTEST_GUILESS_MAIN(TestDownloadReplies)
#include "tst_downloadreplies.moc"
