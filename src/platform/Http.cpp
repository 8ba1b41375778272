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
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl &target) {
        if (isAllowedUrl(reply->url().resolved(target)))
            Q_EMIT reply->redirectAllowed();
        else
            reply->abort();
    });
}

int statusOf(QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

qint64 contentLengthOf(QNetworkReply *reply)
{
    const QVariant v = reply->header(QNetworkRequest::ContentLengthHeader);
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return (v.isValid() && ok && n >= 0) ? n : -1;
}

// Common end-of-reply check: the error text, or empty when the reply is a success.
QString replyProblem(QNetworkReply *reply, qint64 received, int *status)
{
    *status = statusOf(reply);
    if (*status >= 400)
        return QStringLiteral("HTTP status %1").arg(*status);
    if (reply->error() != QNetworkReply::NoError)
        return reply->errorString().isEmpty() ? QStringLiteral("network error") : reply->errorString();
    const qint64 expected = contentLengthOf(reply);
    if (expected >= 0 && received < expected)
        return QStringLiteral("body shorter than announced (%1 of %2 bytes)").arg(received).arg(expected);
    return {};
}

} // namespace

QNetworkAccessManager &network()
{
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

// ---- HttpRequest -----------------------------------------------------------------------------

HttpRequest::HttpRequest(const QUrl &url, QObject *owner, Done done, int timeoutMs, qint64 maxBytes)
    : QObject(owner), m_url(url), m_done(std::move(done)), m_timeoutMs(timeoutMs), m_maxBytes(maxBytes)
{
}

HttpRequest::~HttpRequest() { dropReply(); }

HttpRequest *HttpRequest::post(const QUrl &url, const FormFields &fields, QObject *owner, Done done,
                               int timeoutMs, qint64 maxBytes)
{
    auto *r = new HttpRequest(url, owner, std::move(done), timeoutMs, maxBytes);
    r->begin(true, encodeForm(fields));
    return r;
}

HttpRequest *HttpRequest::get(const QUrl &url, QObject *owner, Done done, int timeoutMs, qint64 maxBytes)
{
    auto *r = new HttpRequest(url, owner, std::move(done), timeoutMs, maxBytes);
    r->begin(false, {});
    return r;
}

void HttpRequest::begin(bool isPost, const QByteArray &body)
{
    if (!isAllowedUrl(m_url)) {
        const QString why = QStringLiteral("address refused: %1").arg(m_url.toDisplayString());
        detail::deliverLater(this, [this, why] { fail(why); });
        return;
    }
    QNetworkRequest req = makeRequest(m_url);
    if (isPost) {
        req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        m_reply = network().post(req, body);
    } else {
        m_reply = network().get(req);
    }
    checkRedirects(m_reply);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpRequest::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &HttpRequest::onFinished);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { fail(QStringLiteral("timeout")); });
    m_timer->start(m_timeoutMs);
}

void HttpRequest::onReadyRead()
{
    if (m_finished || !m_reply)
        return;
    m_body += m_reply->readAll();
    if (m_maxBytes >= 0 && m_body.size() > m_maxBytes)
        fail(QStringLiteral("reply larger than %1 bytes").arg(m_maxBytes), statusOf(m_reply));
}

void HttpRequest::onFinished()
{
    if (m_finished || !m_reply)
        return;
    if (m_reply->isOpen())
        m_body += m_reply->readAll();
    if (m_maxBytes >= 0 && m_body.size() > m_maxBytes) {
        fail(QStringLiteral("reply larger than %1 bytes").arg(m_maxBytes), statusOf(m_reply));
        return;
    }
    int status = 0;
    const QString problem = replyProblem(m_reply, m_body.size(), &status);
    if (!problem.isEmpty()) {
        fail(problem, status);
        return;
    }
    HttpResult r;
    r.ok = true;
    r.status = status;
    r.body = m_body;
    finish(r);
}

void HttpRequest::fail(const QString &error, int status)
{
    HttpResult r;
    r.ok = false;
    r.status = status;
    r.body = m_body;
    r.error = error;
    finish(r);
}

void HttpRequest::finish(const HttpResult &r)
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_timer)
        m_timer->stop();
    dropReply();
    m_result = r;
    m_body.clear();
    // Without an owner nobody else would delete it.
    if (!parent())
        deleteLater();
    Done done = std::move(m_done);
    m_done = nullptr;
    const HttpResult result = m_result; // the callback may delete this
    if (done)
        done(result);
}

void HttpRequest::cancel()
{
    if (m_finished)
        return;
    m_finished = true;
    m_done = nullptr;
    if (m_timer)
        m_timer->stop();
    dropReply();
    m_result.error = QStringLiteral("cancelled");
    if (!parent())
        deleteLater();
}

void HttpRequest::dropReply()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this); // abort() still emits finished()
    if (reply->isRunning())
        reply->abort();
    reply->deleteLater();
}

// ---- HttpDownload ----------------------------------------------------------------------------

HttpDownload::HttpDownload(const QUrl &url, QObject *owner, Progress progress, Done done, int stallTimeoutMs)
    : QObject(owner), m_url(url), m_progress(std::move(progress)), m_done(std::move(done)),
      m_stallTimeoutMs(stallTimeoutMs)
{
}

