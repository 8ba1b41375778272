/*
 * Names the advert formats and picks the ad network that callers get.
 */
#include "utility/admobutils/AdNetwork.h"

#include "platform/NativeServices.h"
#include "utility/admobutils/StandInAdNetwork.h"

namespace {
std::unique_ptr<AdNetwork> &slot()
{
    static std::unique_ptr<AdNetwork> s;
    return s;
}
} // namespace

QString adFormatName(AdFormat f)
{
    switch (f) {
    case AdFormat::Interstitial: return QStringLiteral("interstitial");
    case AdFormat::Rewarded: return QStringLiteral("rewarded");
    case AdFormat::Banner: return QStringLiteral("banner");
    case AdFormat::Native: return QStringLiteral("native");
    case AdFormat::AppOpen: return QStringLiteral("appOpen");
    }
    // Reached only by a value outside the enumerators.
    return QString();
}

AdNetwork &AdNetwork::current()
{
    if (AdNetwork *seam = platform::Services::backend<AdNetwork>())
        return *seam;
    // Made on first need and kept, so later calls share its script and log.
    if (!slot())
        slot() = std::make_unique<StandInAdNetwork>();
    return *slot();
}
