/*
 * Runs requests and downloads on one shared network manager and calls each transfer's Done at most
 * once. The factories at the end choose sink, rules and pace, then call begin(), which checks the
 * address, opens the sink, sends the request and connects the signals. onReadyRead() passes
 * accepted chunks to the content check and the sink; onFinished() judges the whole and commits.
 * Success, failure and cancel() meet in stop(), which lets only the first through. A target file
 * changes only at the sink's commit.
 */
#include "platform/Http.h"

#include "platform/Deliver.h"
#include "platform/FileUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

namespace platform {

namespace {

// Keeps no cookies: every request stands alone.
class NoCookies : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
};

QNetworkRequest makeRequest(const QUrl &url)
{
    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // Each redirect target must pass isAllowedUrl() too.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    req.setRawHeader("Cache-Control", "no-cache");
    req.setRawHeader("Pragma", "no-cache");
    // An uncompressed body lets the length be checked against Content-Length.
    req.setRawHeader("Accept-Encoding", "identity");
    return req;
}

void checkRedirects(QNetworkReply *reply)
{
    // Under this policy the reply waits for redirectAllowed() before it follows a redirect.
    // resolved() completes a relative target against the current address and leaves an absolute
    // one as it is. A refused target aborts the reply, which then ends through finished() with an
    // error.
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl &target) {
        if (isAllowedUrl(reply->url().resolved(target)))
            Q_EMIT reply->redirectAllowed();
        else
            reply->abort();
    });
}

int statusOf(QNetworkReply *reply)
{
    // Gives 0 when no HTTP status arrived, as after a failed connection.
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

qint64 contentLengthOf(QNetworkReply *reply)
{
    const QVariant v = reply->header(QNetworkRequest::ContentLengthHeader);
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    // -1 covers a missing, unreadable or negative length, which leaves 0 as a real announced
    // length.
    return (v.isValid() && ok && n >= 0) ? n : -1;
}

bool isChunked(QNetworkReply *reply)
{
    return reply->rawHeader("Transfer-Encoding").toLower().contains("chunked");
}

// Common end-of-reply check: the error text, or empty when the reply is a success.
QString replyProblem(QNetworkReply *reply, qint64 received, bool onlyOk, int *status)
{
    *status = statusOf(reply);
    // Tested before error(), which Qt also sets for these replies, so that the text carries the
    // plain status number.
    if (*status >= 400)
        return QStringLiteral("HTTP status %1").arg(*status);
    if (reply->error() != QNetworkReply::NoError)
        return reply->errorString().isEmpty() ? QStringLiteral("network error") : reply->errorString();
    // A 204, a 304, a part of the file, an unfollowed redirect or a redirect loop ends without an
    // error, and holds no file.
    if (onlyOk && *status == 206)
        return QStringLiteral("HTTP status 206: a part of the file came where the whole was asked for");
    if (onlyOk && *status != 200)
        return QStringLiteral("HTTP status %1 carries no file").arg(*status);
    const qint64 expected = contentLengthOf(reply);
    // An unknown length (-1) skips this test. With 1000 bytes announced, 900 received is a
    // failure.
    if (expected >= 0 && received < expected)
        return QStringLiteral("body shorter than announced (%1 of %2 bytes)").arg(received).arg(expected);
    return {};
}

} // namespace

QNetworkAccessManager &network()
{
    // The application object owns the manager. When it deletes the manager the QPointer turns
    // null, so a later application object gets a new one, not a dangling pointer.
    static QPointer<QNetworkAccessManager> nam;
    if (!nam) {
        Q_ASSERT_X(QCoreApplication::instance(), "platform::network", "create the application object first");
        nam = new QNetworkAccessManager(QCoreApplication::instance());
        nam->setCookieJar(new NoCookies(nam));
        nam->setCache(nullptr);
        nam->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    }
    return *nam;
}

// Names and values are escaped apart from the separators, so a "&" or "=" inside them cannot split
// a field. The pairs (a, "1 2") and (b, "x&y") give a=1%202&b=x%26y.
QByteArray encodeForm(const FormFields &fields)
{
    QByteArray out;
    for (const auto &f : fields) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(f.first);
        out += '=';
        out += QUrl::toPercentEncoding(f.second);
    }
    return out;
}

// Accepts https to any host, but plain http only to this machine: the name localhost or a numeric
// loopback address. No name is looked up, so another host name that happens to point at loopback
// is refused over http.
bool isAllowedUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host().toLower();
    if (host == QLatin1String("localhost"))
        return true;
    QHostAddress addr;
    if (!addr.setAddress(host))
        return false;
    return addr.isLoopback();
}

