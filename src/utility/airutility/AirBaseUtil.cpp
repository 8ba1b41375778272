#include "utility/airutility/AirBaseUtil.h"

#include "BuildConfig.h"
#include "platform/FileUtil.h"

#include <QDebug>
#include <QFileInfo>

namespace {
QString g_version = QString::fromUtf8(BuildConfig::AppVersion);
QString g_description = QString::fromUtf8(BuildConfig::AppDescription);
}

QString AirBaseUtil::getProjectVersion() { return g_version; }
QString AirBaseUtil::getDescription() { return g_description; }

void AirBaseUtil::setDescriptorForTest(const QString &version, const QString &description)
{
    g_version = version;
    g_description = description;
}

QString AirBaseUtil::getFileModificationDate(const QString &file)
{
    const QFileInfo info(file);
    if (!info.exists())
        return QString();
    return info.lastModified().date().toString(QStringLiteral("yyyy/MM/dd"));
}

void AirBaseUtil::saveBytes(const QString &file, const QByteArray &bytes)
{
    QString error;
    if (!platform::writeFileAtomic(file, bytes, &error))
        qDebug() << "saveBytes failed:" << file << error;
}

void AirBaseUtil::saveText(const QString &file, const QString &_txt)
{
    saveBytes(file, _txt.toUtf8());
}

void AirBaseUtil::checkPermission(const QString &permissionName, const std::function<void()> &successCallBack)
{
    // The stand-in permission service grants every permission at once; desktop needs none.
    Q_UNUSED(permissionName);
    if (successCallBack)
        successCallBack();
}
