#pragma once
// The version script's reply: six texts, each "" until the reply sets it.

#include <QString>

class VersionControllerInfo
{
public:
    QString LastVersion;                 // "-1": no update
    QString AttackURL;                   // "": no update; "0": an update with nothing to open
    QString Force_Download;              // exactly "true" forces the update
    QString Tapsell_show;
    QString Tapsell_show_by_date;
    QString Tapsell_show_by_date_bazaar; // non-empty: the advert-date stamp on Bazaar builds

    // An update is offered: a latest version other than "-1" and an address.
    bool offersUpdate() const { return LastVersion != QLatin1String("-1") && !AttackURL.isEmpty(); }
    bool isForced() const { return Force_Download == QLatin1String("true"); }
};