// ---- body sinks ------------------------------------------------------------------------------

namespace detail {

// Where a reply's content goes. Each call returns an error text, empty when all is well.
class BodySink
{
public:
    virtual ~BodySink() = default;
    virtual QString open() { return {}; }
    virtual QString append(const QByteArray &chunk) = 0;
    // The whole body arrived: hand it over (memory) or make it the target (file).
    virtual QString commit(QByteArray *body) = 0;
    // fail() may put this in the result; a sink that keeps nothing in memory leaves it empty.
    virtual QByteArray held() const { return {}; }
    // Bounded buffering in the network thread keeps memory flat whatever a file's size; 0: none.
    virtual qint64 readBufferSize() const { return 0; }
};

} // namespace detail

namespace {

class MemorySink : public detail::BodySink
{
public:
    explicit MemorySink(qint64 maxBytes) : m_maxBytes(maxBytes) {}
    QString append(const QByteArray &chunk) override
    {
        m_body += chunk;
        // Tested after the chunk is added, so the body can pass the limit by part of a chunk: with
        // a limit of 10, chunks of 8 and 4 bytes make 12 and then the error. A negative limit
        // means none.
        if (m_maxBytes >= 0 && m_body.size() > m_maxBytes)
            return QStringLiteral("reply larger than %1 bytes").arg(m_maxBytes);
        return {};
    }
    QString commit(QByteArray *body) override
    {
        *body = std::move(m_body);
        // A moved-from QByteArray has no promised content, so it is brought back to a known empty
        // state.
        m_body.clear();
        return {};
    }
    QByteArray held() const override { return m_body; }

private:
    qint64 m_maxBytes;
    QByteArray m_body;
};

// An uncommitted QSaveFile removes its temporary file when deleted: the target stays as it was.
class FileSink : public detail::BodySink
{
public:
    explicit FileSink(const QString &path) : m_file(path) {}
    QString open() override
    {
        // The folder must exist first because QSaveFile creates its temporary file beside the
        // target.
        if (!QDir().mkpath(QFileInfo(m_file.fileName()).absolutePath()) || !m_file.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot write %1: %2").arg(m_file.fileName(), m_file.errorString());
        return {};
    }
    QString append(const QByteArray &chunk) override
    {
        if (m_file.write(chunk) != chunk.size())
            return QStringLiteral("disk write error: %1").arg(m_file.errorString());
        return {};
    }
    QString commit(QByteArray *) override
    {
        QString error;
        if (!commitSaveFile(m_file, &error))
            return QStringLiteral("cannot save %1: %2").arg(m_file.fileName(), error);
        return {};
    }
    // One MiB. Once that much waits unread Qt stops taking data from the socket until the sink
    // catches up.
    qint64 readBufferSize() const override { return 1 << 20; }

private:
    QSaveFile m_file;
};

} // namespace

// ---- the transfer ----------------------------------------------------------------------------

HttpTransfer::HttpTransfer(const QUrl &url, QObject *owner, Rules rules, std::unique_ptr<detail::BodySink> sink,
                           Progress progress, Done done, int timeoutMs)
    : QObject(owner), m_url(url), m_rules(rules), m_sink(std::move(sink)), m_progress(std::move(progress)),
      m_done(std::move(done)), m_timeoutMs(timeoutMs)
{
}

// Done is not called on this path. An uncommitted file is discarded when the sink goes with the
// other members.
HttpTransfer::~HttpTransfer() { dropReply(); }

void HttpTransfer::begin(const QByteArray *postBody)
{
    QString why;
    if (!isAllowedUrl(m_url))
        why = QStringLiteral("address refused: %1").arg(m_url.toDisplayString());
    else
        why = m_sink->open();
    if (!why.isEmpty()) {
        // Reported from the event loop, so the caller already holds the returned pointer when done
        // runs. If the transfer is deleted first, the report is dropped.
        detail::deliverLater(this, [this, why] { fail(why); });
        return;
    }
    QNetworkRequest req = makeRequest(m_url);
    if (postBody) {
        req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        m_reply = network().post(req, *postBody);
    } else {
        m_reply = network().get(req);
    }
    if (const qint64 limit = m_sink->readBufferSize())
        m_reply->setReadBufferSize(limit);
    checkRedirects(m_reply);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpTransfer::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &HttpTransfer::onFinished);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    // With stallTimer the clock restarts whenever data arrives and so limits silence; without it
    // the clock runs once from here and limits the whole transfer.
    const QString timeoutText = m_rules.stallTimer ? QStringLiteral("download stalled") : QStringLiteral("timeout");
    connect(m_timer, &QTimer::timeout, this, [this, timeoutText] { fail(timeoutText); });
    m_timer->start(m_timeoutMs);
    if (m_rules.wholeFile)
        m_check = std::make_unique<ContentCheck>(m_rules.kind);
    if (m_paceWindowMs > 0 && m_paceMinBytes > 0) {
        m_paceTimer = new QTimer(this);
        connect(m_paceTimer, &QTimer::timeout, this, &HttpTransfer::checkPace);
        m_paceTimer->start(m_paceWindowMs);
    }
}

