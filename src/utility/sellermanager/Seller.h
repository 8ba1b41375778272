/*
 * Holds the fixed codes of stores and reseller websites as strings, with one test on a store code.
 * The two sets are separate: a store code is a lower-case word, a website code is a number kept as
 * text, and one name may occur in both with different values. The class has no state to set up, so
 * its members can be used without an object.
 */
#pragma once
// Which store a build belongs to (the application descriptor's description), and the reseller
// website codes.

#include <QString>

class Seller
{
public:
    static inline const QString MARKET_APALL = QStringLiteral("apall");
    static inline const QString MARKET_BAZAAR = QStringLiteral("bazaar");
    static inline const QString MARKET_GOOGLE = QStringLiteral("google");
    static inline const QString MARKET_DESKTOP = QStringLiteral("desktop");
    static inline const QString MARKET_APPLE = QStringLiteral("apple");
    static inline const QString MARKET_AMAZON = QStringLiteral("amazon");
    static inline const QString MARKET_QUADREL = QStringLiteral("quadrel");
    static inline const QString MARKET_QUADREL_DESKTOP = QStringLiteral("quadrel_desktop");
    static inline const QString MARKET_CHARKHONEH = QStringLiteral("charkhoneh");
    static inline const QString MARKET_IRANCELL = QStringLiteral("irancell");
    static inline const QString MARKET_MCI = QStringLiteral("mci");

    // There is no code "1001".
    static inline const QString WEBSITE_QUADREL = QStringLiteral("1000");
    static inline const QString WEBSITE_APKTOPS = QStringLiteral("1002");
    static inline const QString WEBSITE_ANDROIDINA = QStringLiteral("1003");
    static inline const QString WEBSITE_BAZAAR = QStringLiteral("1004");
    static inline const QString WEBSITE_MYKET = QStringLiteral("1005");
    static inline const QString WEBSITE_PATOUGHU = QStringLiteral("1006");
    static inline const QString WEBSITE_IRDL = QStringLiteral("1007");
    static inline const QString WEBSITE_ANDROIDKADEH = QStringLiteral("1008");
    static inline const QString WEBSITE_ANDROIDGOZAR = QStringLiteral("1009");
    static inline const QString WEBSITE_ANDROIDHA = QStringLiteral("1010");
    static inline const QString WEBSITE_4DOWNLOADS = QStringLiteral("1011");

    // The comparison is exact and case-sensitive: "bazaar" gives true, while "Bazaar", an empty
    // string and the website code "1004" give false.
    static bool isBazaar(const QString &market) { return market == MARKET_BAZAAR; }
};
