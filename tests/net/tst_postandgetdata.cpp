// The form-POST helper against real servers on 127.0.0.1: PHP's built-in server decodes the
// forms with PHP's own parser and gives the bad replies; the development user-management server
// (Python's parser) shows every field it received, in order.

#include "platform/LoaderRegistry.h"
#include "platform/NativeServices.h"
#include "platform/Platform.h"
#include "platform/StandIns.h"
#include "support/TestEnv.h"
#include "utility/extension/ExtensionProcessManager.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"
#include "utility/usefulfunction/network/DataLoader.h"
#include "utility/usefulfunction/network/PostAndGetData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <signal.h>
#include <unistd.h>

namespace {

// PHP's built-in server with a few workers (so slow and fast answers overlap), in its own
// process group: the workers outlive a stopped master otherwise.
class PhpServer
{
public:
    // Starts the server and blocks until it has announced its port. If it fails to start, exits
    // early or stays silent for 10 s, m_port remains 0 and ok() is false.
    PhpServer()
    {
        // Puts both output streams into one, so readAll() finds the start message whichever stream
        // PHP uses.
        m_proc.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PHP_CLI_SERVER_WORKERS", "4");
        m_proc.setProcessEnvironment(env);
        // Runs in the child before PHP starts and makes it leader of a new group, whose id is then
        // its own pid. The destructor relies on that to reach the workers.
        m_proc.setChildProcessModifier([] { ::setpgid(0, 0); });
        // Port 0 lets the system choose a free port, so parallel runs do not collide; the real
        // number is known only from the output.
        m_proc.start("php", {"-S", "127.0.0.1:0", testenv::sourceDir() + "/tests/net/form_echo.php"});
        if (!m_proc.waitForStarted(5000))
            return;
        static const QRegularExpression started(R"(\(http://127\.0\.0\.1:(\d+)\) started)");
        QByteArray out;
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() && m_proc.state() == QProcess::Running) {
            m_proc.waitForReadyRead(100);
            // Collected over several reads, because the message may arrive in pieces.
            out += m_proc.readAll();
            const auto m = started.match(QString::fromUtf8(out));
            if (m.hasMatch()) {
                m_port = m.captured(1).toInt();
                return;
            }
        }
    }
    ~PhpServer()
    {
        const qint64 pid = m_proc.processId();
        // A negative pid signals the whole group. The check above matters: processId() is 0 when
        // nothing runs, and kill() with 0 would signal the test's own group.
        if (pid > 0)
            ::kill(-pid_t(pid), SIGTERM);
        m_proc.waitForFinished(3000);
    }
    bool ok() const { return m_port > 0; }
    // The argument must begin with "/". It is filled in last, so percent signs in it are not taken
    // for placeholders.
    QUrl url(const QString &pathAndQuery) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(pathAndQuery));
    }

private:
    QProcess m_proc;
    int m_port = 0;
};

// What the callbacks of one request saw.
struct Outcome
{
    int completes = 0;
    int errors = 0;
    QString readInCallback;   // the reply text read by name inside the callback
    QVariantMap errorData;
    QObject *target = nullptr;
};

} // namespace

// Most tests send through post(), which counts callbacks in an Outcome, and then run the event
// loop until the count is right. The PHP server is asked when its decoding, delays or bad replies
// matter. The user server is asked when the exact fields or the number of requests received
// matter; its list is emptied before each test. Replies are looked up by request name, so tests
// use names of their own to stay apart.
class TestPostAndGetData : public QObject
{
    Q_OBJECT
    std::unique_ptr<PhpServer> m_php;
    std::unique_ptr<testenv::DevServer> m_users;

    // Passes on the result of PleasePostData, which is false when nothing was sent. The callbacks
    // keep the raw Outcome pointer, so the Outcome must live until the request has finished or
    // been dropped. The reply is read by name inside the callback, the moment at which it has to
    // be this request's own, even if the name has been reused.
    bool post(const QUrl &url, const QVariantMap &vars, Outcome *o, const QString &name,
              bool disableVars = false, QObject *context = nullptr)
    {
        return PostAndGetData::PleasePostData(
            url, vars,
            [o, name](stage::Event &e) {
                ++o->completes;
                o->target = e.target;
                o->readInCallback = PostAndGetData::replyText(name);
            },
            [o, name](stage::Event &e) {
                ++o->errors;
                o->target = e.target;
                o->errorData = e.data;
                o->readInCallback = PostAndGetData::replyText(name);
            },
            name, disableVars, QStringLiteral("text"), context);
    }

