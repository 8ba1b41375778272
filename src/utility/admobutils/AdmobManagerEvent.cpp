/*
 * Holds the text behind each event type and a printable form of an event. The texts do not all
 * follow the constant names: INTERSTITIAL_FAILED is "interstitial_fail" and REWARD_LOADED is
 * "reward_load", so listeners should register through the constants. These strings are built
 * during static initialisation, so another file's static initialisers cannot rely on them being
 * filled yet.
 */
#include "utility/admobutils/AdmobManagerEvent.h"

const QString AdmobManagerEvent::INTERSTITIAL_LOAD_SUCCESS = QStringLiteral("interstitial_load_success");
const QString AdmobManagerEvent::INTERSTITIAL_LOAD_ERROR = QStringLiteral("interstitial_load_error");
const QString AdmobManagerEvent::INTERSTITIAL_OPENED = QStringLiteral("interstitial_opened");
const QString AdmobManagerEvent::INTERSTITIAL_CLOSED = QStringLiteral("interstitial_closed");
const QString AdmobManagerEvent::INTERSTITIAL_FAILED = QStringLiteral("interstitial_fail");
const QString AdmobManagerEvent::BANNER_LOAD_SUCCESS = QStringLiteral("banner_load_success");
const QString AdmobManagerEvent::BANNER_LOAD_ERROR = QStringLiteral("banner_load_error");
const QString AdmobManagerEvent::BANNER_OPENED = QStringLiteral("banner_opened");
const QString AdmobManagerEvent::BANNER_CLOSED = QStringLiteral("banner_closed");
const QString AdmobManagerEvent::REWARD_LOADED = QStringLiteral("reward_load");
const QString AdmobManagerEvent::REWARD_ERROR = QStringLiteral("reward_load_error");
const QString AdmobManagerEvent::REWARD_OPENED = QStringLiteral("reward_opened");
const QString AdmobManagerEvent::REWARD_CLOSED = QStringLiteral("reward_closed");
const QString AdmobManagerEvent::REWARD_REWARD = QStringLiteral("reward_reward");

QString AdmobManagerEvent::toString() const
{
    // A banner-opened event prints as [AdmobManagerEvent type="banner_opened"].
    return QStringLiteral("[AdmobManagerEvent type=\"%1\"]").arg(type);
}