// Must come before begin(), which builds the pace timer from these values. Zero or less in either
// one leaves the pace unchecked.
void HttpTransfer::setPace(int windowMs, qint64 minBytes)
{
    m_paceWindowMs = windowMs;
    m_paceMinBytes = minBytes;
}

// A drip that never stalls would otherwise hold a download for hours.
void HttpTransfer::checkPace()
{
    // Counts only what came since the last tick. With 50000 needed and the mark at 80000, a total
    // of 120000 gives 40000 and fails, while 130000 gives exactly 50000 and passes.
    const qint64 got = m_received - m_paceMark;
    m_paceMark = m_received;
    if (got < m_paceMinBytes)
        fail(QStringLiteral("download too slow: %1 bytes in %2 s, less than the %3 needed")
                 .arg(got)
                 .arg(m_paceWindowMs / 1000.0)
                 .arg(m_paceMinBytes));
}

// What the headers alone rule out, once they are in.
QString HttpTransfer::headerProblem() const
{
    const QByteArray encoding = m_reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity")
        return QStringLiteral("content encoding \"%1\" was not asked for").arg(QString::fromLatin1(encoding));
    // Limited to status 200, so that for other replies replyProblem() can name the status instead
    // of a missing length.
    if (m_rules.wholeFile && statusOf(m_reply) == 200 && contentLengthOf(m_reply) < 0 && !isChunked(m_reply))
        return QStringLiteral("the reply has no length and no chunks: a cut body could not be told from a whole one");
    return {};
}

void HttpTransfer::onReadyRead()
{
    if (m_finished || !m_reply)
        return;
    if (m_rules.stallTimer)
        m_timer->start(m_timeoutMs);
    // Read even when the status makes the bytes useless: left in a bounded buffer, they would hold
    // back the rest of the reply and its finished().
    const QByteArray chunk = m_reply->readAll();
    const int status = statusOf(m_reply);
    if (chunk.isEmpty() || (m_rules.onlyOk && status != 200))
        return; // onFinished reports any other status
    if (!m_headersChecked) {
        // Stays false when no accepted chunk arrives; onFinished() then makes the header check
        // itself.
        m_headersChecked = true;
        if (const QString problem = headerProblem(); !problem.isEmpty()) {
            // fail() goes through stop(), which clears the reply and the sink, so the return after
            // it is needed.
            fail(problem, status);
            return;
        }
    }
    m_received += chunk.size();
    if (m_check)
        m_check->feed(chunk);
    const QString problem = m_sink->append(chunk);
    if (!problem.isEmpty()) {
        fail(problem, status);
        return;
    }
    if (m_progress) {
        QPointer<HttpTransfer> self(this);
        m_progress(m_received, contentLengthOf(m_reply));
        if (!self)
            return; // the callback deleted us
    }
}

void HttpTransfer::onFinished()
{
    if (m_finished || !m_reply)
        return;
    // Bytes may still be buffered when finished() comes. They take the normal path first, or the
    // length test below would count too few.
    if (m_reply->isOpen() && m_reply->bytesAvailable() > 0) {
        QPointer<HttpTransfer> self(this);
        onReadyRead();
        // Draining can fail the transfer, or run a progress callback that cancels or deletes it.
        if (!self || m_finished || !m_reply)
            return;
    }
    int status = 0;
    // The checks run in order and the first problem found is the one reported; the commit happens
    // only when none of them finds one.
    QString problem = replyProblem(m_reply, m_received, m_rules.onlyOk, &status);
    if (problem.isEmpty() && !m_headersChecked)
        problem = headerProblem();
    // The bytes themselves: an error page, an empty body or a body cut where the HTTP layer
    // could not see it (inside a chunk-size line) is not the file.
    if (problem.isEmpty() && m_check)
        problem = m_check->verdict();
    if (problem.isEmpty()) {
        HttpResult r;
        // The commit can still fail, for instance on a full disk. Its text then goes to fail()
        // below, although the status was good.
        problem = m_sink->commit(&r.body);
        if (problem.isEmpty()) {
            r.ok = true;
            r.status = status;
            finish(r);
            return;
        }
    }
    fail(problem, status);
}

