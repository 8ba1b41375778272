/*
 * Gathers the text constants under which settings are saved, as inline statics that all including
 * sources share without a separate definition.
 */
#pragma once
// Every key of the settings store. No page spells a key itself.

#include <QString>

class GlobalStorageTableList
{
public:
    // The texts name data already saved on devices: with a changed text, the value stored under
    // the old one is no longer found.
    static inline const QString SECTION = QStringLiteral("dorvipavrel_section");
    static inline const QString PHONE_NUMBER = QStringLiteral("dorvipavrel_user_phone_number");
    static inline const QString MUSIC_BACKGROUND = QStringLiteral("dorvipavrel_music_background");
    static inline const QString MUSIC_EFFECT = QStringLiteral("dorvipavrel_music_effect");
    static inline const QString NEW_FEATURE = QStringLiteral("dorvipavrel_new_feature_txt");
    static inline const QString TAPSELL_TIMMING = QStringLiteral("dorvipavrel_tapsell_date");
    // A pattern with three slots, not a finished key. QString::arg does not fill {0}, since it
    // looks for markers such as %1.
    static inline const QString FINISH_SHEMSH_CHECK = QStringLiteral("dorvi_shemsh{0}_{1}_{2}");
    static inline const QString TOTAL_SHEMSH = QStringLiteral("total_shemsh_section");
    static inline const QString TOTAL_GET_SHEMSH = QStringLiteral("total_get_shemsh_section");
    static inline const QString PROTECT_YOUR_SELF_IS_UNLOCK = QStringLiteral("protect_your_self_locker");
    static inline const QString SO_USER_GUID = QStringLiteral("user_guid");
    static inline const QString SO_USER_SESSIONS = QStringLiteral("user_sessions");
};
