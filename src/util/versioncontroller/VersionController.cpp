/*
 * Builds the version request, posts it and turns the answer into an event. The constructor
 * replaces empty arguments with defaults, settles the address and posts the fields; the success
 * callback runs replied(), which fetches the body from the loader named LOADER, decodes it and
 * dispatches the result on this object. An address that fails the server test ends the constructor
 * early, so m_url is set while m_sent stays false.
 */
#include "util/versioncontroller/VersionController.h"

#include "model/Model.h"
#include "stage/Events.h"
#include "util/project/AdvanceReportManager.h"
#include "util/project/ServerContract.h"
#include "util/versioncontroller/VersionControllerEvent.h"
#include "utility/airutility/AirBaseUtil.h"
#include "utility/usefulfunction/network/DataLoader.h"
#include "utility/usefulfunction/network/PostAndGetData.h"

#include <QDebug>
#include <QPointer>

VersionController::VersionController(const QString &ProductName, const QString &appVersion, const QString &URL,
                                     QObject *parent)
    : QObject(parent)
{
    const QString name = ProductName.isEmpty() ? Model::APPLICATION_NEW_VERSION_ID_APALL : ProductName;
    const QString version = appVersion.isEmpty() ? AirBaseUtil::getProjectVersion() : appVersion;
    const ServerRequest req = ServerContract::versionRequest(name, version);
    m_url = req.url;
    if (!URL.isEmpty() && URL != Model::NEW_VERSION_CHECK_PHP_FILE_PATH) {
        // Another script takes the same request: its address with the request's query.
        m_url = QUrl(URL);
        // The query is already percent-encoded, and StrictMode takes it as it stands. It replaces
        // whatever query the given URL carried.
        m_url.setQuery(req.url.query(QUrl::FullyEncoded), QUrl::StrictMode);
    }

    if (!AdvanceReportManager::isUserServerAddress(m_url)) {
        qWarning().noquote() << "version check not sent: its address" << m_url.toDisplayString()
                             << "is not on the user-management server";
        return;
    }
    const QVariantMap vars = PostAndGetData::varsFrom(req.fields);
    // The success callback goes through a guarded pointer, which reads null once this object is
    // destroyed, so a later reply is dropped.
    QPointer<VersionController> self(this);
    m_sent = PostAndGetData::PleasePostData(
        m_url, vars,
        [self](stage::Event &) {
            if (self)
                self->replied();
        },
        [](stage::Event &e) { qDebug() << "version check failed:" << e.data.value(QStringLiteral("error")).toString(); },
        LOADER, false, QStringLiteral("text"), this);
}

VersionController::~VersionController() = default;

VersionControllerInfo VersionController::decodeReply(const QByteArray &reply)
{
    VersionControllerInfo info;
    const auto pairs = ServerContract::decodeUrlPairs(reply);
    // A body that cannot be decoded gets "-1", for which offersUpdate() is false, so a garbled
    // reply never offers an update.
    if (!pairs) {
        info.LastVersion = QStringLiteral("-1");
        return info;
    }
    info.LastVersion = pairs->value(QStringLiteral("LastVersion"));
    info.AttackURL = pairs->value(QStringLiteral("AttackURL"));
    info.Force_Download = pairs->value(QStringLiteral("force_download"));
    info.Tapsell_show = pairs->value(QStringLiteral("tapsell_show"));
    info.Tapsell_show_by_date = pairs->value(QStringLiteral("tapsell_show_by_date"));
    info.Tapsell_show_by_date_bazaar = pairs->value(QStringLiteral("tapsell_show_by_date_bazaar"));
    return info;
}

void VersionController::replied()
{
    DataLoader *loader = PostAndGetData::loader(LOADER);
    // Without a loader the body is empty, but it is still decoded and the event still dispatched,
    // so the listener gets an answer.
    const QByteArray body = loader ? loader->bytes() : QByteArray();
    VersionControllerEvent event(decodeReply(body));
    qDebug().noquote() << "version check: tapsell_show_by_date =" << event.Info.Tapsell_show_by_date;
    stage::Events::dispatch(this, event);
}
