/*
 * Drives a development server over HTTP: posts form-encoded orders to its control paths and reads
 * back, as JSON, the requests it has recorded. A test scripts a reply, lets the program talk to
 * the server, then asks for the matching requests and inspects their fields. Calls block in a
 * local event loop until the reply finishes or five seconds pass, so they need a running Qt
 * application. A failed call surfaces as an empty body, which turns into false or an empty list.
 */
#pragma once
// Scripting the development user-management server from a test: its scripted replies, its reset
// and the requests it decoded.

#include "support/TestEnv.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace services_test {

struct SeenRequest
{
    QString path;
    QString query;
    QList<QPair<QString, QString>> fields;
    QString field(const QString &name) const
    {
        for (const auto &f : fields)
            if (f.first == name)
                return f.second;
        // A visible marker keeps an absent field apart from one sent empty; with a repeated name
        // the first one wins.
        return QStringLiteral("<missing>");
    }
    bool has(const QString &name) const
    {
        for (const auto &f : fields)
            if (f.first == name)
                return true;
        return false;
    }
};

class UserServerScript
{
public:
    explicit UserServerScript(const testenv::DevServer &server) : m_base(server.base()) {}

    // script: settings|location|version|register|report; extra: status, close, delay_ms.
    bool script(const QString &script, const QString &reply, const QList<QPair<QString, QString>> &extra = {})
    {
        QList<QPair<QString, QString>> fields = {{QStringLiteral("script"), script}};
        // A null reply leaves the field out altogether, while an empty one is still sent as
        // "reply=".
        if (!reply.isNull())
            fields.append({QStringLiteral("reply"), reply});
        fields.append(extra);
        QByteArray body;
        for (const auto &f : fields) {
            if (!body.isEmpty())
                body += '&';
            // Encoding both halves keeps '&' and '=' inside a value from splitting the form; "
            // 1\n" travels as "%201%0A".
            body += QUrl::toPercentEncoding(f.first) + '=' + QUrl::toPercentEncoding(f.second);
        }
        return post(QStringLiteral("__control"), body) == QByteArray("ok");
    }
    bool reset() { return post(QStringLiteral("__reset"), QByteArray()) == QByteArray("ok"); }

    QList<SeenRequest> requests(const QString &pathEnd = QString())
    {
        QNetworkRequest req(m_base.resolved(QUrl(QStringLiteral("__requests"))));
        QNetworkReply *r = m_nam.get(req);
        const QByteArray body = wait(r);
        QList<SeenRequest> out;
        for (const QJsonValue v : QJsonDocument::fromJson(body).array()) {
            const QJsonObject o = v.toObject();
            SeenRequest s;
            s.path = o.value(QStringLiteral("path")).toString();
            s.query = o.value(QStringLiteral("query")).toString();
            for (const QJsonValue f : o.value(QStringLiteral("fields")).toArray())
                s.fields.append({f.toArray().at(0).toString(), f.toArray().at(1).toString()});
            if (pathEnd.isEmpty() || s.path.endsWith(pathEnd))
                out.append(s);
        }
        return out;
    }

private:
    QByteArray post(const QString &path, const QByteArray &body)
    {
        QNetworkRequest req(m_base.resolved(QUrl(path)));
        req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        return wait(m_nam.post(req, body));
    }
    static QByteArray wait(QNetworkReply *r)
    {
        QEventLoop loop;
        QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        // A reply that has already finished would not emit the signal again, and the loop would
        // then sit until the timeout.
        if (!r->isFinished())
            loop.exec();
        const QByteArray body = r->readAll();
        r->deleteLater();
        return body;
    }

    QUrl m_base;
    QNetworkAccessManager m_nam;
};

} // namespace services_test