    // Text that is not a JSON object gives an empty object, so later checks see empty values and
    // fail normally.
    static QJsonObject json(const QString &text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }

    // The path is resolved against the server's base address, so it is given without a leading
    // slash.
    QUrl usersUrl(const QString &path) const { return m_users->base().resolved(QUrl(path)); }

    // Asks the server what it received, in order of arrival. The wait runs the event loop, so
    // callbacks of other open requests may run meanwhile. Tests compare exact counts, which relies
    // on these control requests not being listed.
    QJsonArray serverRequests()
    {
        QNetworkAccessManager nam;
        QNetworkReply *r = nam.get(QNetworkRequest(usersUrl("__requests")));
        QSignalSpy done(r, &QNetworkReply::finished);
        done.wait(5000);
        const QJsonArray list = QJsonDocument::fromJson(r->readAll()).array();
        // Deleted by hand before the manager, its parent, goes out of scope.
        delete r;
        return list;
    }

    void resetUsers()
    {
        QNetworkAccessManager nam;
        QNetworkRequest req(usersUrl("__reset"));
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        QNetworkReply *r = nam.post(req, QByteArray());
        QSignalSpy done(r, &QNetworkReply::finished);
        done.wait(5000);
        delete r;
    }

    // Fields come as name and value pairs because a JSON object would lose repeated names. An
    // index past the end gives an empty array.
    static QJsonArray fieldsOf(const QJsonArray &requests, int i)
    {
        return requests.at(i).toObject().value("fields").toArray();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A failure here makes Qt Test skip all the test functions, so they can use both servers
        // without checking.
        m_php = std::make_unique<PhpServer>();
        QVERIFY2(m_php->ok(), "php -S did not start");
        m_users = std::make_unique<testenv::DevServer>(testenv::DevServer::User);
        QVERIFY(m_users->ok());
    }

    void cleanupTestCase()
    {
        m_php.reset();
        m_users.reset();
    }

    void init()
    {
        // The timeout is shared by all requests and one test lowers it to 400 ms, so it is set
        // again each time.
        PostAndGetData::setTimeoutMs(15000);
        resetUsers();
    }

