// The development servers and the demo content generator, exercised over real HTTP on 127.0.0.1.
#include "util/project/ServerContract.h"

#include <QtNetwork>
#include <QtTest>

namespace {

// What run() copies out of a reply before handing it to deleteLater(), so tests can compare
// results long after the reply is gone.
struct HttpResult
{
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    // Kept as a QVariant because a missing header must stay distinct from a length of 0: without
    // the header it is invalid.
    QVariant contentLength;
    int progressReports = 0;
    qint64 elapsedMs = 0;
};

QString toolsDir()
{
    return qEnvironmentVariable("DORVI_SOURCE_DIR") + QStringLiteral("/tools");
}

// Names and values are encoded before they are joined, so separators inside them can't split a
// field: "A&B=C" becomes "A%26B%3DC" and '+' becomes "%2B". An empty list gives an empty body,
// which the reset requests use.
QByteArray formBody(const QList<QPair<QString, QString>> &fields)
{
    QByteArray body;
    for (const auto &f : fields) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(f.first) + '=' + QUrl::toPercentEncoding(f.second);
    }
    return body;
}

// A Python server started with --port 0; the chosen port is read back from its port file.
class PyServer
{
public:
    // Returns true only once a port has been read, so a caller may send requests straight away.
    // The port file must not be left over from an earlier run, or its old number would be taken at
    // once; the tests use a new temporary folder and one file name per server.
    bool start(const QString &script, QStringList args, const QString &portFile)
    {
        args.prepend(toolsDir() + QLatin1Char('/') + script);
        args << QStringLiteral("--port") << QStringLiteral("0") << QStringLiteral("--port-file") << portFile;
        // The script's error output goes straight to the test's own, where a Python traceback
        // shows up beside the failing test.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral("python3"), args);
        if (!process.waitForStarted(5000))
            return false;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000) {
            QFile f(portFile);
            if (f.open(QIODevice::ReadOnly)) {
                // A file that exists but is still empty converts to 0, which counts as not ready
                // yet.
                port = f.readAll().trimmed().toInt();
                if (port > 0)
                    return true;
            }
            if (process.state() == QProcess::NotRunning)
                return false;
            // qWait runs the event loop, through which QProcess notices that python3 has exited;
            // the state check above relies on that.
            QTest::qWait(20);
        }
        return false;
    }
    // Does nothing for a server that never started or was already stopped, so it can be called in
    // either case. Otherwise it asks first and kills after three seconds.
    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
    QProcess process;
    // Stays 0 until start() has read the port; init() takes 0 to mean there is no user server to
    // reset.
    int port = 0;
};

} // namespace

// One content server and one user server run for the whole class, over a tree and a state folder
// inside tmp. init() resets the user server before each test, but the content tree is shared, so a
// test that changes it has to put it back. tmp is declared before the servers and is therefore
// destroyed after them.
class TestDevServers : public QObject
{
    Q_OBJECT

    QTemporaryDir tmp;
    PyServer content;
    PyServer user;
    QNetworkAccessManager nam;

