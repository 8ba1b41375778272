// The HTTP core against a real server on 127.0.0.1 (tests/platform/http_server.py).
#include "platform/Http.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace platform;

namespace {

// Finds the Python server script in one of two ways. A non-empty DORVI_SOURCE_DIR wins: with /src
// the result is /src/tests/platform/http_server.py. If it is unset or empty, the script is looked
// for in the folder of this source file, taken from __FILE__.
QString serverScript()
{
    const QString src = qEnvironmentVariable("DORVI_SOURCE_DIR");
    if (!src.isEmpty())
        return src + QStringLiteral("/tests/platform/http_server.py");
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/http_server.py");
}

// Collects every callback of one request.
struct Calls
{
    // Kept in order of arrival. Tests read the size as the number of callbacks so far, so two
    // entries mean that one request answered twice.
    QList<HttpResult> results;
    // The callback holds a pointer to this object, so a Calls must outlive the last callback its
    // request can make. Tests ensure this by waiting for the result, or for the time in which one
    // could still come, before they return.
    HttpRequest::Done done()
    {
        return [this](const HttpResult &r) { results << r; };
    }
};

} // namespace

// Runs HttpRequest and HttpDownload against a local server process, which initTestCase starts and
// whose port goes into m_base. Results come through the event loop: a test starts a request, spins
// the loop with QTRY_COMPARE until one result is in, then checks it. Where a second callback would
// be wrong, it waits on with settle() and counts again. Failed downloads are also judged by what
// they leave on disk. A slot ending in _data supplies the rows for the slot of the same name.
class TestHttp : public QObject
{
    Q_OBJECT

private:
    QProcess m_server;
    QString m_base;
    QUrl url(const QString &path) const { return QUrl(m_base + path); }

    // Waits long enough for a stray second callback to show up.
    static void settle(int ms = 150) { QTest::qWait(ms); }

private Q_SLOTS:
    void initTestCase()
    {
        m_server.setProgram(QStringLiteral("python3"));
        m_server.setArguments({serverScript()});
        // Python's error output goes straight to the test's own, where a server traceback can be
        // read. Standard output stays captured, because the port is read from it.
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start();
        QVERIFY2(m_server.waitForStarted(5000), "python3 did not start");
        // The first line the server prints is its port, so nothing can be requested before this
        // output is there.
        QVERIFY(m_server.waitForReadyRead(5000));
        const int port = m_server.readLine().trimmed().toInt();
        // toInt() gives 0 for text that is not a number, so a wrong first line stops the run here
        // and not later in the form of refused connections.
        QVERIFY(port > 0);
        m_base = QStringLiteral("http://127.0.0.1:%1").arg(port);
    }

    void cleanupTestCase()
    {
        // The server does not end by itself during the run. Waiting after the kill lets the
        // process finish before m_server is destroyed, which QProcess would otherwise warn about.
        m_server.kill();
        m_server.waitForFinished(3000);
    }

