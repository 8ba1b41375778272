/*
 * Gives the ad wrapper's notifications their own event class, in which the type string is the
 * whole message: a listener picks one of the constants to register for, and details such as an
 * error text or a reward's amount have no field to travel in.
 */
#pragma once
// The events of the ad wrapper, raised on AdMobManager::instance(). Plain: no fields, not
// bubbling, not cancelable.

#include "stage/Event.h"

class AdmobManagerEvent : public stage::Event
{
public:
    static const QString INTERSTITIAL_LOAD_SUCCESS;
    static const QString INTERSTITIAL_LOAD_ERROR;
    static const QString INTERSTITIAL_OPENED;
    static const QString INTERSTITIAL_CLOSED;
    static const QString INTERSTITIAL_FAILED;
    static const QString BANNER_LOAD_SUCCESS;
    static const QString BANNER_LOAD_ERROR;
    static const QString BANNER_OPENED;
    static const QString BANNER_CLOSED;
    static const QString REWARD_LOADED;
    static const QString REWARD_ERROR;
    static const QString REWARD_OPENED;
    static const QString REWARD_CLOSED;
    static const QString REWARD_REWARD;

    explicit AdmobManagerEvent(const QString &type) : stage::Event(type, false, false) {}
    QString toString() const override;
};
