/*
 * Turns a map of variables into form fields, sends them as a POST (or sends a bare GET) and
 * reports the outcome through one of two callbacks. PleasePostData checks its input first, then
 * creates a DataLoader, stores the callbacks in it, registers it under the caller's name and only
 * then starts the request. The reply stays in the loader, where replyText() finds it by name until
 * release() or a later request drops it. The timeout and size limit are shared by all requests and
 * read as each one starts.
 */
#include "utility/usefulfunction/network/PostAndGetData.h"

#include "platform/Http.h"
#include "platform/LoaderRegistry.h"
#include "utility/usefulfunction/SharedFunction.h"
#include "utility/usefulfunction/network/DataLoader.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>

using platform::LoaderRegistry;

const QString PostAndGetData::COMPLETE = QStringLiteral("complete");
const QString PostAndGetData::IO_ERROR = QStringLiteral("ioError");

namespace {

int g_timeoutMs = 15000;
qint64 g_maxReplyBytes = 1 << 20;

// Loaders outlive their callers' pages (a reply may be read later by name), so the application
// owns them.
QObject *holder()
{
    // A QPointer turns null when the application deletes the holder, so a later call builds a new
    // one instead of using a dangling pointer.
    static QPointer<QObject> h;
    if (!h) {
        h = new QObject(QCoreApplication::instance());
        h->setObjectName(QStringLiteral("PostAndGetData loaders"));
    }
    return h;
}

bool isNullValue(const QVariant &v)
{
    // A null QString is still a valid variant, so it passes here and is sent as empty text.
    return !v.isValid() || v.typeId() == QMetaType::Nullptr;
}

bool isListValue(const QVariant &v)
{
    return v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList;
}

// The text form of one value; nullopt when it has none.
std::optional<QString> textOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        return SharedFunction::decimalText(v.toDouble());
    case QMetaType::QString:
        return v.toString();
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    // Containers are refused before the canConvert test below, because Qt can convert a
    // QStringList to a string. A list nested inside a list therefore ends here.
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return std::nullopt;
    default:
        break;
    }
    // Integers arrive here: 42 becomes "42".
    if (v.canConvert<QString>())
        return v.toString();
    return std::nullopt;
}

} // namespace