    QString contentRoot() const { return tmp.filePath(QStringLiteral("content")); }
    QString stateDir() const { return tmp.filePath(QStringLiteral("state")); }
    QUrl contentBase() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/assets/").arg(content.port)); }
    QUrl userUrl(const QString &path) const
    {
        // The path must begin with '/', as it follows the port directly.
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(user.port).arg(path));
    }
    // A contract request moved onto the test's user server, path and query kept.
    QUrl onUserServer(const QUrl &contractUrl) const
    {
        QUrl u = contractUrl;
        u.setScheme(QStringLiteral("http"));
        u.setHost(QStringLiteral("127.0.0.1"));
        u.setPort(user.port);
        return u;
    }

    // Waits for a reply in a nested event loop, at most 15 seconds, and takes the reply over: it
    // is scheduled for deletion here, so the caller must not use it afterwards. Other replies of
    // the same manager go on while this one is waited for.
    HttpResult run(QNetworkReply *reply)
    {
        HttpResult r;
        QElapsedTimer t;
        t.start();
        QEventLoop loop;
        // Reports of zero bytes are left out, so the count tells in how many steps body data
        // arrived.
        connect(reply, &QNetworkReply::downloadProgress, &loop, [&r](qint64 got, qint64) {
            if (got > 0)
                ++r.progressReports;
        });
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // The loop is the context object of the timer and of both connections. When it goes out of
        // scope they are dropped, so a timer still pending can't reach a dead loop.
        QTimer::singleShot(15000, &loop, &QEventLoop::quit);
        if (!reply->isFinished())   // replies run side by side may be done before we wait
            loop.exec();
        r.elapsedMs = t.elapsed();
        if (!reply->isFinished()) {
            // abort() alone would leave the reply with a cancelled error; TimeoutError is recorded
            // instead, to tell a timeout from other failures.
            reply->abort();
            r.error = QNetworkReply::TimeoutError;
        } else {
            r.error = reply->error();
        }
        // A connection closed before any response has no status attribute, and the invalid value
        // converts to 0. controlScriptsReplies() checks for exactly that.
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r.body = reply->readAll();
        r.contentLength = reply->header(QNetworkRequest::ContentLengthHeader);
        reply->deleteLater();
        return r;
    }
    static QNetworkRequest request(const QUrl &url)
    {
        QNetworkRequest req(url);
        req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        return req;
    }
    HttpResult get(const QUrl &url) { return run(nam.get(request(url))); }
    HttpResult post(const QUrl &url, const QList<QPair<QString, QString>> &fields)
    {
        return run(nam.post(request(url), formBody(fields)));
    }
    HttpResult post(const ServerRequest &r) { return post(onUserServer(r.url), r.fields); }
    // Sets up a scripted reply on the user server. QCOMPARE returns from this helper only: on a
    // mismatch the test is marked as failed, but its function runs on.
    void control(const QList<QPair<QString, QString>> &fields)
    {
        QCOMPARE(post(userUrl(QStringLiteral("/__control")), fields).body, QByteArray("ok"));
    }
    // Neither this request nor a reset shows up in the log, so tests can compare its size with the
    // number of script requests they made. A reply that isn't a JSON array gives an empty array.
    QJsonArray requestLog()
    {
        return QJsonDocument::fromJson(get(userUrl(QStringLiteral("/__requests"))).body).array();
    }
    // Raw bytes over a socket, for request lines that QUrl would normalise.
    QByteArray rawGet(const QByteArray &target)
    {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, quint16(content.port));
        if (!s.waitForConnected(3000))
            return {};
        // With HTTP/1.0 and no keep-alive the server closes the connection after its reply; that
        // ends the read loop below without knowing a length.
        s.write("GET " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
        QByteArray all;
        while (s.waitForReadyRead(3000))
            all += s.readAll();
        return all;
    }
    QString sourceGame(const QString &name) const { return toolsDir() + QStringLiteral("/demo/games/") + name; }
    // A file that can't be opened gives an empty array, the same as an empty file.
    static QByteArray fileBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Returns the generator's summary, or a text starting with "<failed>" and its error output.
    // Callers that look for a count in the summary then fail too, with the reason in their message
    // where they print it.
    QString runGenerator()
    {
        QProcess p;
        p.start(QStringLiteral("python3"),
                {toolsDir() + QStringLiteral("/make_demo_content.py"), QStringLiteral("--out"), contentRoot()});
        // A python3 that can't be started also ends here, since waitForFinished() then returns
        // false.
        if (!p.waitForFinished(120000) || p.exitCode() != 0)
            return QStringLiteral("<failed> ") + QString::fromUtf8(p.readAllStandardError());
        return QString::fromUtf8(p.readAllStandardOutput());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(qEnvironmentVariableIsSet("DORVI_SOURCE_DIR"), "ctest sets DORVI_SOURCE_DIR");
        QVERIFY(tmp.isValid());
        // Start from the tree the build made (the lesson videos and audio take a while to make
        // afresh); the generator must then find it up to date.
        const QString built = qEnvironmentVariable("DORVI_BUILD_DIR") + QStringLiteral("/content");
        // The copy gets the right shape only because contentRoot() doesn't exist yet; otherwise cp
        // would put the tree one level deeper, in content/content. The -a option keeps the
        // modification times.
        if (QFileInfo(built + QStringLiteral("/assets")).isDir())
            QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), built, contentRoot()}), 0);
        const QString out = runGenerator();
        QVERIFY2(!out.startsWith("<failed>"), qPrintable(out));
        // The generator has to be done by now, as this server serves the tree it fills. Each
        // server gets its own port file, so neither can read the other's port.
        QVERIFY(content.start(QStringLiteral("content_server.py"), {QStringLiteral("--root"), contentRoot()},
                              tmp.filePath(QStringLiteral("content.port"))));
        QVERIFY(user.start(QStringLiteral("user_server.py"), {QStringLiteral("--state"), stateDir()},
                           tmp.filePath(QStringLiteral("user.port"))));
    }
    void cleanupTestCase()
    {
        content.stop();
        user.stop();
    }
    void init()
    {
        // Runs before each test function and each data row, and brings back the default replies
        // and an empty request log, so no scripted reply leaks into the next test.
        if (user.port)
            QCOMPARE(post(userUrl(QStringLiteral("/__reset")), {}).body, QByteArray("ok"));
    }

    // ---- demo content ----

    void generatorLaysOutTreeAndIsIdempotent()
    {
        const QString lesson1 = contentRoot() + QStringLiteral("/assets/books/mathematics1/lesson1/");
        // The sample games are served with their sounds inside.
        // A sound for each round's question, one for a wrong answer and one for the game won.
        struct Served { const char *item; const char *game; int rounds; };
        // The number is the game's rounds; with the wrong-answer and the won sound, 4 rounds make
        // 6 embedded sounds and 3 make 5.
        for (const auto &[item, game, rounds] : {Served{"gpz1-01.dpm", "count_apples.dpm", 4}, Served{"gpz1-02.dpm", "fill_shape.dpm", 3}}) {
            const QByteArray served = fileBytes(lesson1 + item);
            // Only the first 120 bytes are compared with the source, because the served copy has
            // the sounds added further on.
            QVERIFY2(served.startsWith(fileBytes(sourceGame(game)).left(120)), item);
            QCOMPARE(served.count("data:audio/mpeg;base64,"), rounds + 2);
            QVERIFY(served.contains("game.playSound"));
        }
        const QByteArray made = fileBytes(lesson1 + "gpz1-02.dpm");
        for (const char *fixture : {"broken.dpm", "evil.dpm", "evil_import.dpm"}) {
            const QString path = contentRoot() + "/assets/books/mathematics1/lesson9/" + fixture;
            QVERIFY2(QFileInfo(path).isFile(), fixture);
        }
        const QDateTime before = QFileInfo(lesson1 + "gpz1-01.dpm").lastModified();
        QElapsedTimer t;
        t.start();
        const QString again = runGenerator();
        // The leading blank matters: without it "10 written" would pass as well. The same holds
        // for " 1 written" below.
        QVERIFY2(again.contains(QStringLiteral(" 0 written")), qPrintable(again));
        QVERIFY(t.elapsed() < 10000);
        // The summary could claim nothing was written; an unchanged modification time shows that
        // this file really was left alone.
        QCOMPARE(QFileInfo(lesson1 + "gpz1-01.dpm").lastModified(), before);

        // A damaged file is rebuilt on the next run.
        {
            // The inner block closes the file before the generator runs. Until then the short text
            // may still sit in the write buffer.
            QFile f(lesson1 + "gpz1-02.dpm");
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("damaged");
        }
        QVERIFY(runGenerator().contains(QStringLiteral(" 1 written")));
        QCOMPARE(fileBytes(lesson1 + "gpz1-02.dpm"), made);
    }

    // What a parent meets in the demo: every lesson item the book structures list is served,
    // and the worksheets are Persian worksheets of two A4 pages (pdfinfo, pdftotext).
    void demoContentHasEveryLessonAndPersianWorksheets()
    {
        // The back-reference \1 finds the closing tag of the same name, and the lazy match stops
        // at the first one. Capture 1 is the subject's name, used in the path, and capture 2 holds
        // its lessons, which span several lines.
        static const QRegularExpression book(QStringLiteral("<([a-z_]+)>(.*?)</\\1>"), QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression lesson(QStringLiteral("<Lesson Id=\"(\\d+)\" LessonStructure_mylesson=\"([^\"]*)\""));
        static const QRegularExpression pdfs(QStringLiteral("LessonStructure_pdf=\"([^\"]*)\""));
        QStringList missing;
        int items = 0, sheets = 0;
        for (int grade = 1; grade <= 5; ++grade) {
            QFile f(qEnvironmentVariable("DORVI_SOURCE_DIR") + QStringLiteral("/assets/xml_v5/bookstructure%1.xml").arg(grade));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString xml = QString::fromUtf8(f.readAll());
            for (auto b = book.globalMatch(xml); b.hasNext();) {
                const QRegularExpressionMatch bm = b.next();
                for (auto l = lesson.globalMatch(bm.captured(2)); l.hasNext();) {
                    const QRegularExpressionMatch lm = l.next();
                    for (const QString &piece : lm.captured(2).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                        // The list is split at commas, and only the part of a piece before '='
                        // names a file. For grade 1, subject mathematics, lesson 1, a piece
                        // starting "gpz1-01=" leads to
                        // /assets/books/mathematics1/lesson1/gpz1-01.dpm; a code starting with 'e'
                        // is a video and gets .mp4.
                        const QString code = piece.section(QLatin1Char('='), 0, 0);
                        const QString rel = QStringLiteral("/assets/books/%1%2/lesson%3/%4%5")
                                                .arg(bm.captured(1)).arg(grade).arg(lm.captured(1), code,
                                                     code.startsWith(QLatin1Char('e')) ? QStringLiteral(".mp4") : QStringLiteral(".dpm"));
                        ++items;
                        // Gaps are collected instead of failing at the first, so the final message
                        // can give their number and the first five. An empty file counts as
                        // missing.
                        if (!QFileInfo(contentRoot() + rel).isFile() || QFileInfo(contentRoot() + rel).size() == 0)
                            missing << rel;
                    }
                }
            }
            for (auto p = pdfs.globalMatch(xml); p.hasNext();) {
                for (const QString &piece : p.next().captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                    const QString file = contentRoot() + QStringLiteral("/assets/pdf/%1/%2.pdf").arg(grade).arg(piece.section(QLatin1Char('='), 0, 0));
                    QProcess info;
                    info.start(QStringLiteral("pdfinfo"), {file});
                    QVERIFY(info.waitForFinished(10000));
                    const QString facts = QString::fromUtf8(info.readAllStandardOutput());
                    // The word boundary keeps a document of 20 or more pages from matching.
                    QVERIFY2(facts.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))), qPrintable(file + facts));
                    QVERIFY2(facts.contains(QStringLiteral("595 x 842")), qPrintable(file));   // A4
                    QProcess text;
                    text.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
                    QVERIFY(text.waitForFinished(10000));
                    const QString words = QString::fromUtf8(text.readAllStandardOutput());
                    QVERIFY2(!words.contains(QStringLiteral("Worksheet")), qPrintable(file));
                    // The pattern matches one character of the Arabic block at a time, so this
                    // asks for more than 100 such characters, not words.
                    QVERIFY2(words.count(QRegularExpression(QStringLiteral("[\\x{0600}-\\x{06FF}]"))) > 100,
                             qPrintable(file));
                    ++sheets;
                }
            }
        }
        // If the patterns stopped matching the XML, nothing would be looked up and the list of
        // missing files would be empty. These lower bounds make that case fail.
        QVERIFY(items > 400);
        QVERIFY(sheets >= 10);
        QVERIFY2(missing.isEmpty(), qPrintable(QString::number(missing.size()) + QStringLiteral(" missing, e.g. ") + missing.mid(0, 5).join(QStringLiteral(", "))));
    }

    // ---- content server ----

    void contentServesFiles()
    {
        const QUrl url = ServerContract::contentUrl(contentBase(), "books/mathematics1/lesson1/gpz1-01.dpm");
        const HttpResult r = get(url);
        QCOMPARE(r.error, QNetworkReply::NoError);
        QCOMPARE(r.status, 200);
        QCOMPARE(r.body, fileBytes(contentRoot() + QStringLiteral("/assets/books/mathematics1/lesson1/gpz1-01.dpm")));
        QCOMPARE(r.contentLength.toLongLong(), qint64(r.body.size()));

        // HEAD has to announce the same length as GET while sending no body.
        const HttpResult head = run(nam.head(request(url)));
        QCOMPARE(head.status, 200);
        QVERIFY(head.body.isEmpty());
        QCOMPARE(head.contentLength.toLongLong(), qint64(r.body.size()));

        const HttpResult missing = get(ServerContract::contentUrl(contentBase(), "books/mathematics1/lesson1/nope.dpm"));
        QCOMPARE(missing.status, 404);
        QCOMPARE(missing.error, QNetworkReply::ContentNotFoundError);

        QCOMPARE(get(contentBase()).status, 404);   // folders are never listed
    }

    // Each row names a file outside the content root in another spelling: %2e stands for '.', %2f
    // for '/' and %5c for a backslash. They go through rawGet(), so the server receives them
    // exactly as written.
    void contentRefusesEscapes_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("dot dot") << QByteArray("/assets/../../../../../../etc/passwd");
        QTest::newRow("encoded dot dot") << QByteArray("/assets/%2e%2e/%2e%2e/%2e%2e/%2e%2e/etc/passwd");
        QTest::newRow("encoded slash") << QByteArray("/..%2f..%2f..%2f..%2fetc%2fpasswd");
        QTest::newRow("absolute form") << QByteArray("//etc/passwd");
        QTest::newRow("backslash") << QByteArray("/assets/..%5c..%5cetc%5cpasswd");
    }
    void contentRefusesEscapes()
    {
        QFETCH(QByteArray, target);
        const QByteArray reply = rawGet(target);
        QVERIFY2(reply.startsWith("HTTP/1.0 404"), reply.left(80).constData());
        // A second check on the content itself, as a password file normally has a line for root.
        QVERIFY(!reply.contains("root:"));
    }

    void contentRefusesSymlinkOut()
    {
        const QString link = contentRoot() + QStringLiteral("/assets/outside");
        QVERIFY(QFile::link(QStringLiteral("/etc"), link));
        const QByteArray reply = rawGet("/assets/outside/passwd");
        // Removed before the check, because a failing QVERIFY2 returns at once and would leave the
        // link in the tree the other tests share. This deletes the link, not its target.
        QFile::remove(link);
        QVERIFY2(reply.startsWith("HTTP/1.0 404"), reply.left(80).constData());
    }

    void contentFaultHooks()
    {
        const QUrl file = ServerContract::contentUrl(contentBase(), "books/mathematics1/lesson9/evil.dpm");
        const QByteArray whole = fileBytes(sourceGame("evil.dpm"));
        // Works on a copy of the URL, so each call carries just its own fault in the query.
        auto withFault = [&](const char *fault) {
            QUrl u = file;
            u.setQuery(QStringLiteral("fault=") + QLatin1String(fault));
            return get(u);
        };

        const HttpResult cut = withFault("cut40");
        // The header still announces the full size while the body stops short; that difference is
        // what lets the client detect the cut.
        QCOMPARE(cut.contentLength.toLongLong(), qint64(whole.size()));
        QVERIFY(cut.body.size() < whole.size());
        QVERIFY2(cut.error != QNetworkReply::NoError, "a short body must be reported as a failure");

        const HttpResult noLength = withFault("nolength");
        QCOMPARE(noLength.error, QNetworkReply::NoError);
        // Invalid means there was no header at all; a header of 0 would be valid and fail here.
        QVERIFY(!noLength.contentLength.isValid());
        QCOMPARE(noLength.body, whole);

        const HttpResult slow = withFault("slow");
        QCOMPARE(slow.error, QNetworkReply::NoError);
        QCOMPARE(slow.body, whole);
        QVERIFY2(slow.elapsedMs >= 700, qPrintable(QString::number(slow.elapsedMs)));
        QVERIFY2(slow.progressReports >= 3, qPrintable(QString::number(slow.progressReports)));

        const HttpResult failed = withFault("500");
        QCOMPARE(failed.status, 500);
        QVERIFY(failed.error != QNetworkReply::NoError);
    }

    void contentParallelDownloads()
    {
        QList<QNetworkReply *> replies;
        for (int i = 0; i < 4; ++i) {
            QUrl u = ServerContract::contentUrl(contentBase(), "books/mathematics1/lesson1/gpz1-02.dpm");
            u.setQuery(QStringLiteral("fault=slow"));
            // All four requests are issued before the first wait. While run() waits for one, its
            // event loop also moves the others forward, so later replies may already be finished
            // when their turn comes.
            replies << nam.get(request(u));
        }
        QElapsedTimer t;
        t.start();
        for (QNetworkReply *r : replies)
            QCOMPARE(run(r).body, fileBytes(contentRoot() + QStringLiteral("/assets/books/mathematics1/lesson1/gpz1-02.dpm")));
        QVERIFY2(t.elapsed() < 3000, "slow downloads run side by side");
    }

    // ---- user-management server ----

    void scriptDefaults()
    {
        QCOMPARE(post(ServerContract::settingsRequest()).body, QByteArray("1"));
        QCOMPARE(ServerContract::decodeSettingsFlag(post(ServerContract::settingsRequest()).body), 1u);
        QCOMPARE(post(ServerContract::locationRequest()).body, QByteArray("0"));

        const HttpResult version = post(ServerContract::versionRequest("com.selunombrin.dorvipavrel", "1.0.0"));
        QCOMPARE(version.status, 200);
        const auto pairs = ServerContract::decodeUrlPairs(version.body);
        QVERIFY(pairs);
        QCOMPARE(pairs->value("LastVersion"), QString("-1"));
        // Both halves are needed: value() gives an empty string for a missing key too, so only
        // contains() shows that the key was sent.
        QVERIFY(pairs->contains("AttackURL") && pairs->value("AttackURL").isEmpty());
        for (const char *key : {"tapsell_show", "tapsell_show_by_date", "tapsell_show_by_date_bazaar", "force_download"})
            QVERIFY2(pairs->contains(key), key);

        QCOMPARE(post(userUrl("/util/user_managment/user_settings.php"), {{"config", "other"}}).body, QByteArray("0"));
    }

    void requestLogShowsWhatTheServerDecoded()
    {
        // Values with the characters form encoding gets wrong: '+', '&', '=', '%', blanks, Persian.
        UsageReportFields f;
        // The values are chosen to break a careless encoder: a raw '&' or '=' would split a field,
        // a raw '+' would arrive as a blank, and a bare '%' would start an escape.
        f.app_version = "1.0.0";
        f.attack_market = "bazaar";
        f.device_name = "A&B=C";
        f.device_model = "Model 5+ Pro";
        f.os_name = "Android 13";
        f.device_serial = "A&B=C::Model 5+ Pro";
        f.section = "3";
        f.phone_number = "0";
        f.guid = QStringLiteral("گوید-100%");
        const ServerRequest report = ServerContract::usageReportRequest(f);
        QCOMPARE(post(report).body, QByteArray("ok"));
        // The third argument is the number that ends up in the query, so the logged query can be
        // compared exactly, as "Rnd=42.25".
        const ServerRequest version = ServerContract::versionRequest("n", "v", 42.25);
        post(version);

        const QJsonArray log = requestLog();
        QCOMPARE(log.size(), 2);
        const QJsonObject first = log.at(0).toObject();
        QCOMPARE(first.value("path").toString(), QString("/util/user_managment/user_advance_report.php"));
        const QJsonArray fields = first.value("fields").toArray();
        QCOMPARE(fields.size(), report.fields.size());
        // The log keeps each field as a pair of name and value in the order sent, so order is
        // compared along with content.
        for (int i = 0; i < fields.size(); ++i) {
            QCOMPARE(fields.at(i).toArray().at(0).toString(), report.fields.at(i).first);
            QCOMPARE(fields.at(i).toArray().at(1).toString(), report.fields.at(i).second);
        }
        QCOMPARE(log.at(1).toObject().value("query").toString(), QString("Rnd=42.25"));

        // The report is kept in the state folder.
        QFile stored(stateDir() + "/reports.jsonl");
        QVERIFY(stored.open(QIODevice::ReadOnly));
        // The file has one JSON object per line and the newest report is the last. Without
        // trimmed() the final newline would make split() return an empty last element.
        const QList<QByteArray> lines = stored.readAll().trimmed().split('\n');
        const QJsonObject last = QJsonDocument::fromJson(lines.last()).object();
        QCOMPARE(last.value("device_serial").toString(), f.device_serial);
        QCOMPARE(last.value("guid").toString(), f.guid);
        QCOMPARE(last.value("section").toString(), QString("3"));
    }

    void registration()
    {
        const QString phone = "09123456789";
        // A malformed number gets a Persian sentence, not a number.
        for (const QString &bad : {QString("0912345678"), QString("19123456789"), QString("0812345678a")}) {
            const QByteArray reply = post(ServerContract::registerStep1Request(bad, "DESKTOP_SERIAL")).body;
            QVERIFY2(!reply.isEmpty() && !ServerContract::decodeLocation(reply, nullptr), reply.constData());
            // Starts as true, so the check below passes only if decodeLocation() itself cleared
            // it.
            bool isNumber = true;
            ServerContract::decodeLocation(reply, &isNumber);
            QVERIFY(!isNumber);
            QVERIFY(QString::fromUtf8(reply).contains(QChar(0x0634)));   // Persian letter sheen
        }
        // A code for a number that never got one is refused.
        QCOMPARE(post(ServerContract::registerStep2Request(phone, "DESKTOP_SERIAL", "1234")).body, QByteArray("1"));

        QCOMPARE(post(ServerContract::registerStep1Request(phone, "DESKTOP_SERIAL")).body, QByteArray("0"));
        // In step 2 the reply "0" means accepted and "1" refused. The wrong code doesn't use up
        // the right one: 1234 is still accepted on the next line.
        QCOMPARE(post(ServerContract::registerStep2Request(phone, "DESKTOP_SERIAL", "9999")).body, QByteArray("1"));
        QCOMPARE(post(ServerContract::registerStep2Request(phone, "DESKTOP_SERIAL", "1234")).body, QByteArray("0"));
        // The code is used up.
        QCOMPARE(post(ServerContract::registerStep2Request(phone, "DESKTOP_SERIAL", "1234")).body, QByteArray("1"));

        QFile registered(stateDir() + "/registered.json");
        QVERIFY(registered.open(QIODevice::ReadOnly));
        // The registered numbers are the keys of the stored object.
        QVERIFY(QJsonDocument::fromJson(registered.readAll()).object().contains(phone));
    }

    void controlScriptsReplies()
    {
        // The blanks and the newline have to come back unchanged, which shows that the server
        // sends a scripted reply byte for byte.
        control({{"script", "settings"}, {"reply", " 0 \n"}});
        QCOMPARE(post(ServerContract::settingsRequest()).body, QByteArray(" 0 \n"));
        QCOMPARE(post(ServerContract::settingsRequest()).body, QByteArray(" 0 \n"));   // until reset

        // The address is encoded here because it is a value inside the reply. formBody() encodes
        // the whole reply once more, so "%3A" travels as "%253A"; the server undoes one layer and
        // decodeUrlPairs() the other.
        control({{"script", "version"},
                 {"reply", "LastVersion=2.0&AttackURL=http%3A%2F%2F127.0.0.1%2Fapp&force_download=true"}});
        const auto pairs = ServerContract::decodeUrlPairs(post(ServerContract::versionRequest("n", "v")).body);
        QVERIFY(pairs);
        QCOMPARE(pairs->value("AttackURL"), QString("http://127.0.0.1/app"));
        QCOMPARE(pairs->value("force_download"), QString("true"));

        control({{"script", "register"}, {"reply", QStringLiteral("سرور در حال به‌روزرسانی است")}});
        QCOMPARE(QString::fromUtf8(post(ServerContract::registerStep1Request("09123456789", "x")).body),
                 QStringLiteral("سرور در حال به‌روزرسانی است"));

        control({{"script", "location"}, {"status", "500"}});
        const HttpResult failed = post(ServerContract::locationRequest());
        QCOMPARE(failed.status, 500);
        QVERIFY(failed.error != QNetworkReply::NoError);

        // The server drops the connection without answering, so there is an error but no HTTP
        // status.
        control({{"script", "report"}, {"close", "1"}});
        const HttpResult closed = post(ServerContract::usageReportRequest({}));
        QVERIFY(closed.error != QNetworkReply::NoError);
        QCOMPARE(closed.status, 0);

        control({{"script", "settings"}, {"delay_ms", "400"}});
        const HttpResult slow = post(ServerContract::settingsRequest());
        // Twenty milliseconds below the delay asked for, to allow for timer inaccuracy.
        QVERIFY2(slow.elapsedMs >= 380, qPrintable(QString::number(slow.elapsedMs)));
        QCOMPARE(slow.body, QByteArray("1"));   // a delay alone keeps the default reply

        // Sent with post() and not control(), as control() insists on the reply "ok" while an
        // unknown script name must give 400.
        QCOMPARE(post(userUrl("/__control"), {{"script", "nosuch"}}).status, 400);

        post(userUrl("/__reset"), {});
        QCOMPARE(post(ServerContract::locationRequest()).body, QByteArray("0"));
        // Just the location request made after the reset is counted; everything before it was
        // cleared.
        QCOMPARE(requestLog().size(), 1);
    }

    void unknownPaths()
    {
        QCOMPARE(post(userUrl("/util/user_managment/nosuch.php"), {}).status, 404);
        QCOMPARE(get(userUrl("/")).status, 404);
        // The scripts answer POST only, so a GET on a path that does exist gives 405 and not 404.
        QCOMPARE(get(onUserServer(ServerContract::settingsRequest().url)).status, 405);
        // Refused requests leave no entry, so the log lists only what reached a script.
        QVERIFY(requestLog().isEmpty());
    }
};

// Network and processes need an event loop but no windows, so the test runs without a display.
QTEST_GUILESS_MAIN(TestDevServers)
#include "tst_devservers.moc"
