// Which replies of the content server count as a file: only a 200 whose body has a known end and
// is the file it names. Every other reply fails and keeps the file stored before, checked
// against the development content server's fault hooks on 127.0.0.1.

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
        // A real PDF of the demo content, padded past a few network reads.
        m_body = readAll(testenv::buildDir() + "/content/assets/pdf/3/pd03-01.pdf");
        QVERIFY(m_body.startsWith("%PDF-"));
        // Comment lines before the end marker, so a body cut anywhere has lost its "%%EOF".
        const int end = m_body.lastIndexOf("%%EOF");
        QVERIFY(end > 0);
        QByteArray padding;
        while (padding.size() < 200 * 1024)
            padding += "% padding" + QByteArray(1000, ' ') + "\n";
        m_body.insert(end, padding);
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
        QTest::addColumn<QString>("why"); // a word the failure's text must hold
        QTest::newRow("200") << "" << true << "";
        QTest::newRow("200 chunked") << "chunked" << true << "";
        QTest::newRow("HTTP/1.0 without length") << "nolength" << false << "no length";
        QTest::newRow("no length, cut at 40 %") << "cut40nolength" << false << "no length";
        QTest::newRow("204") << "204" << false << "204";
        QTest::newRow("304") << "304" << false << "304";
        QTest::newRow("206") << "206" << false << "part of the file";
        QTest::newRow("302 without a location") << "302nolocation" << false << "";
        QTest::newRow("redirect loop") << "loop" << false << "";
        QTest::newRow("500") << "500" << false << "500";
        QTest::newRow("cut at 40 %") << "cut40" << false << "";
        QTest::newRow("HTML error page with 200") << "html" << false << "not a PDF";
        QTest::newRow("JSON with 200") << "json" << false << "not a PDF";
        QTest::newRow("0-byte body") << "empty" << false << "empty";
        QTest::newRow("first chunk size not hex") << "chunkbadhex" << false << "";
        QTest::newRow("gzip nobody asked for") << "gzip" << false << "encoding";
        QTest::newRow("chunked, cut inside a chunk-size line") << "chunkcut" << false << "";
        QTest::newRow("1 byte/s drip") << "drip&rate=1" << false << "too slow";
    }
    void replies()
    {
        QFETCH(QString, fault);
        QFETCH(bool, content);
        QFETCH(QString, why);
        QTemporaryDir store;
        const QString target = store.filePath("pd03-01.pdf");
        {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(kOld);
        }
        QList<HttpResult> toFile, toMemory;
        // A drip fails within one window; every other reply is far faster than the minimum.
        const HttpDownload::Pace pace{1500, 4096, 30000};
        HttpDownload::start(url(fault), target, this, nullptr, [&](const HttpResult &r) { toFile << r; }, pace);
        HttpDownload::toMemory(url(fault), this, nullptr, [&](const HttpResult &r) { toMemory << r; }, 1 << 20, pace,
                               platform::ContentKind::Pdf);
        QTRY_COMPARE_WITH_TIMEOUT(toFile.size(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(toMemory.size(), 1, 10000);
        QCOMPARE(toFile.first().ok, content);
        QCOMPARE(toMemory.first().ok, content);
        QCOMPARE(readAll(target), content ? m_body : kOld);
        QCOMPARE(toMemory.first().body, content ? m_body : QByteArray());
        if (!content) {
            qInfo().noquote() << "refused:" << toFile.first().error;
            QVERIFY2(toFile.first().error.contains(why), qPrintable(toFile.first().error));
            QVERIFY2(toMemory.first().error.contains(why), qPrintable(toMemory.first().error));
            QVERIFY(!toFile.first().error.isEmpty());
        }
        QCOMPARE(QDir(store.path()).entryList(QDir::Files), QStringList({"pd03-01.pdf"}));
    }
};

QTEST_GUILESS_MAIN(TestDownloadReplies)
#include "tst_downloadreplies.moc"
