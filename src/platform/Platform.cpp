/*
 * Settles which platform the app behaves as and derives its runtime strings from that. A profile
 * set through the test seams wins; otherwise the environment is read once and the answer kept in
 * the app state. The strings carry markers that other code looks for, so their wording is part of
 * the contract.
 */
#include "platform/Platform.h"

#include "platform/AppState.h"
#include "platform/NativeServices.h"

#include <QSysInfo>
#include <QtGlobal>
#include <optional>

namespace platform {

// Empty until profile() first needs it; an empty value is what makes the environment be read
// again.
struct ProfileDecision
{
    std::optional<Profile> profile;
};

namespace {

Profile fromEnvironment()
{
    // Spaces and case are ignored, so " iOS " selects Ios.
    const QString v = qEnvironmentVariable("DORVIPAVREL_PLATFORM").trimmed().toLower();
    if (v == QLatin1String("android"))
        return Profile::Android;
    if (v == QLatin1String("ios"))
        return Profile::Ios;
    if (v == QLatin1String("web"))
        return Profile::Web;
    return Profile::Desktop; // unset, "desktop" or anything unknown
}

} // namespace

Profile profile()
{
    // The override is not copied into the decision, so it stops counting as soon as the seam is
    // cleared.
    if (const auto &p = Services::seams().profile)
        return *p;
    // A reference into the app state, so the assignment below is remembered for later calls.
    std::optional<Profile> &decided = AppState::part<ProfileDecision>().profile;
    if (!decided)
        decided = fromEnvironment();
    return *decided;
}

bool isDesktop() { return profile() == Profile::Desktop; }
bool isAndroid() { return profile() == Profile::Android; }
bool isIos() { return profile() == Profile::Ios; }
bool isWeb() { return profile() == Profile::Web; }

QString profileName(Profile p)
{
    switch (p) {
    case Profile::Android: return QStringLiteral("android");
    case Profile::Ios: return QStringLiteral("ios");
    case Profile::Web: return QStringLiteral("web");
    case Profile::Desktop: break;
    }
    return QStringLiteral("desktop");
}

QString profileName() { return profileName(profile()); }

QString osDescription()
{
    switch (profile()) {
    case Profile::Android: return QStringLiteral("Linux (Android stand-in)");
    case Profile::Ios: return QStringLiteral("iPhone OS 16 (stand-in)");
    case Profile::Web: return QStringLiteral("Browser");
    case Profile::Desktop: break;
    }
    // "Windows-compatible" must stay even on Linux: the desktop flag looks for "Win" in this
    // string.
    return QStringLiteral("Windows-compatible desktop (") + QSysInfo::prettyProductName()
           + QLatin1Char(')');
}

QString runtimeVersion()
{
    switch (profile()) {
    case Profile::Android: return QStringLiteral("AND 33,0,0");
    case Profile::Ios: return QStringLiteral("IOS 16,0");
    case Profile::Web: return QStringLiteral("WEB 1,0");
    case Profile::Desktop: break;
    }
    // qVersion() is the Qt library loaded at run time, not the one compiled against.
    return QStringLiteral("LNX ") + QString::fromLatin1(qVersion());
}

QString playerType()
{
    return profile() == Profile::Web ? QStringLiteral("PlugIn") : QStringLiteral("Desktop");
}

bool isDebugBuild()
{
#ifdef QT_DEBUG
    return true;
#else
    // Exactly "1" counts; "true" or "yes" does not.
    return qEnvironmentVariable("DORVIPAVREL_DEBUG_RUNTIME") == QLatin1String("1");
#endif
}

} // namespace platform
