#pragma once
#include <QString>

class ExtensionProcessManager
{
public:
    // Takes the crash report the previous run left pending (sent only when pageAddress is not
    // empty) and installs the handler for this run. Desktop: false, nothing else happens.
    static bool manageException(const QString &pageAddress, const QString &phoneNumber);
    static QString getAttackOS();
    static QString getPlatformName();
};
