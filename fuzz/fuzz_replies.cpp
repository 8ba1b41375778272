// The decoders of the user-management server's replies on any bytes.
#include "util/project/ServerContract.h"

#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray reply(reinterpret_cast<const char *>(data), qsizetype(size));
    ServerContract::decodeSettingsFlag(reply);
    bool ok = false;
    const double location = ServerContract::decodeLocation(reply, &ok);
    // A failed decode has to leave the location at exactly 0, and the value must be finite in
    // either case: ok false with 12.5 traps, ok true with 12.5 passes.
    if (!std::isfinite(location) || (!ok && location != 0))
        __builtin_trap();
    if (const auto pairs = ServerContract::decodeUrlPairs(reply)) {
        for (auto it = pairs->cbegin(); it != pairs->cend(); ++it) {
            // One pair with an empty name is enough to trap; empty values are allowed.
            if (it.key().isEmpty())
                __builtin_trap();
        }
    }
    return 0;
}
