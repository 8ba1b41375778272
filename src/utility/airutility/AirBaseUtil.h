#pragma once
// The application descriptor (version number and description) and small file helpers.

#include <QByteArray>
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
    // Android asks for the permission first; elsewhere successCallBack runs at once.
    static void checkPermission(const QString &permissionName, const std::function<void()> &successCallBack);

    // The descriptor's fields: build settings, overridable for tests.
    static void setDescriptorForTest(const QString &version, const QString &description);
};
