#pragma once
// The usage report: at every start on a device, one form POST telling the user-management server
// which install runs on which device, in which market build and version, for which grade and
// phone number. The reply is not used.

#include <QString>
#include <QUrl>
#include <QVariant>

struct UsageReportFields;

class AdvanceReportManager
{
public:
    // The report script's address; the shell sets it early in the start-up.
    struct State; // the part of the app state attackURL belongs to
    static QString &attackURL;

    static inline const QString REPORT_LOADER = QStringLiteral("_senduserReport");
    static inline const QString TAG_LOADER = QStringLiteral("_sendtags");
    // Sent for a device property the platform does not report (the form helper refuses null).
    static inline const QString UNKNOWN_DEVICE_VALUE = QStringLiteral("unknown");
    static inline const QString ADDRESS_NOT_SET = QStringLiteral("آدرس به درستی تنظیم نشده است");

    // Sends the report on devices; nothing on desktop or the browser build. False when nothing
    // was sent: the platform, an unset address (a programming error, reported on the debug
    // output) or an address outside the configured user-management server.
    static bool sendUserReportToServer(const QVariant &_tag = QVariant());
    // A caller's object as JSON in set_user_tag, with guid and attack_market; the reply goes to
    // the debug output.
    static bool sendTag(const QVariant &_tag);

    // The nine fields as they would be sent now.
    static UsageReportFields collectFields();

    // Whether url lies under the configured user-management base address, and that base may be
    // used (https, or http on a loopback address).
    static bool isUserServerAddress(const QUrl &url);
};