void HttpTransfer::fail(const QString &error, int status)
{
    HttpResult r;
    r.ok = false;
    r.status = status;
    // Has to be read before finish(), because stop() destroys the sink.
    if (!m_rules.onlyOk && m_sink)
        r.body = m_sink->held(); // the error page, for whoever wants to read it
    r.error = error;
    finish(r);
}

void HttpTransfer::finish(const HttpResult &r)
{
    // Whoever ends the transfer second returns here, which keeps done from running twice.
    if (!stop())
        return;
    m_result = r;
    // Moved to a local so the function object survives if the callback deletes this transfer; no
    // member is touched after the call.
    Done done = std::move(m_done);
    m_done = nullptr;
    const HttpResult result = m_result; // the callback may delete this
    if (done)
        done(result);
}

void HttpTransfer::cancel()
{
    // After a normal end this changes nothing, so the earlier result stays. Otherwise done is
    // dropped uncalled and only m_result records the cancel.
    if (!stop())
        return;
    m_done = nullptr;
    m_result.error = QStringLiteral("cancelled");
}

// Ends the transfer once: no more timer, reply or body; false when it had ended already.
bool HttpTransfer::stop()
{
    if (m_finished)
        return false;
    // Set before the clean-up, so a signal raised by the steps below finds the transfer already
    // ended.
    m_finished = true;
    if (m_timer)
        m_timer->stop();
    if (m_paceTimer)
        m_paceTimer->stop();
    dropReply();
    m_sink.reset(); // committed, or dropped with its temporary file
    m_progress = nullptr;
    // Without an owner nobody else would delete it.
    if (!parent())
        deleteLater();
    return true;
}

void HttpTransfer::dropReply()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this); // abort() still emits finished()
    if (reply->isRunning())
        reply->abort();
    // Deleted later because this may be running inside one of the reply's own signals.
    reply->deleteLater();
}

// ---- the two faces ---------------------------------------------------------------------------

HttpRequest *HttpRequest::post(const QUrl &url, const FormFields &fields, QObject *owner, Done done,
                               int timeoutMs, qint64 maxBytes)
{
    // No progress callback is given, and onReadyRead() skips a null one. The reply is collected in
    // memory up to maxBytes.
    auto *r = new HttpRequest(url, owner, Rules{}, std::make_unique<MemorySink>(maxBytes), nullptr,
                              std::move(done), timeoutMs);
    const QByteArray body = encodeForm(fields);
    r->begin(&body);
    return r;
}

HttpRequest *HttpRequest::get(const QUrl &url, QObject *owner, Done done, int timeoutMs, qint64 maxBytes)
{
    auto *r = new HttpRequest(url, owner, Rules{}, std::make_unique<MemorySink>(maxBytes), nullptr,
                              std::move(done), timeoutMs);
    r->begin(nullptr);
    return r;
}

HttpDownload *HttpDownload::start(const QUrl &url, const QString &savePath, QObject *owner,
                                  Progress progress, Done done, Pace pace)
{
    // The expected kind comes from the name the file is saved under, not from the address or the
    // headers. Saving as "a.pdf" demands PDF bytes, while an unlisted ending demands only a body
    // that is not empty.
    auto *d = new HttpDownload(url, owner, Rules{true, true, true, contentKindForPath(savePath)},
                               std::make_unique<FileSink>(savePath), std::move(progress), std::move(done),
                               pace.stallMs);
    d->m_savePath = savePath;
    d->setPace(pace.windowMs, pace.minBytes);
    d->begin(nullptr);
    return d;
}

HttpDownload *HttpDownload::toMemory(const QUrl &url, QObject *owner, Progress progress, Done done,
                                     qint64 maxBytes, Pace pace, ContentKind kind)
{
    // Follows the same rules as start(), but with no file name to tell the kind the caller names
    // it. The body reaches done in the result.
    auto *d = new HttpDownload(url, owner, Rules{true, true, true, kind}, std::make_unique<MemorySink>(maxBytes),
                               std::move(progress), std::move(done), pace.stallMs);
    d->setPace(pace.windowMs, pace.minBytes);
    d->begin(nullptr);
    return d;
}

} // namespace platform
