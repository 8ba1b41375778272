#include "utility/usefulfunction/SharedFunctionDevice.h"

#include "platform/Platform.h"

namespace {
struct Flags
{
    bool iphone, android, desktop, web;
};

Flags compute()
{
    return Flags{platform::isIos(), platform::isAndroid(), platform::isDesktop(), platform::isWeb()};
}

Flags &flags()
{
    static Flags f = compute();
    return f;
}
} // namespace

bool SharedFunctionDevice::isIPHONE() { return flags().iphone; }
bool SharedFunctionDevice::isANDROID() { return flags().android; }
bool SharedFunctionDevice::isDESKTOP() { return flags().desktop; }
bool SharedFunctionDevice::isWEB() { return flags().web; }
void SharedFunctionDevice::recomputeForTest() { flags() = compute(); }