std::optional<QList<QPair<QString, QString>>> PostAndGetData::formFields(const QVariantMap &vars, QString *error)
{
    QList<QPair<QString, QString>> out;
    auto refuse = [error](const QString &why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // QVariantMap iterates in key order, so fields go out sorted by name: b=1 with a=[x, y] gives
    // a=x, a=y, b=1.
    for (auto it = vars.cbegin(); it != vars.cend(); ++it) {
        const QVariant &value = it.value();
        if (isNullValue(value))
            return refuse(QStringLiteral("field \"%1\" has no value; give every field one").arg(it.key()));
        if (!isListValue(value)) {
            const auto text = textOf(value);
            if (!text)
                return refuse(QStringLiteral("field \"%1\" has no text form").arg(it.key()));
            out.append({it.key(), *text});
            continue;
        }
        // An empty list passes without error and adds no field at all.
        const QVariantList items = value.toList();
        for (const QVariant &item : items) {
            if (isNullValue(item))
                return refuse(QStringLiteral("an element of field \"%1\" has no value").arg(it.key()));
            const auto text = textOf(item);
            if (!text)
                return refuse(QStringLiteral("an element of field \"%1\" has no text form").arg(it.key()));
            out.append({it.key(), *text});
        }
    }
    return out;
}

QVariantMap PostAndGetData::varsFrom(const QList<QPair<QString, QString>> &fields)
{
    QVariantMap vars;
    for (const auto &f : fields) {
        auto it = vars.find(f.first);
        if (it == vars.end()) {
            vars.insert(f.first, f.second);
            continue;
        }
        // The second value under a name turns the plain string into a list: a=1, a=2, a=3 goes
        // from "1" to ["1","2"] to ["1","2","3"]. A name seen once stays a string, so a
        // one-element list does not survive a round trip through formFields().
        QVariantList list = isListValue(*it) ? it->toList() : QVariantList{*it};
        list.append(f.second);
        *it = list;
    }
    return vars;
}

bool PostAndGetData::PleasePostData(const QUrl &url, const QVariantMap &vars, Callback onComplete,
                                    Callback onError, const QString &loaderName, bool disableRequestVars,
                                    const QString &_format, QObject *context)
{
    if (_format != QLatin1String("text") && _format != QLatin1String("binary")) {
        qWarning() << "PleasePostData: unknown reply form" << _format << "- use \"text\" or \"binary\"";
        return false;
    }
    QList<QPair<QString, QString>> fields;
    // A GET skips this check, so a null value in vars does not stop it.
    if (!disableRequestVars) {
        QString why;
        const auto built = formFields(vars, &why);
        if (!built) {
            qWarning() << "PleasePostData: nothing sent to" << url.toDisplayString() << "-" << why;
            return false;
        }
        fields = *built;
    }

    auto *loader = new DataLoader(loaderName, url, _format, holder());
    // Once the context dies, ctx is null just as if none had been given; this flag tells the two
    // apart.
    const bool hasContext = context != nullptr;
    QPointer<QObject> ctx(context);
    if (context)
        QObject::connect(context, &QObject::destroyed, loader, [loader] { loader->cancel(); });
    // DataLoader::finished() moves this function out before calling it, and cancel() clears it, so
    // it runs at most once.
    loader->m_onFinished = [onComplete = std::move(onComplete), onError = std::move(onError), ctx,
                            hasContext](DataLoader *self) {
        if (hasContext && !ctx)
            return;
        stage::Event event(self->isOk() ? COMPLETE : IO_ERROR);
        event.target = self;
        event.currentTarget = self;
        if (!self->isOk()) {
            event.data.insert(QStringLiteral("error"), self->error());
            event.data.insert(QStringLiteral("status"), self->status());
        }
        const Callback &callback = self->isOk() ? onComplete : onError;
        if (callback)
            callback(event);
    };

    // The newest request owns the name; a finished older one has nothing left to give.
    auto *previous = LoaderRegistry::getAs<DataLoader>(loaderName);
    // The lookup above must come before this put, or it would find the new loader. An older
    // request still under way keeps running and gets its own callback; one inside its callback is
    // left for DataLoader::finished() to delete.
    LoaderRegistry::put(loaderName, loader);
    if (previous && previous->m_finished && !previous->m_inCallback)
        previous->deleteLater();

    auto done = [loader](const platform::HttpResult &r) { loader->finished(r); };
    if (disableRequestVars)
        loader->m_request = platform::HttpRequest::get(url, loader, done, g_timeoutMs, g_maxReplyBytes);
    else
        loader->m_request = platform::HttpRequest::post(url, fields, loader, done, g_timeoutMs, g_maxReplyBytes);
    return true;
}

DataLoader *PostAndGetData::loader(const QString &loaderName)
{
    return LoaderRegistry::getAs<DataLoader>(loaderName);
}

QString PostAndGetData::replyText(const QString &loaderName)
{
    DataLoader *l = loader(loaderName);
    // Empty text also means a request that is unfinished or has failed; the loader's isFinished()
    // and isOk() tell these apart.
    return l ? l->text() : QString();
}

void PostAndGetData::release(const QString &loaderName)
{
    // Older requests still under way with the name too: none of them may take it back later.
    const auto loaders = holder()->findChildren<DataLoader *>(QString(), Qt::FindDirectChildrenOnly);
    // cancel() deletes through deleteLater(), so the pointers in this list stay usable during the
    // loop.
    for (DataLoader *l : loaders)
        if (l->name() == loaderName)
            l->cancel();
}

int PostAndGetData::timeoutMs() { return g_timeoutMs; }
// Zero or a negative value restores the default, here and in setMaxReplyBytes(), where 0 gives
// 1048576 bytes.
void PostAndGetData::setTimeoutMs(int ms) { g_timeoutMs = ms > 0 ? ms : 15000; }
qint64 PostAndGetData::maxReplyBytes() { return g_maxReplyBytes; }
void PostAndGetData::setMaxReplyBytes(qint64 bytes) { g_maxReplyBytes = bytes > 0 ? bytes : (1 << 20); }
