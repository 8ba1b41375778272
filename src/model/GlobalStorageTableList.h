#pragma once
// Every key of the settings store, and how a stored value is read back. No page spells a key
// itself: it takes the constant, appends the grade, or fills the pattern.

#include <QString>
#include <QVariant>

class GlobalStorageTableList
{
public:
    static inline const QString SECTION = QStringLiteral("dorvipavrel_section");
    static inline const QString PHONE_NUMBER = QStringLiteral("dorvipavrel_user_phone_number");
    static inline const QString MUSIC_BACKGROUND = QStringLiteral("dorvipavrel_music_background");
    static inline const QString MUSIC_EFFECT = QStringLiteral("dorvipavrel_music_effect");
    static inline const QString NEW_FEATURE = QStringLiteral("dorvipavrel_new_feature_txt");
    static inline const QString TAPSELL_TIMMING = QStringLiteral("dorvipavrel_tapsell_date");
    static inline const QString FINISH_SHEMSH_CHECK = QStringLiteral("dorvi_shemsh{0}_{1}_{2}");
    static inline const QString TOTAL_SHEMSH = QStringLiteral("total_shemsh_section");
    static inline const QString TOTAL_GET_SHEMSH = QStringLiteral("total_get_shemsh_section");
    static inline const QString PROTECT_YOUR_SELF_IS_UNLOCK = QStringLiteral("protect_your_self_locker");
    static inline const QString SO_USER_GUID = QStringLiteral("user_guid");
    static inline const QString SO_USER_SESSIONS = QStringLiteral("user_sessions");

    // ---- Keys that take a grade, a version or a pattern ----
    static QString totalShemshKey(uint grade);      // total_shemsh_section<grade>
    static QString totalGetShemshKey(uint grade);   // total_get_shemsh_section<grade>
    static QString shemshKey(uint grade, const QString &book, const QString &lesson);
    static QString newFeatureKey(const QString &version);

    // ---- Read rules; each takes what GlobalStorage::load returned ----
    // The music and effects switches: on unless the stored value is the Boolean false.
    static bool switchOn(const QVariant &stored);
    static bool musicOn(const QVariant &stored) { return switchOn(stored); }
    static bool effectsOn(const QVariant &stored) { return switchOn(stored); }
    // Gold-bar counters: unset 0; an unsigned whole number (fractions dropped, negatives 0,
    // saturating at the largest uint).
    static uint goldBars(const QVariant &stored);
    // The grade as the usage report sends it: its decimal text, "0" when unset.
    static QString sectionText(const QVariant &stored);
    // The grade as a number, 0 when unset.
    static uint section(const QVariant &stored);
    // The phone number as the usage report sends it: "0" when unset.
    static QString phoneText(const QVariant &stored);
    // Unlocked only when exactly the text "yes"; the parental lock stores toggledProtect().
    static bool protectUnlocked(const QVariant &stored);
    static QString toggledProtect(const QVariant &stored);
    // Awarded only when exactly the text "check".
    static bool shemshAwarded(const QVariant &stored);
    static inline const QString SHEMSH_AWARDED = QStringLiteral("check");
    // The daily stamp: an unset (or unreadable) stamp is earlier than any time.
    static bool stampEarlierThan(const QVariant &stored, qint64 nowMs);
};
