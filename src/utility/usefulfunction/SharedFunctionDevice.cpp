/*
 * Answers the four platform questions from one cached set of flags, which is rebuilt whenever the
 * current profile differs from the one it was built under.
 */
#include "utility/usefulfunction/SharedFunctionDevice.h"

#include "platform/Platform.h"

namespace {
struct Flags
{
    bool iphone, android, desktop, web;
    // Profile the flags were read under; flags() compares it to spot a stale set.
    platform::Profile from;
};

Flags compute()
{
    return Flags{platform::isIos(), platform::isAndroid(), platform::isDesktop(), platform::isWeb(),
                 platform::profile()};
}

// Once per run; again only when a test switched the profile.
const Flags &flags()
{
    static Flags f = compute();
    if (f.from != platform::profile())
        f = compute();
    return f;
}
} // namespace

bool SharedFunctionDevice::isIPHONE() { return flags().iphone; }
bool SharedFunctionDevice::isANDROID() { return flags().android; }
bool SharedFunctionDevice::isDESKTOP() { return flags().desktop; }
bool SharedFunctionDevice::isWEB() { return flags().web; }
