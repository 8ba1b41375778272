#pragma once
// One form request of PostAndGetData and, once it has finished, its reply. Held in the registry of
// named loaders under the caller's loader name, so the caller reads the reply by that name.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

namespace platform {
class HttpRequest;
struct HttpResult;
}

class DataLoader : public QObject
{
    Q_OBJECT
public:
    QString name() const { return m_name; }
    QUrl url() const { return m_url; }
    QString format() const { return m_format; }

    bool isFinished() const { return m_finished; }
    bool isOk() const { return m_ok; }
    int status() const { return m_status; }     // HTTP status, 0 when none came
    QString error() const { return m_error; }   // empty on success

    // The reply as text (UTF-8) and as bytes. Empty until the request has finished well.
    QString text() const { return QString::fromUtf8(m_bytes); }
    QByteArray bytes() const { return m_bytes; }

    // Stops the request; no callback runs afterwards.
    void cancel();

private:
    friend class PostAndGetData;
    DataLoader(const QString &name, const QUrl &url, const QString &format, QObject *parent);
    void finished(const platform::HttpResult &r);

    QString m_name;
    QUrl m_url;
    QString m_format;
    QPointer<platform::HttpRequest> m_request;
    bool m_finished = false;
    bool m_ok = false;
    bool m_inCallback = false;
    int m_status = 0;
    QString m_error;
    QByteArray m_bytes;
    std::function<void(DataLoader *)> m_onFinished;
};
