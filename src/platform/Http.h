#pragma once
// The app's one HTTP core. No cache, no cookies. Plain http only to loopback addresses.
// Every request ends in exactly one callback, unless it was cancelled (then none). Callbacks
// always come from the event loop, never from inside post()/get()/start().

#include "platform/ContentCheck.h"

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
        // A body must say where it ends (a length, or chunks), hold at least one byte and be of
        // this kind; and at least pace.minBytes must arrive in every pace.windowMs.
        bool wholeFile = false;
        ContentKind kind = ContentKind::Any;
    };
    HttpTransfer(const QUrl &url, QObject *owner, Rules rules, std::unique_ptr<detail::BodySink> sink,
                 Progress progress, Done done, int timeoutMs);
    void setPace(int windowMs, qint64 minBytes);
    void begin(const QByteArray *postBody); // nullptr: a GET

private:
    void onReadyRead();
    void onFinished();
    QString headerProblem() const;
    void checkPace();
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
    QTimer *m_paceTimer = nullptr;
    int m_paceWindowMs = 0;
    qint64 m_paceMinBytes = 0;
    qint64 m_paceMark = 0; // m_received when the running window began
    std::unique_ptr<ContentCheck> m_check;
    bool m_headersChecked = false;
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

// The slowest a download may be: at least minBytes in every window (1 KiB/s over 30 s), so a
// big file gets the time its size needs and a drip fails within one window.
struct DownloadPace
{
    int windowMs = 30000;
    qint64 minBytes = 30 * 1024;
    int stallMs = 30000; // no data at all for this long fails at once
};

class HttpDownload : public HttpTransfer
{
    Q_OBJECT
public:
    using Pace = DownloadPace;

    // Streams into a QSaveFile at savePath and commits only when the whole body arrived and is
    // what the file's name says it holds (contentKindForPath). Any failure (refused URL, a status
    // other than 200, a short body, a body with no length that is not chunked, an encoding other
    // than identity, an empty body, content of another kind, too slow, a disk error) leaves
    // savePath untouched. The result's body is empty. Ownership as for HttpRequest.
    static HttpDownload *start(const QUrl &url, const QString &savePath, QObject *owner,
                               Progress progress, Done done, Pace pace = {});
    // The same into memory, checked as kind; the body is in the result; more than maxBytes fails.
    static HttpDownload *toMemory(const QUrl &url, QObject *owner, Progress progress, Done done,
                                  qint64 maxBytes = 1 << 20, Pace pace = {},
                                  ContentKind kind = ContentKind::Any);

    QString savePath() const { return m_savePath; }

private:
    using HttpTransfer::HttpTransfer;
    QString m_savePath; // empty: to memory
};

} // namespace platform
