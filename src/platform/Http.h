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

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;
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

class HttpRequest : public QObject
{
    Q_OBJECT
public:
    using Done = std::function<void(const HttpResult &)>;

    // The request is a child of owner and dies with it (which cancels it); without an owner it
    // deletes itself after its callback. The callback may delete the request. Fails when: the URL is
    // refused, a network error, status >= 400, a body shorter than Content-Length, the timeout,
    // or a body over maxBytes.
    static HttpRequest *post(const QUrl &url, const FormFields &fields, QObject *owner, Done done,
                             int timeoutMs = 15000, qint64 maxBytes = 1 << 20);
    static HttpRequest *get(const QUrl &url, QObject *owner, Done done,
                            int timeoutMs = 15000, qint64 maxBytes = 1 << 20);

    // No callback afterwards.
    void cancel();
    bool isFinished() const { return m_finished; }
    const HttpResult &result() const { return m_result; } // valid once finished
    QUrl url() const { return m_url; }

    ~HttpRequest() override;

private:
    HttpRequest(const QUrl &url, QObject *owner, Done done, int timeoutMs, qint64 maxBytes);
    void begin(bool isPost, const QByteArray &body);
    void onReadyRead();
    void onFinished();
    void fail(const QString &error, int status = 0);
    void finish(const HttpResult &r);
    void dropReply();

    QUrl m_url;
    Done m_done;
    int m_timeoutMs;
    qint64 m_maxBytes;
    QPointer<QNetworkReply> m_reply;
    QTimer *m_timer = nullptr;
    QByteArray m_body;
    bool m_finished = false;
    HttpResult m_result;
};

class HttpDownload : public QObject
{
    Q_OBJECT
public:
    using Progress = std::function<void(qint64 received, qint64 total)>; // total -1: unknown
    using Done = std::function<void(const HttpResult &)>;

    // Streams into a QSaveFile at savePath and commits only when the whole body arrived. Any
    // failure (refused URL, status, short body, stall, disk error) leaves savePath untouched.
    // A stall is stallTimeoutMs without any data. The result's body is empty.
    static HttpDownload *start(const QUrl &url, const QString &savePath, QObject *owner,
                               Progress progress, Done done, int stallTimeoutMs = 30000);
    // The same into memory; the body is in the result; more than maxBytes fails.
    static HttpDownload *toMemory(const QUrl &url, QObject *owner, Progress progress, Done done,
                                  qint64 maxBytes = 1 << 20, int stallTimeoutMs = 30000);

    // Writes nothing, calls nothing. Ownership as for HttpRequest.
    void cancel();
    bool isFinished() const { return m_finished; }
    QString savePath() const { return m_savePath; }
    QUrl url() const { return m_url; }

    ~HttpDownload() override;

private:
    HttpDownload(const QUrl &url, QObject *owner, Progress progress, Done done, int stallTimeoutMs);
    void begin();
    void onReadyRead();
    void onFinished();
    void fail(const QString &error, int status = 0);
    void finish(const HttpResult &r);
    void dropReply();

    QUrl m_url;
    QString m_savePath;     // empty: to memory
    qint64 m_maxBytes = -1;
    Progress m_progress;
    Done m_done;
    int m_stallTimeoutMs;
    QPointer<QNetworkReply> m_reply;
    QTimer *m_timer = nullptr;
    QSaveFile *m_file = nullptr;
    QByteArray m_body;
    qint64 m_received = 0;
    bool m_finished = false;
};

} // namespace platform
