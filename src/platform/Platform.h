#pragma once
// The one place that decides which platform the app behaves as. A Linux build is the desktop;
// DORVIPAVREL_PLATFORM=android|ios|web selects a device profile, served by stand-ins, so the
// device branches run in tests and demos.

#include <QString>

namespace platform {

enum class Profile { Desktop, Android, Ios, Web };

// Decided once per run (first call), from DORVIPAVREL_PLATFORM (case-insensitive) when it is set
// and valid, else Desktop; a test seam of platform::Services takes precedence.
Profile profile();
// The run's decision, a part of the app state.
struct ProfileDecision;

bool isDesktop();
bool isAndroid();
bool isIos();
bool isWeb();
QString profileName(); // "desktop", "android", "ios", "web"
QString profileName(Profile p);

// Runtime strings. They exist only so that the app's four platform flags keep the meaning they
// had on the original runtime: "iPhone" in osDescription() marks iOS, "AND" in runtimeVersion()
// marks Android, "Win" in osDescription() marks the desktop build, playerType() "PlugIn" marks
// the web build. Nothing else should parse them.
QString osDescription();
QString runtimeVersion();
QString playerType();

// True for a QT_DEBUG build or when DORVIPAVREL_DEBUG_RUNTIME=1.
bool isDebugBuild();

} // namespace platform