    void valuesDecodedByPhp_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("plain") << QVariant("abc") << "abc";
        // A bare "+" means a space in a form, so unless it is escaped PHP would read "1 1=2".
        QTest::newRow("plus") << QVariant("1+1=2") << "1+1=2";
        QTest::newRow("ampersand and equals") << QVariant("a&b=c&d") << "a&b=c&d";
        QTest::newRow("percent and hash") << QVariant("100%#x") << "100%#x";
        QTest::newRow("spaces") << QVariant("two words ") << "two words ";
        QTest::newRow("persian") << QVariant("سلام، کلاس ۳ + ۲") << "سلام، کلاس ۳ + ۲";
        QTest::newRow("empty text") << QVariant("") << "";
        QTest::newRow("whole number") << QVariant(3) << "3";
        QTest::newRow("real number") << QVariant(2.5) << "2.5";
        // Large numbers go out as plain digits, not in exponent form such as 1e+21.
        QTest::newRow("large real") << QVariant(1e21) << "1000000000000000000000";
        // Booleans travel as words, unlike PHP's own conversion to "1" and an empty string.
        QTest::newRow("true") << QVariant(true) << "true";
        QTest::newRow("false") << QVariant(false) << "false";
    }
    // Sends each value to PHP and compares what its parser made of it. The query already in the
    // address must arrive as it was and stay apart from the posted fields.
    void valuesDecodedByPhp()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, decoded);
        Outcome o;
        QVERIFY(post(m_php->url("/echo?already=1"), {{"v", value}, {"config", "show_body_protect"}}, &o, "_echo"));
        QCOMPARE(o.completes, 0); // nothing runs inside the call
        QTRY_COMPARE(o.completes, 1);
        QCOMPARE(o.errors, 0);
        const QJsonObject reply = json(o.readInCallback);
        QCOMPARE(reply.value("method").toString(), "POST");
        QCOMPARE(reply.value("content_type").toString(), "application/x-www-form-urlencoded");
        QCOMPARE(reply.value("query").toString(), "already=1"); // the address is used unchanged
        QCOMPARE(reply.value("post").toObject().value("v").toString(), decoded);
        QCOMPARE(reply.value("post").toObject().value("config").toString(), "show_body_protect");
        // The event's target is the very loader registered under the name.
        QCOMPARE(o.target, PostAndGetData::loader("_echo"));
    }

    // A list goes out as one field per item under the same name. PHP keeps only the last of such
    // repeats, so this needs the server that reports every pair.
    void namesListsAndEmptyBodyDecodedByPython()
    {
        Outcome a, b;
        QVERIFY(post(usersUrl("util/class.shared/check_location.php"),
                     {{"grade", QVariantList{"1", 2, "+"}}, {"نام+&=", "x y"}}, &a, "_form"));
        // Waits before the second post, so that entry 0 in the server's list is the form and entry
        // 1 the empty one.
        QTRY_COMPARE(a.completes, 1);
        QVERIFY(post(usersUrl("util/class.shared/check_location.php"), {}, &b, "_location2"));
        QTRY_COMPARE(b.completes, 1);
        QCOMPARE(b.readInCallback, "0");

        const QJsonArray requests = serverRequests();
        QCOMPARE(requests.size(), 2);
        const QJsonArray f = fieldsOf(requests, 0);
        QList<QPair<QString, QString>> got;
        for (const auto &pair : f)
            got.append({pair.toArray().at(0).toString(), pair.toArray().at(1).toString()});
        std::sort(got.begin(), got.end(), [](auto &l, auto &r) { return l.first < r.first; }); // field order is free
        QCOMPARE(got, (QList<QPair<QString, QString>>{{"grade", "1"}, {"grade", "2"}, {"grade", "+"}, {"نام+&=", "x y"}}));
        QCOMPARE(requests.at(1).toObject().value("method").toString(), "POST");
        // An empty map still makes a POST, just with an empty body.
        QCOMPARE(requests.at(1).toObject().value("raw_body").toString(), "");
        QCOMPARE(fieldsOf(requests, 1).size(), 0);
    }

    // Same address, fields and name, both still open: neither may be merged with the other or
    // answered from a cache.
    void twoIdenticalRequestsBothReachTheServer()
    {
        Outcome a, b;
        const QUrl url = usersUrl("util/class.shared/check_location.php");
        QVERIFY(post(url, {{"k", "v"}}, &a, "_same"));
        QVERIFY(post(url, {{"k", "v"}}, &b, "_same"));
        QTRY_COMPARE(a.completes + b.completes, 2);
        // The sum above would also accept two callbacks for one request and none for the other,
        // hence the separate checks.
        QCOMPARE(a.completes, 1);
        QCOMPARE(b.completes, 1);
        QCOMPARE(serverRequests().size(), 2);
    }

    void reusedNameReadsOwnReply_data()
    {
        QTest::addColumn<int>("firstDelay");
        QTest::addColumn<int>("secondDelay");
        QTest::addColumn<bool>("sequential");
        QTest::newRow("one after the other") << 0 << 0 << true;
        // The first reply comes in about 700 ms after the second, and must neither read the
        // second's text nor take the name back.
        QTest::newRow("overlapping, first answers last") << 700 << 0 << false;
        QTest::newRow("overlapping, first answers first") << 0 << 500 << false;
    }
    // While a callback runs, the name must give that request's own reply; once both are done, it
    // gives the reply of the request made last, not of the one that finished last.
    void reusedNameReadsOwnReply()
    {
        QFETCH(int, firstDelay);
        QFETCH(int, secondDelay);
        QFETCH(bool, sequential);
        Outcome first, second;
        QVERIFY(post(m_php->url(QString("/tag?tag=first&delay_ms=%1").arg(firstDelay)), {}, &first, "_reused"));
        if (sequential)
            QTRY_COMPARE(first.completes, 1);
        QVERIFY(post(m_php->url(QString("/tag?tag=second&delay_ms=%1").arg(secondDelay)), {}, &second, "_reused"));
        QTRY_COMPARE(first.completes + second.completes, 2);
        QCOMPARE(first.readInCallback, "first");
        QCOMPARE(second.readInCallback, "second");
        QVERIFY(first.target != second.target);
        // Afterwards the name holds the newest request's reply.
        QCOMPARE(PostAndGetData::replyText("_reused"), "second");
    }

    // Covers bad statuses, an oversized reply, a timeout, a dead port and addresses the helper
    // does not accept. Plain http works for the loopback servers here but is an error for any
    // other host.
    void failuresCallOnlyTheErrorCallback_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("timeoutMs");
        QTest::newRow("status 500") << "/status?code=500" << 15000;
        QTest::newRow("status 404") << "/status?code=404" << 15000;
        QTest::newRow("reply of 10 MB") << "/big" << 15000;
        QTest::newRow("no reply within the timeout") << "/tag?tag=late&delay_ms=2500" << 400;
        QTest::newRow("connection refused") << "http://127.0.0.1:1/x" << 15000;
        QTest::newRow("plain http off loopback") << "http://example.com/x" << 15000;
        QTest::newRow("not http") << "file:///etc/passwd" << 15000;
    }
    // post() returns true even for the unusable addresses: the failure is reported through the
    // error callback, not the return value.
    void failuresCallOnlyTheErrorCallback()
    {
        QFETCH(QString, where);
        QFETCH(int, timeoutMs);
        // An earlier good reply under the same name must not pass for the failed one's.
        Outcome good;
        QVERIFY(post(m_php->url("/tag?tag=old"), {}, &good, "_fails"));
        QTRY_COMPARE(good.completes, 1);

        // Lowered only now, so the good request above had the full time.
        PostAndGetData::setTimeoutMs(timeoutMs);
        // Rows beginning with "/" go to the PHP server; the others are complete addresses.
        const QUrl url = where.startsWith('/') ? m_php->url(where) : QUrl(where);
        Outcome o;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(post(url, {{"a", "1"}}, &o, "_fails"));
        QTRY_COMPARE_WITH_TIMEOUT(o.errors, 1, 10000);
        // The slow row answers after 2500 ms, so ending within 2000 ms can only be the work of the
        // 400 ms timeout.
        if (timeoutMs < 15000)
            QVERIFY2(clock.elapsed() < 2000, "the timeout did not end the request");
        // Leaves time for a second error or a late completion, which the next two checks would
        // catch.
        QTest::qWait(200);
        QCOMPARE(o.errors, 1);
        QCOMPARE(o.completes, 0);
        QVERIFY(!o.errorData.value("error").toString().isEmpty());
        QCOMPARE(o.readInCallback, QString());
        QCOMPARE(PostAndGetData::replyText("_fails"), QString());
        // The failed loader stays registered, so callers can still ask for its state, but its text
        // reads as empty.
        QVERIFY(PostAndGetData::loader("_fails") && !PostAndGetData::loader("_fails")->isOk());
    }

    // A page of HTML counts as a completed request; the helper does not judge the content, so
    // callers have to.
    void htmlReplyIsHandedOverAsText()
    {
        Outcome o;
        QVERIFY(post(m_php->url("/html"), {{"config", "show_body_protect"}}, &o, "_html"));
        QTRY_COMPARE(o.completes, 1);
        QVERIFY(o.readInCallback.contains("<h1>خطای سرور</h1>"));
    }

    void nullValueSendsNothing_data()
    {
        QTest::addColumn<QVariantMap>("vars");
        QTest::newRow("null field") << QVariantMap{{"a", "1"}, {"phone", QVariant()}};
        QTest::newRow("nullptr field") << QVariantMap{{"phone", QVariant::fromValue(nullptr)}};
        // One null anywhere stops the whole request, not just its own item.
        QTest::newRow("null in a list") << QVariantMap{{"grade", QVariantList{"1", QVariant()}}};
        // A form has no way to express a nested object, so this is refused like a null.
        QTest::newRow("nested object") << QVariantMap{{"o", QVariantMap{{"x", 1}}}};
    }
    void nullValueSendsNothing()
    {
        QFETCH(QVariantMap, vars);
        Outcome o;
        // Must be set before the call. It also makes the test fail if the warning does not appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("PleasePostData: nothing sent"));
        QVERIFY(!post(usersUrl("util/class.shared/check_location.php"), vars, &o, "_null"));
        // There is no event to wait for, so a fixed time is given for anything sent by mistake to
        // arrive.
        QTest::qWait(300);
        QCOMPARE(o.completes + o.errors, 0);
        QCOMPARE(serverRequests().size(), 0);
        QVERIFY(!PostAndGetData::loader("_null"));
    }

    // With variables disabled the map is not looked at, so the null in "b", which would stop a
    // POST, does no harm.
    void disabledVarsGivePlainGet()
    {
        Outcome o;
        QVERIFY(post(m_php->url("/echo"), {{"a", "1"}, {"b", QVariant()}}, &o, "_get", true));
        QTRY_COMPARE(o.completes, 1);
        const QJsonObject reply = json(o.readInCallback);
        QCOMPARE(reply.value("method").toString(), "GET");
        QCOMPARE(reply.value("raw").toString(), "");
        QVERIFY(reply.value("post").toArray().isEmpty());
    }

    // Ties a request to an object's life: when the context dies, neither callback may run and the
    // loader leaves the name.
    void contextDeathDropsTheCallbacks()
    {
        Outcome o;
        auto *context = new QObject;
        QVERIFY(post(m_php->url("/tag?tag=x&delay_ms=300"), {}, &o, "_ctx", false, context));
        // The same reply asked for just after, by a request that lives: once it is in, the
        // dropped one would have been in too.
        Outcome later;
        QVERIFY(post(m_php->url("/tag?tag=y&delay_ms=300"), {}, &later, "_ctx_later"));
        // Both replies are held back for 300 ms, so the context dies while its request is still
        // open.
        delete context;
        QTRY_COMPARE(later.completes, 1);
        QCOMPARE(o.completes + o.errors, 0);
        QVERIFY(!PostAndGetData::loader("_ctx"));
    }

    // Two requests share the name, and the older one must go as well as the newest that the name
    // currently gives.
    void releaseDropsEveryRequestOfTheName()
    {
        Outcome a, b;
        QVERIFY(post(m_php->url("/tag?tag=a&delay_ms=200"), {}, &a, "_rel"));
        QVERIFY(post(m_php->url("/tag?tag=b"), {}, &b, "_rel"));
        Outcome later;   // as in contextDeathDropsTheCallbacks
        QVERIFY(post(m_php->url("/tag?tag=c&delay_ms=200"), {}, &later, "_rel_later"));
        // No event loop has run since the posts, so even the undelayed "b" cannot have called back
        // yet.
        PostAndGetData::release("_rel");
        QTRY_COMPARE(later.completes, 1);
        QCOMPARE(a.completes + a.errors + b.completes + b.errors, 0);
        QVERIFY(!PostAndGetData::loader("_rel"));
    }

    void callbackMayReuseItsName()
    {
        // A completion that posts again under its own name (a retry): the new request owns it.
        Outcome second;
        int firstCompletes = 0;
        QString firstRead;
        // Called directly because the completion has to post again, which post() has no place for.
        // The error callback is left empty.
        PostAndGetData::PleasePostData(
            m_php->url("/tag?tag=one"), {},
            [&](stage::Event &) {
                ++firstCompletes;
                // Read before posting again, since from then on the name belongs to the new
                // request.
                firstRead = PostAndGetData::replyText("_again");
                post(m_php->url("/tag?tag=two"), {}, &second, "_again");
            },
            {}, "_again");
        QTRY_COMPARE(second.completes, 1);
        // Still one: the retry must not run the first completion a second time.
        QCOMPARE(firstCompletes, 1);
        QCOMPARE(firstRead, "one");
        QCOMPARE(second.readInCallback, "two");
        QCOMPARE(PostAndGetData::replyText("_again"), "two");
    }

    // Follows a planted crash report through ExtensionProcessManager to PHP, whose echo shows the
    // fields as a server would get them.
    void crashReportIsPostedUnderItsLoaderName()
    {
        testenv::FreshHome home;
        // The profile decides the "os_name" checked below.
        platform::Services::setProfileForTest(platform::Profile::Android);
        platform::Services::installAllStandIns();
        auto *cap = platform::Services::as<platform::StandInCrashCapture>(platform::Services::crashCapture());
        QVERIFY(cap);
        cap->plantReport({"TypeError", "x + y", "at گام ۲ & more"});
        QVERIFY(ExtensionProcessManager::manageException(m_php->url("/echo").toString(), "09120000000"));
        // The caller gets no callback here, so the loader is polled by name until it has finished.
        QTRY_VERIFY(PostAndGetData::loader("_exception") && PostAndGetData::loader("_exception")->isFinished());
        const QJsonObject post = json(PostAndGetData::replyText("_exception")).value("post").toObject();
        QCOMPARE(post.value("err_name").toString(), "TypeError");
        QCOMPARE(post.value("err_reason").toString(), "x + y");
        // The Persian digit and the "&" show that report text is escaped like any other value.
        QCOMPARE(post.value("err_report").toString(), "at گام ۲ & more");
        QCOMPARE(post.value("user_phone").toString(), "09120000000");
        QCOMPARE(post.value("os_name").toString(), "Android");
        platform::Services::resetProfileForTest();
        platform::Services::installStandIns();
    }
};

// Supplies the application object and event loop that the network classes need to deliver replies.
QTEST_MAIN(TestPostAndGetData)
#include "tst_postandgetdata.moc"