HttpDownload::~HttpDownload()
{
    dropReply();
    delete m_file; // uncommitted: the temporary file goes, the target stays as it was
    m_file = nullptr;
}

HttpDownload *HttpDownload::start(const QUrl &url, const QString &savePath, QObject *owner,
                                  Progress progress, Done done, int stallTimeoutMs)
{
    auto *d = new HttpDownload(url, owner, std::move(progress), std::move(done), stallTimeoutMs);
    d->m_savePath = savePath;
    d->begin();
    return d;
}

HttpDownload *HttpDownload::toMemory(const QUrl &url, QObject *owner, Progress progress, Done done,
                                     qint64 maxBytes, int stallTimeoutMs)
{
    auto *d = new HttpDownload(url, owner, std::move(progress), std::move(done), stallTimeoutMs);
    d->m_maxBytes = maxBytes;
    d->begin();
    return d;
}

void HttpDownload::begin()
{
    if (!isAllowedUrl(m_url)) {
        const QString why = QStringLiteral("address refused: %1").arg(m_url.toDisplayString());
        detail::deliverLater(this, [this, why] { fail(why); });
        return;
    }
    if (!m_savePath.isEmpty()) {
        const QString dir = QFileInfo(m_savePath).absolutePath();
        m_file = new QSaveFile(m_savePath);
        if (!QDir().mkpath(dir) || !m_file->open(QIODevice::WriteOnly)) {
            const QString why = QStringLiteral("cannot write %1: %2").arg(m_savePath, m_file->errorString());
            detail::deliverLater(this, [this, why] { fail(why); });
            return;
        }
    }
    m_reply = network().get(makeRequest(m_url));
    // Bounded buffering in the network thread: memory stays flat whatever the file's size.
    if (m_file)
        m_reply->setReadBufferSize(1 << 20);
    checkRedirects(m_reply);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpDownload::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &HttpDownload::onFinished);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { fail(QStringLiteral("download stalled")); });
    m_timer->start(m_stallTimeoutMs);
}

void HttpDownload::onReadyRead()
{
    if (m_finished || !m_reply)
        return;
    m_timer->start(m_stallTimeoutMs);
    const QByteArray chunk = m_reply->readAll();
    const int status = statusOf(m_reply);
    if (status != 200 || chunk.isEmpty())
        return; // only a 200's body is the file; onFinished reports any other status
    m_received += chunk.size();
    if (m_file) {
        if (m_file->write(chunk) != chunk.size()) {
            fail(QStringLiteral("disk write error: %1").arg(m_file->errorString()), status);
            return;
        }
    } else {
        m_body += chunk;
        if (m_maxBytes >= 0 && m_body.size() > m_maxBytes) {
            fail(QStringLiteral("reply larger than %1 bytes").arg(m_maxBytes), status);
            return;
        }
    }
    if (m_progress) {
        QPointer<HttpDownload> self(this);
        m_progress(m_received, contentLengthOf(m_reply));
        if (!self)
            return; // the callback deleted us
    }
}

void HttpDownload::onFinished()
{
    if (m_finished || !m_reply)
        return;
    if (m_reply->isOpen() && m_reply->bytesAvailable() > 0) {
        QPointer<HttpDownload> self(this);
        onReadyRead();
        if (!self || m_finished || !m_reply)
            return;
    }
    int status = 0;
    QString problem = replyProblem(m_reply, m_received, &status);
    // A 204, a 304, an unfollowed redirect or a redirect loop ends without an error, and holds no file.
    if (problem.isEmpty() && status != 200)
        problem = QStringLiteral("HTTP status %1 carries no file").arg(status);
    if (!problem.isEmpty()) {
        fail(problem, status);
        return;
    }
    HttpResult r;
    r.ok = true;
    r.status = status;
    if (m_file) {
        QString error;
        if (!commitSaveFile(*m_file, &error)) {
            fail(QStringLiteral("cannot save %1: %2").arg(m_savePath, error), status);
            return;
        }
    } else {
        r.body = m_body;
    }
    finish(r);
}

void HttpDownload::fail(const QString &error, int status)
{
    if (m_file)
        m_file->cancelWriting();
    HttpResult r;
    r.ok = false;
    r.status = status;
    r.error = error;
    finish(r);
}

void HttpDownload::finish(const HttpResult &r)
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_timer)
        m_timer->stop();
    dropReply();
    delete m_file; // committed or cancelled by now
    m_file = nullptr;
    m_body.clear();
    if (!parent())
        deleteLater();
    Done done = std::move(m_done);
    m_done = nullptr;
    m_progress = nullptr;
    if (done)
        done(r); // may delete this: nothing after it
}

void HttpDownload::cancel()
{
    if (m_finished)
        return;
    m_finished = true;
    m_done = nullptr;
    m_progress = nullptr;
    if (m_timer)
        m_timer->stop();
    dropReply();
    if (m_file) {
        m_file->cancelWriting();
        delete m_file;
        m_file = nullptr;
    }
    m_body.clear();
    if (!parent())
        deleteLater();
}

void HttpDownload::dropReply()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this); // abort() still emits finished()
    if (reply->isRunning())
        reply->abort();
    reply->deleteLater();
}

} // namespace platform
