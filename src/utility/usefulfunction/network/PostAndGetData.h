#pragma once
// The one-call form POST to the user-management scripts. The reply is not passed to the callback:
// it is held by a DataLoader registered under the caller's loader name, and read by that name.
//
//   PostAndGetData::PleasePostData(url, {{"config", "show_body_protect"}},
//       [](stage::Event &) { use(PostAndGetData::replyText("_settings")); },
//       [](stage::Event &) {}, "_settings");
//
// Inside a callback the name resolves to that callback's own request, even when a later request
// has reused the name meanwhile; afterwards it resolves to the newest request started under it.

#include "stage/Event.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <optional>

class DataLoader;

class PostAndGetData
{
public:
    using Callback = std::function<void(stage::Event &)>;

    // Event types given to the callbacks; the event's target is the DataLoader.
    static const QString COMPLETE;   // "complete"
    static const QString IO_ERROR;   // "ioError"; data "error" (text) and "status" (int)

    // Starts the request and returns; the callbacks run later from the event loop, exactly one of
    // them once (none after a cancel or when context dies first). Every failure (refused address,
    // no connection, status >= 400, a short or oversized body, the timeout) calls onError only.
    // vars: each entry one field; a list gives one field per element under the same name, in
    // order; numbers as decimal text, Booleans as "true"/"false". A null value is a programming
    // error: nothing is sent, no callback runs, and false is returned. disableRequestVars: a plain
    // GET of url without any body. _format: "text" (default) or "binary"; both are kept as bytes.
    static bool PleasePostData(const QUrl &url, const QVariantMap &vars, Callback onComplete,
                               Callback onError, const QString &loaderName,
                               bool disableRequestVars = false,
                               const QString &_format = QStringLiteral("text"),
                               QObject *context = nullptr);

    // The loader held under name, or nullptr.
    static DataLoader *loader(const QString &loaderName);
    // Its reply text; empty when there is none.
    static QString replyText(const QString &loaderName);
    // Cancels every request under name and drops its reply.
    static void release(const QString &loaderName);

    // Form fields of vars by the rules above; nullopt (with *error set) for a null value.
    static std::optional<QList<QPair<QString, QString>>> formFields(const QVariantMap &vars,
                                                                   QString *error = nullptr);
    // Ordered fields as vars (a repeated name becomes a list).
    static QVariantMap varsFrom(const QList<QPair<QString, QString>> &fields);

    static int timeoutMs();
    static void setTimeoutMs(int ms);           // default 15 s
    static qint64 maxReplyBytes();
    static void setMaxReplyBytes(qint64 bytes); // default 1 MiB: the scripts answer a few bytes
};
