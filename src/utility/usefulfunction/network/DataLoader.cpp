#include "utility/usefulfunction/network/DataLoader.h"

#include "platform/Http.h"
#include "platform/LoaderRegistry.h"

using platform::LoaderRegistry;

DataLoader::DataLoader(const QString &name, const QUrl &url, const QString &format, QObject *parent)
    : QObject(parent), m_name(name), m_url(url), m_format(format)
{
}

void DataLoader::finished(const platform::HttpResult &r)
{
    if (m_finished)
        return;
    m_finished = true;
    m_ok = r.ok;
    m_status = r.status;
    m_error = r.error;
    m_bytes = r.ok ? r.body : QByteArray();

    // While its callback runs, the name means this request, whatever was started under it since.
    QPointer<QObject> newest = LoaderRegistry::get(m_name);
    LoaderRegistry::put(m_name, this);
    QPointer<DataLoader> self(this);
    auto callback = std::move(m_onFinished);
    m_onFinished = nullptr;
    m_inCallback = true;
    if (callback)
        callback(this);
    if (!self)
        return;
    m_inCallback = false;

    if (LoaderRegistry::get(m_name) != this) {
        // The callback started another request under the name (or released it).
        deleteLater();
        return;
    }
    if (newest && newest != this) {
        // A request started after this one owns the name again; this reply has been read.
        LoaderRegistry::put(m_name, newest);
        deleteLater();
    }
}

void DataLoader::cancel()
{
    m_onFinished = nullptr;
    if (m_request)
        m_request->cancel();
    m_finished = true;
    if (LoaderRegistry::get(m_name) == this)
        LoaderRegistry::remove(m_name);
    deleteLater();
}
