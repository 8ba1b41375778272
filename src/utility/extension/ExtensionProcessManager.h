#pragma once
#include "platform/Http.h"
#include "platform/NativeServices.h"

#include <QString>

class ExtensionProcessManager
{
public:
    // Takes the crash report the previous run left pending (sent only when pageAddress is not
    // empty) and installs the handler for this run. Desktop: false, nothing else happens.
    static bool manageException(const QString &pageAddress, const QString &phoneNumber);
    // The crash-report form, one field per row.
    static platform::FormFields crashForm(const platform::CrashReport &report, const platform::DeviceFacts &facts,
                                          const QString &phoneNumber);
    static QString getAttackOS();
    static QString getPlatformName();
    // Starts the attribution-and-analytics service, Android only: its application id, its start,
    // then the store name when one is given. The start-up leaves that service dormant.
    static void initMetrix(const QString &appId, const QString &storeName = QString());
};
