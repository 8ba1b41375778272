/*
 * Gives the event's text form: its type and the reply's update fields, without the Tapsell ones.
 */
#include "util/versioncontroller/VersionControllerEvent.h"

QString VersionControllerEvent::toString() const
{
    // All texts go into one arg() call, so a "%1" inside a server text is not substituted again.
    return QStringLiteral("[VersionControllerEvent type=\"%1\" LastVersion=\"%2\" AttackURL=\"%3\" force_download=\"%4\"]")
        .arg(type, Info.LastVersion, Info.AttackURL, Info.Force_Download);
}
