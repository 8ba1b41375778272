#pragma once
// The app's one HTTP core. No cache, no cookies. Plain http only to loopback addresses.
// Every request ends in exactly one callback, unless it was cancelled (then none). Callbacks
// always come from the event loop, never from inside post()/get()/start().

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace platform {

struct HttpResult
{
    bool ok = false;
    int status = 0;       // HTTP status, 0 when no reply came
    QByteArray body;
    QString error;        // empty when ok
};

using FormFields = QList<QPair<QString, QString>>;

// application/x-www-form-urlencoded: each name and value percent-encoded on its own, so "+", "&"
// and "=" inside a value survive.
QByteArray encodeForm(const FormFields &fields);

// https anywhere; http only for 127.0.0.0/8, ::1 and localhost.
bool isAllowedUrl(const QUrl &url);

QNetworkAccessManager &network();

namespace detail {
class BodySink;
}

// One transfer: a request sent, its reply read into a body sink (memory with a size cap, or a
// file committed only when complete), and exactly one callback unless cancelled.
class HttpTransfer : public QObject
{
    Q_OBJECT
public:
    using Progress = std::function<void(qint64 received, qint64 total)>; // total -1: unknown
    using Done = std::function<void(const HttpResult &)>;

    // No callback afterwards; a file being written is dropped, the target stays as it was.
    void cancel();
    bool isFinished() const { return m_finished; }
    const HttpResult &result() const { return m_result; } // valid once finished
    QUrl url() const { return m_url; }

    ~HttpTransfer() override;

protected:
    struct Rules
    {
        // Only a 200's body is content: other replies fail, their body is neither kept nor
        // reported as progress. Otherwise every status under 400 succeeds, and an error page
        // comes back as the failure's body.
        bool onlyOk = false;
        // The timer counts from the last data (a stall) rather than from the start.
        bool stallTimer = false;
    };
    HttpTransfer(const QUrl &url, QObject *owner, Rules rules, std::unique_ptr<detail::BodySink> sink,
                 Progress progress, Done done, int timeoutMs);
    void begin(const QByteArray *postBody); // nullptr: a GET

private:
    void onReadyRead();
    void onFinished();
    void fail(const QString &error, int status = 0);
    void finish(const HttpResult &r);
    bool stop();
    void dropReply();

    QUrl m_url;
    Rules m_rules;
    std::unique_ptr<detail::BodySink> m_sink;
    Progress m_progress;
    Done m_done;
    int m_timeoutMs;
    QPointer<QNetworkReply> m_reply;
    QTimer *m_timer = nullptr;
    qint64 m_received = 0;
    bool m_finished = false;
    HttpResult m_result;
};

class HttpRequest : public HttpTransfer
{
    Q_OBJECT
public:
    // The request is a child of owner and dies with it (which cancels it); without an owner it
    // deletes itself after its callback. The callback may delete the request. Fails when: the URL is
    // refused, a network error, status >= 400, a body shorter than Content-Length, the timeout,
    // or a body over maxBytes.
    static HttpRequest *post(const QUrl &url, const FormFields &fields, QObject *owner, Done done,
                             int timeoutMs = 15000, qint64 maxBytes = 1 << 20);
    static HttpRequest *get(const QUrl &url, QObject *owner, Done done,
                            int timeoutMs = 15000, qint64 maxBytes = 1 << 20);

private:
    using HttpTransfer::HttpTransfer;
};

class HttpDownload : public HttpTransfer
{
    Q_OBJECT
public:
    // Streams into a QSaveFile at savePath and commits only when the whole body arrived. Any
    // failure (refused URL, status, short body, stall, disk error) leaves savePath untouched.
    // A stall is stallTimeoutMs without any data. The result's body is empty. Ownership as for
    // HttpRequest.
    static HttpDownload *start(const QUrl &url, const QString &savePath, QObject *owner,
                               Progress progress, Done done, int stallTimeoutMs = 30000);
    // The same into memory; the body is in the result; more than maxBytes fails.
    static HttpDownload *toMemory(const QUrl &url, QObject *owner, Progress progress, Done done,
                                  qint64 maxBytes = 1 << 20, int stallTimeoutMs = 30000);

    QString savePath() const { return m_savePath; }

private:
    using HttpTransfer::HttpTransfer;
    QString m_savePath; // empty: to memory
};

} // namespace platform