    void urlPolicy_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://example.com/x" << true;
        QTest::newRow("http loopback") << "http://127.0.0.1:8000/x" << true;
        QTest::newRow("http loopback /8") << "http://127.5.6.7/x" << true;
        QTest::newRow("http localhost") << "http://LOCALHOST/x" << true;
        QTest::newRow("http ::1") << "http://[::1]:80/x" << true;
        QTest::newRow("http remote") << "http://example.com/x" << false;
        QTest::newRow("http lan") << "http://192.168.1.2/x" << false;
        QTest::newRow("http lookalike") << "http://127.0.0.1.example.com/x" << false;
        QTest::newRow("ftp") << "ftp://127.0.0.1/x" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("no host") << "https:///x" << false;
        QTest::newRow("empty") << "" << false;
    }
    void urlPolicy()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        // Asks the policy function directly. No request is made, so the remote hosts in the rows
        // are not contacted.
        QCOMPARE(isAllowedUrl(QUrl(url)), allowed);
    }

    // A field is a list of two strings, name then value, and the outer list keeps the order in
    // which they are sent.
    void formEncodingReachesServerIntact_data()
    {
        QTest::addColumn<QList<QStringList>>("fields");
        // Without escaping, the first pair would travel as a+b=1+1=2&x. A form decoder turns plus
        // into a space and splits at the ampersand, giving "a b" with the value "1 1=2" and a
        // stray field x.
        QTest::newRow("plus amp equals") << QList<QStringList>{{"a+b", "1+1=2&x"}, {"c", "d"}};
        QTest::newRow("persian") << QList<QStringList>{{"نام", "سلام دنیا"}};
        // A map would keep one value for k; the server has to see 1, 2, 3 in that order.
        QTest::newRow("repeated names in order") << QList<QStringList>{{"k", "1"}, {"k", "2"}, {"k", "3"}};
        QTest::newRow("empty value") << QList<QStringList>{{"config", ""}};
        QTest::newRow("spaces and percent") << QList<QStringList>{{"q", "50% off now"}};
        QTest::newRow("no fields") << QList<QStringList>{};
    }
    void formEncodingReachesServerIntact()
    {
        QFETCH(QList<QStringList>, fields);
        FormFields form;
        for (const auto &f : fields)
            form << qMakePair(f[0], f[1]);
        Calls calls;
        // The /echo reply is JSON with the content type, the raw body and the decoded fields, so
        // the comparison is made on what the server understood and not on the bytes sent.
        HttpRequest::post(url("/echo"), form, this, calls.done());
        QTRY_COMPARE(calls.results.size(), 1);
        const HttpResult r = calls.results.first();
        QVERIFY2(r.ok, qPrintable(r.error));
        const QJsonObject o = QJsonDocument::fromJson(r.body).object();
        QCOMPARE(o.value("content_type").toString(), QStringLiteral("application/x-www-form-urlencoded"));
        const QJsonArray got = o.value("fields").toArray();
        // With no fields the loop below has nothing to compare, so the raw body itself is checked
        // to be empty.
        if (fields.isEmpty())
            QCOMPARE(o.value("raw").toString(), QString());
        // Must come before the loop: a failed QCOMPARE leaves the function, so got[i] is not read
        // past its end when the server saw fewer fields.
        QCOMPARE(got.size(), fields.size());
        for (int i = 0; i < fields.size(); ++i) {
            QCOMPARE(got[i].toArray()[0].toString(), fields[i][0]);
            QCOMPARE(got[i].toArray()[1].toString(), fields[i][1]);
        }
    }

    void getSucceeds()
    {
        Calls calls;
        auto *req = HttpRequest::get(url("/file"), this, calls.done());
        QVERIFY(calls.results.isEmpty()); // never inside the call
        QTRY_COMPARE(calls.results.size(), 1);
        QVERIFY(calls.results[0].ok);
        QCOMPARE(calls.results[0].status, 200);
        QCOMPARE(calls.results[0].body, QByteArray("hello file\n"));
        // The request can still be used after its callback because it has an owner, this test
        // object. It keeps the same result it handed to the callback.
        QVERIFY(req->isFinished());
        QCOMPARE(req->result().body, QByteArray("hello file\n"));
        settle();
        QCOMPARE(calls.results.size(), 1);
    }

    // The /headers reply gives the request's own headers back as JSON, which shows what went over
    // the wire and not just what was set on the request object.
    void noCacheHeadersSent()
    {
        Calls calls;
        HttpRequest::get(url("/headers"), this, calls.done());
        QTRY_COMPARE(calls.results.size(), 1);
        const QJsonObject h = QJsonDocument::fromJson(calls.results[0].body).object();
        QCOMPARE(h.value("Cache-Control").toString(), QStringLiteral("no-cache"));
    }

    // A status of -1 means the row does not check it, and 0 means no HTTP status was ever
    // received. Two kinds of row expect 200 together with a failure, a short body and a reply over
    // the cap: a good status alone does not make a result ok.
    void failuresGiveExactlyOneFailure_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<qint64>("maxBytes");
        QTest::newRow("404") << "/404" << 404 << 5000 << qint64(1 << 20);
        QTest::newRow("500") << "/500" << 500 << 5000 << qint64(1 << 20);
        QTest::newRow("short body") << "/short" << 200 << 5000 << qint64(1 << 20);
        // Twenty chunks 100 ms apart need about two seconds, far beyond the 300 ms allowed.
        QTest::newRow("timeout") << "/slow?chunks=20&every=100" << -1 << 300 << qint64(1 << 20);
        QTest::newRow("over maxBytes") << "/big" << 200 << 10000 << qint64(1 << 20);
        // /file is 11 bytes long, so a cap of 4 is passed even by this small reply.
        QTest::newRow("over small cap") << "/file" << 200 << 5000 << qint64(4);
        QTest::newRow("redirect to plain http off loopback") << "/redirect-out" << -1 << 5000 << qint64(1 << 20);
        QTest::newRow("connection refused") << "closed-port" << 0 << 5000 << qint64(1 << 20);
    }
    void failuresGiveExactlyOneFailure()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(int, timeoutMs);
        QFETCH(qint64, maxBytes);
        QUrl u = url(path);
        // The row's path is a marker, not a path. It is exchanged for a port where no server is
        // expected to listen, so the connection itself fails.
        if (path == QLatin1String("closed-port"))
            u = QUrl(QStringLiteral("http://127.0.0.1:1/x"));
        Calls calls;
        HttpRequest::get(u, this, calls.done(), timeoutMs, maxBytes);
        // Longer than the largest timeoutMs in the rows, 10000, so the request's own limit runs
        // out before the test's patience does.
        QTRY_COMPARE_WITH_TIMEOUT(calls.results.size(), 1, 12000);
        const HttpResult r = calls.results[0];
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
        if (status >= 0)
            QCOMPARE(r.status, status);
        // One failure can have two causes in a row, such as an abort followed by the reply
        // finishing. The extra wait would catch a second report.
        settle(300);
        QCOMPARE(calls.results.size(), 1);
    }

    // The cap is the largest reply taken: a reply of exactly that size arrives whole.
    void replyAtTheCapIsTaken_data()
    {
        // The size column is the exact length of the reply. The test derives both of its caps from
        // it.
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("toMemory");
        QTest::newRow("request, with length") << "/file" << qint64(11) << false;
        QTest::newRow("request, without length") << "/nolength" << qint64(5000) << false;
        QTest::newRow("download to memory") << "/file" << qint64(11) << true;
        QTest::newRow("download to memory, chunked") << "/chunked" << qint64(5000) << true;
    }
    void replyAtTheCapIsTaken()
    {
        QFETCH(QString, path);
        QFETCH(qint64, size);
        QFETCH(bool, toMemory);
        // Tries both sides of the limit. For /file the cap of 11 must give the whole body and the
        // cap of 10 must fail; for the 5000-byte replies the pair is 5000 and 4999.
        for (const qint64 cap : {size, size - 1}) {
            QList<HttpResult> results;
            auto done = [&](const HttpResult &r) { results << r; };
            if (toMemory)
                HttpDownload::toMemory(url(path), this, nullptr, done, cap);
            else
                HttpRequest::get(url(path), this, done, 5000, cap);
            QTRY_COMPARE(results.size(), 1);
            QCOMPARE(results[0].ok, cap == size);
            if (cap == size)
                QCOMPARE(results[0].body.size(), size);
        }
    }

    // With no length announced there is nothing to measure the body against, so the end of the
    // reply has to count as complete. The "short body" row above is the opposite case and must
    // fail.
    void bodyWithoutLengthIsComplete()
    {
        Calls calls;
        HttpRequest::get(url("/nolength"), this, calls.done());
        QTRY_COMPARE(calls.results.size(), 1);
        QVERIFY(calls.results[0].ok);
        QCOMPARE(calls.results[0].body.size(), 5000);
    }

    // Getting the body of /file proves that the redirect was followed and that its own reply was
    // not handed over.
    void redirectInsideLoopbackFollowed()
    {
        Calls calls;
        HttpRequest::get(url("/redirect-in"), this, calls.done());
        QTRY_COMPARE(calls.results.size(), 1);
        QVERIFY2(calls.results[0].ok, qPrintable(calls.results[0].error));
        QCOMPARE(calls.results[0].body, QByteArray("hello file\n"));
    }

    // The refused redirect of the rows above leads to a file that is there: only the policy
    // stops it.
    void refusedRedirectTargetIsReachable()
    {
        QNetworkAccessManager nam;
        QNetworkRequest req(QUrl(QStringLiteral("http://0.0.0.0:%1/file").arg(QUrl(m_base).port())));
        QNetworkReply *reply = nam.get(req);
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->readAll(), QByteArray("hello file\n"));
        // The reply is a child of nam and is deleted while nam still exists. If a check above
        // fails, nam's destructor takes the reply along.
        delete reply;
    }

    // A refusal is reported like other failures, through the event loop after the call has
    // returned, so callers need to handle just one order of events. Status 0 fits, since there was
    // no reply to take one from.
    void refusedUrlFailsLaterNotInline()
    {
        Calls calls;
        HttpRequest::post(QUrl("http://example.com/x"), {{"a", "b"}}, this, calls.done());
        QVERIFY(calls.results.isEmpty());
        QTRY_COMPARE(calls.results.size(), 1);
        QVERIFY(!calls.results[0].ok);
        QVERIFY(calls.results[0].error.contains("refused"));
        QCOMPARE(calls.results[0].status, 0);
    }

    // The two rows cancel at different stages: one with a reply on its way, the other with a
    // failure already queued but not yet delivered.
    void cancelGivesNoCallback_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("in flight") << "/slow?chunks=5&every=100";
        QTest::newRow("refused, before the queued failure") << "refused";
    }
    void cancelGivesNoCallback()
    {
        QFETCH(QString, path);
        const QUrl u = path == QLatin1String("refused") ? QUrl("http://example.com/") : url(path);
        Calls calls;
        auto *req = HttpRequest::get(u, this, calls.done());
        // The refused row must not wait here. Spinning the event loop would deliver the queued
        // failure before cancel() is called.
        if (path != QLatin1String("refused"))
            QTest::qWait(50); // let the request get under way
        req->cancel();
        // The full reply takes about 5 x 100 ms, so after 800 ms it would have arrived if cancel()
        // had not stopped it.
        settle(800);
        QVERIFY(calls.results.isEmpty());
    }

    // The owner's destructor takes the request with it at once, which is why the QPointer is null
    // on the very next line without a turn of the event loop.
    void ownerDeathCancels()
    {
        Calls calls;
        auto *owner = new QObject;
        QPointer<HttpRequest> req = HttpRequest::get(url("/slow?chunks=5&every=100"), owner, calls.done());
        QTest::qWait(50);
        delete owner;
        QVERIFY(req.isNull());
        settle(800);
        QVERIFY(calls.results.isEmpty());
    }

    // Deleting the owner destroys the request while it is still inside its own callback. It must
    // therefore not touch its members once the callback returns; the wait afterwards gives a late
    // use or a second call time to show.
    void callbackMayDeleteOwner()
    {
        auto *owner = new QObject;
        int calls = 0;
        HttpRequest::get(url("/file"), owner, [&](const HttpResult &) {
            ++calls;
            delete owner;
        });
        QTRY_COMPARE(calls, 1);
        settle();
        QCOMPARE(calls, 1);
    }

    // With no owner nobody else frees the request. The second wait allows for a deletion that
    // takes place after the callback, in a later turn of the event loop.
    void withoutOwnerDeletesItself()
    {
        Calls calls;
        QPointer<HttpRequest> req = HttpRequest::get(url("/file"), nullptr, calls.done());
        QTRY_COMPARE(calls.results.size(), 1);
        QTRY_VERIFY(req.isNull());
    }

    // ---- downloads ---------------------------------------------------------------------------

    void downloadCommitsWhenComplete()
    {
        // The folders sub and folder do not exist yet, so the download has to create them.
        QTemporaryDir dir;
        const QString target = dir.filePath("sub/folder/file.txt");
        QList<QPair<qint64, qint64>> progress;
        QList<HttpResult> results;
        HttpDownload::start(url("/slow?chunks=4&every=30"), target, this,
                            [&](qint64 got, qint64 total) { progress << qMakePair(got, total); },
                            [&](const HttpResult &r) { results << r; });
        QTRY_COMPARE(results.size(), 1);
        QVERIFY2(results[0].ok, qPrintable(results[0].error));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray(40, 's'));
        QVERIFY(!progress.isEmpty());
        // Four chunks of ten bytes make 40. The last report must have both numbers equal, which a
        // progress bar needs to end full.
        QCOMPARE(progress.last(), qMakePair(qint64(40), qint64(40)));
        // only the target in the folder: the temporary file is gone
        QCOMPARE(QDir(dir.filePath("sub/folder")).entryList(QDir::Files), QStringList{"file.txt"});
    }

    void chunkedDownloadReportsUnknownTotal()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("n.txt");
        // Starts at 0 so that the -1 checked below can only have come from the progress callback.
        qint64 lastTotal = 0;
        QList<HttpResult> results;
        HttpDownload::start(url("/chunked"), target, this,
                            [&](qint64, qint64 total) { lastTotal = total; },
                            [&](const HttpResult &r) { results << r; });
        QTRY_COMPARE(results.size(), 1);
        QVERIFY(results[0].ok);
        QCOMPARE(lastTotal, qint64(-1));
        QCOMPARE(QFileInfo(target).size(), qint64(5000));
    }

    // Just the stall row has a short limit, 300 ms. The others get 5000 ms, so they fail for the
    // reason they are named after.
    void failedRedownloadKeepsGoodFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("stallMs");
        QTest::newRow("404") << "/404" << 5000;
        QTest::newRow("500") << "/500" << 5000;
        QTest::newRow("short body") << "/short" << 5000;
        QTest::newRow("stall") << "/stall?s=3" << 300;
        QTest::newRow("refused") << "refused" << 5000;
        QTest::newRow("redirect to plain http off loopback") << "/redirect-out" << 5000;
    }
    // The stall limit counts from the last data: a download that keeps coming may take far longer.
    void steadyDownloadOutlastsTheStallLimit()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("steady.txt");
        QList<HttpResult> results;
        QElapsedTimer t;
        t.start();
        // Twelve chunks 100 ms apart take about 1200 ms, three times the stall limit of 400, while
        // the gaps between them stay well below it.
        HttpDownload::start(url("/slow?chunks=12&every=100"), target, this, nullptr,
                            [&](const HttpResult &r) { results << r; }, {30000, 0, 400});
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 8000);
        QVERIFY2(results[0].ok, qPrintable(results[0].error));
        // Guards the test itself: had the server sent everything quickly, success would say
        // nothing about the limit. 800 ms is twice the limit.
        QVERIFY(t.elapsed() > 800);
        QCOMPARE(QFileInfo(target).size(), qint64(120));
    }

    void failedRedownloadKeepsGoodFile()
    {
        QFETCH(QString, path);
        QFETCH(int, stallMs);
        QTemporaryDir dir;
        const QString target = dir.filePath("good.txt");
        {
            // The inner block closes the file, and so writes its content out, before the download
            // starts.
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("good old content");
        }
        const QUrl u = path == QLatin1String("refused") ? QUrl("http://example.com/f") : url(path);
        QList<HttpResult> results;
        HttpDownload::start(u, target, this, nullptr, [&](const HttpResult &r) { results << r; }, {30000, 0, stallMs});
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 8000);
        QVERIFY(!results[0].ok);
        settle(300);
        QCOMPARE(results.size(), 1);
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("good old content"));
        // Looks for leftovers too: a temporary file beside the target would be listed here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"good.txt"});
    }

    // An error page is no part of the file: nothing of it is reported as progress.
    void errorPageIsNoProgress_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("toMemory");
        QTest::newRow("404 to a file") << "/404" << 404 << false;
        QTest::newRow("500 to a file") << "/500" << 500 << false;
        QTest::newRow("404 to memory") << "/404" << 404 << true;
        QTest::newRow("500 to memory") << "/500" << 500 << true;
    }
    // Runs the same checks on both kinds of download. The page's text must not come back as a body
    // either, so the caller has the status and the error to go by.
    void errorPageIsNoProgress()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(bool, toMemory);
        QTemporaryDir dir;
        QList<qint64> progress;
        QList<HttpResult> results;
        auto onProgress = [&](qint64 got, qint64) { progress << got; };
        auto done = [&](const HttpResult &r) { results << r; };
        if (toMemory)
            HttpDownload::toMemory(url(path), this, onProgress, done);
        else
            HttpDownload::start(url(path), dir.filePath("f.txt"), this, onProgress, done);
        QTRY_COMPARE(results.size(), 1);
        QVERIFY(!results[0].ok);
        QCOMPARE(results[0].status, status);
        QVERIFY(results[0].body.isEmpty());
        QCOMPARE(progress, QList<qint64>());
        // For the file rows this shows that neither the target nor a temporary file was left
        // behind. The memory rows never name a file.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }

    // A disk that fills up before the last bytes are on it fails the download, at once: the
    // rest of the file is not fetched first. (Chunks bigger than the file's write buffer, so a
    // write meets the full disk when it is made.)
    void downloadOnAFullDiskKeepsTheGoodFile()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("good.txt");
        { QFile f(target); QVERIFY(f.open(QIODevice::WriteOnly)); f.write("good old content"); }
        QList<HttpResult> results;
        qint64 received = 0;
        // 800000 bytes, sent over about a second. A download that noticed the fault only at the
        // end would have reported nearly all of them.
        const qint64 whole = 20 * 40000;
        {
            // Held in a block of its own so that the limit covers the download alone and is gone
            // before the checks below.
            testenv::FileSizeLimit full(20);
            HttpDownload::start(url("/slow?chunks=20&every=50&size=40000"), target, this,
                                [&](qint64 got, qint64) { received = got; },
                                [&](const HttpResult &r) { results << r; });
            QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 8000);
        }
        QVERIFY(!results[0].ok);
        QVERIFY2(results[0].error.contains("disk"), qPrintable(results[0].error));
        // Fewer than 400000 bytes may have been reported, which shows that the failure ended the
        // transfer early.
        QVERIFY2(received < whole / 2, qPrintable(QStringLiteral("went on to %1 of %2 bytes").arg(received).arg(whole)));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("good old content"));
    }

    // The counterpart of failedRedownloadKeepsGoodFile: a complete reply replaces the old content
    // entirely and is not appended to it.
    void downloadReplacesOldFileOnSuccess()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("f.txt");
        QFile::remove(target);
        { QFile f(target); QVERIFY(f.open(QIODevice::WriteOnly)); f.write("old"); }
        QList<HttpResult> results;
        HttpDownload::start(url("/file2"), target, this, nullptr, [&](const HttpResult &r) { results << r; });
        QTRY_COMPARE(results.size(), 1);
        QVERIFY(results[0].ok);
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("second version\n"));
    }

    void downloadCancelWritesNothing()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("c.txt");
        // Counts progress and results together, so one comparison after cancel() catches either
        // kind of late callback.
        int calls = 0;
        auto *d = HttpDownload::start(url("/slow?chunks=10&every=60"), target, this,
                                      [&](qint64, qint64) { ++calls; }, [&](const HttpResult &) { ++calls; });
        QTRY_VERIFY(calls > 0); // some data arrived
        const int before = calls;
        d->cancel();
        // Longer than the 10 x 60 ms of the whole reply, so a download still running would have
        // finished by now and left its file.
        settle(900);
        QCOMPARE(calls, before);
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }

    void downloadDiskErrorLeavesNothing()
    {
        // The parent "folder" is a file, so the target cannot be created (works as root too).
        QTemporaryDir dir;
        const QString blocker = dir.filePath("blocker");
        { QFile f(blocker); QVERIFY(f.open(QIODevice::WriteOnly)); }
        QList<HttpResult> results;
        HttpDownload::start(url("/file"), blocker + "/x.txt", this, nullptr,
                            [&](const HttpResult &r) { results << r; });
        // A local disk error keeps to the same rule as a network error and is not reported inside
        // the call.
        QVERIFY(results.isEmpty());
        QTRY_COMPARE(results.size(), 1);
        QVERIFY(!results[0].ok);
        QVERIFY(results[0].error.contains("cannot write"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"blocker"});
    }

    void toMemoryCapsAndReturnsBody()
    {
        QList<HttpResult> results;
        HttpDownload::toMemory(url("/html"), this, nullptr, [&](const HttpResult &r) { results << r; });
        QTRY_COMPARE(results.size(), 1);
        QVERIFY(results[0].ok);
        QVERIFY(QString::fromUtf8(results[0].body).contains(QStringLiteral("سلام")));

        results.clear();
        // /big is 10 MiB and the cap is 1 MiB (1 << 20). What was received up to the cap is
        // dropped, so a failed result carries no partial body.
        HttpDownload::toMemory(url("/big"), this, nullptr, [&](const HttpResult &r) { results << r; }, 1 << 20);
        QTRY_COMPARE(results.size(), 1);
        QVERIFY(!results[0].ok);
        QVERIFY(results[0].body.isEmpty());
        settle(300);
        QCOMPARE(results.size(), 1);
    }

    void bigDownloadToFile()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("big.bin");
        QList<HttpResult> results;
        HttpDownload::start(url("/big"), target, this, nullptr, [&](const HttpResult &r) { results << r; });
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 15000);
        QVERIFY(results[0].ok);
        // The same /big reply that the memory cap above refuses is taken whole here, as start() is
        // given no cap: 10485760 bytes.
        QCOMPARE(QFileInfo(target).size(), qint64(10 * 1024 * 1024));
    }
};

QTEST_MAIN(TestHttp)
#include "tst_http.moc"
