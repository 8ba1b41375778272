/*
 * Builds a device label, checking the platform first so that the device service is read on Android
 * only.
 */
#include "utility/usefulfunction/DeviceUtil.h"

#include "platform/NativeServices.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"

QString DeviceUtil::grabPhoneBrandWithName()
{
    if (!SharedFunctionDevice::isANDROID())
        return QStringLiteral("DESKTOP_SERIAL");
    const platform::DeviceFacts facts = platform::Services::deviceInfo().read();
    if (!facts.ok)
        return QStringLiteral("unknow");
    // The brand stands in only when manufacturer holds no value.
    const QString maker = facts.manufacturer.has_value() ? *facts.manufacturer : facts.brand;
    return maker + QStringLiteral("::") + facts.model;
}
