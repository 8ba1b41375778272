#pragma once
// Raised once on a VersionController when its reply has been read. Not bubbling, cancelable.

#include "stage/Event.h"
#include "util/versioncontroller/VersionControllerInfo.h"

class VersionControllerEvent : public stage::Event
{
public:
    static inline const QString COMPLETE = stage::EventType::Complete;

    explicit VersionControllerEvent(const VersionControllerInfo &info)
        : stage::Event(COMPLETE, false, true), Info(info)
    {
    }
    QString toString() const override;

    VersionControllerInfo Info;
};
