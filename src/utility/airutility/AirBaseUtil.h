#pragma once
// The application descriptor (version number and description) and small file helpers.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>

class AirBaseUtil
{
public:
    static QString getProjectVersion();
    static QString getDescription();
    // year "/" month "/" day, month and day in two digits; "" when the file does not exist.
    static QString getFileModificationDate(const QString &file);
    static void saveBytes(const QString &file, const QByteArray &bytes);
    static void saveText(const QString &file, const QString &_txt);
    // Android: registers the permission with the device's permission service, asks the user when
    // it is not decided yet (and again after an explanation), and calls successCallBack once it
    // is granted (at once when it already is); nothing when the service is missing. A failure of
    // the service shows the toast "Error:" and its message. Elsewhere successCallBack runs at
    // once. A callback whose context is gone is not called. Arguments are bound in the callback.
    static void checkPermission(const QString &permissionName, std::function<void()> successCallBack,
                                QObject *context = nullptr);
};
