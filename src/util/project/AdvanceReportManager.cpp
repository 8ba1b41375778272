/*
 * Posts a usage report and a user tag to the address held in attackURL. Both senders first ask
 * reportUrl(), which gives an empty QUrl unless the address is set and lies below the user
 * server's base path; they then return false and post nothing. The report's fields come from the
 * device facts, the Model and the stored values, and ServerContract turns them into the request.
 * Each sender posts under a loader name of its own.
 */
#include "util/project/AdvanceReportManager.h"

#include "model/GlobalStorageTableList.h"
#include "model/Model.h"
#include "platform/AppState.h"
#include "platform/Http.h"
#include "platform/NativeServices.h"
#include "util/project/ServerContract.h"
#include "utility/airutility/AirBaseUtil.h"
#include "utility/extension/ExtensionProcessManager.h"
#include "utility/usefulfunction/GlobalStorage.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"
#include "utility/usefulfunction/network/PostAndGetData.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

// The usage report's address for the run.
struct AdvanceReportManager::State
{
    QString attackURL;
};

// Bound by reference to the string in the State part, so reading or assigning attackURL works
// directly on the storage kept there.
QString &AdvanceReportManager::attackURL = platform::AppState::part<AdvanceReportManager::State>().attackURL;

namespace {

QString orUnknown(const QString &value)
{
    // Text of spaces only counts as missing, but a usable value is passed on untrimmed.
    return value.trimmed().isEmpty() ? AdvanceReportManager::UNKNOWN_DEVICE_VALUE : value;
}

// A stored value as text, "0" when unset. Whole numbers without a fraction ("3", not "3.0").
QString storedText(const QString &key)
{
    const QVariant v = GlobalStorage::load(key);
    if (v.isNull())
        return QStringLiteral("0");
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        // Only a whole number survives the trip through qint64 unchanged: 3.0 gives "3", while 2.5
        // goes on to decimalText().
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
        return ServerContract::decimalText(d);
    }
    return v.toString();
}

// The configured report address, checked; an empty QUrl when it must not be used.
QUrl reportUrl()
{
    if (AdvanceReportManager::attackURL.isEmpty()) {
        qCritical().noquote() << AdvanceReportManager::ADDRESS_NOT_SET
                              << "(the usage report's address is unset: give attackURL the report script's address first)";
        return {};
    }
    const QUrl url(AdvanceReportManager::attackURL);
    if (!AdvanceReportManager::isUserServerAddress(url)) {
        qWarning().noquote() << "usage report not sent: its address" << url.toDisplayString()
                             << "is not on the user-management server";
        return {};
    }
    return url;
}

// Any value as JSON text: objects and arrays as documents, scalars as JSON scalars.
QByteArray jsonText(const QVariant &value)
{
    const QJsonValue v = QJsonValue::fromVariant(value);
    if (v.isObject())
        return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
    if (v.isArray())
        return QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact);
    // QJsonDocument takes only objects and arrays at its top level, so a scalar is wrapped in an
    // array and the two brackets are cut off: 5 becomes [5] and then 5.
    const QByteArray wrapped = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

} // namespace

bool AdvanceReportManager::isUserServerAddress(const QUrl &url)
{
    const QUrl base(Model::USER_SERVER_BASE);
    if (!url.isValid() || !base.isValid() || !platform::isAllowedUrl(url) || !platform::isAllowedUrl(base))
        return false;
    // Missing ports are filled in with the scheme's default, so an https address with port 443
    // written out equals one without a port. An address carrying a user name or password is
    // refused.
    if (url.scheme().compare(base.scheme(), Qt::CaseInsensitive) != 0
        || url.host().compare(base.host(), Qt::CaseInsensitive) != 0
        || url.port(url.scheme() == QLatin1String("https") ? 443 : 80)
               != base.port(base.scheme() == QLatin1String("https") ? 443 : 80)
        || !url.userInfo().isEmpty())
        return false;
    // Dot segments are resolved before the comparison, so a path that climbs out of the base
    // folder is judged by where it ends up.
    const QString path = url.adjusted(QUrl::NormalizePathSegments).path();
    QString basePath = base.adjusted(QUrl::NormalizePathSegments).path();
    // The closing slash makes the prefix end at a whole segment: with a base of /app, /app/report
    // matches and /application does not.
    if (!basePath.endsWith(QLatin1Char('/')))
        basePath += QLatin1Char('/');
    return path.startsWith(basePath) && !path.contains(QLatin1String("/../"));
}

UsageReportFields AdvanceReportManager::collectFields()
{
    // When the read fails, maker, model and system name are all sent as the unknown value, and the
    // report still goes out.
    const platform::DeviceFacts facts = platform::Services::deviceInfo().read();
    // Always the manufacturer here, never the brand: the report tells the two apart.
    const QString maker = orUnknown(facts.ok ? facts.manufacturer.value_or(QString()) : QString());
    const QString model = orUnknown(facts.ok ? facts.model : QString());

    UsageReportFields f;
    f.app_version = AirBaseUtil::getProjectVersion();
    f.attack_market = Model::getInstance().ATTACK_MARKET;
    f.device_name = maker;
    f.device_model = model;
    f.os_name = orUnknown(facts.ok ? ExtensionProcessManager::getAttackOS() : QString());
    // Made of maker and model alone, so two devices of the same model send the same text.
    f.device_serial = maker + QStringLiteral("::") + model;
    f.section = GlobalStorageTableList::sectionText(GlobalStorage::load(GlobalStorageTableList::SECTION));
    f.phone_number = GlobalStorageTableList::phoneText(GlobalStorage::load(GlobalStorageTableList::PHONE_NUMBER));
    f.guid = storedText(GlobalStorageTableList::SO_USER_GUID);
    return f;
}

bool AdvanceReportManager::sendUserReportToServer(const QVariant &)
{
    // Web and desktop send no usage report; sendTag() has no such limit.
    if (SharedFunctionDevice::isWEB() || SharedFunctionDevice::isDESKTOP())
        return false;
    const QUrl url = reportUrl();
    if (url.isEmpty())
        return false;
    const ServerRequest req = ServerContract::usageReportRequest(collectFields());
    return PostAndGetData::PleasePostData(url, PostAndGetData::varsFrom(req.fields), [](stage::Event &) {},
                                          [](stage::Event &) {}, REPORT_LOADER);
}

bool AdvanceReportManager::sendTag(const QVariant &_tag)
{
    const QUrl url = reportUrl();
    if (url.isEmpty())
        return false;
    // The tag travels as JSON text inside one form field, so a plain string arrives with its
    // quotes: vip is sent as "vip".
    const QByteArray json = jsonText(_tag);
    const QVariantMap vars = {
        {QStringLiteral("set_user_tag"), QString::fromUtf8(json)},
        {QStringLiteral("guid"), storedText(GlobalStorageTableList::SO_USER_GUID)},
        {QStringLiteral("attack_market"), Model::getInstance().ATTACK_MARKET},
    };
    return PostAndGetData::PleasePostData(
        url, vars, [](stage::Event &) { qDebug().noquote() << "user tag reply:" << PostAndGetData::replyText(TAG_LOADER); },
        [](stage::Event &) {}, TAG_LOADER);
}
