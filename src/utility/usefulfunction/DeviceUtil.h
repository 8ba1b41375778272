#pragma once
#include <QString>

class DeviceUtil
{
public:
    // Android: maker "::" model (maker = manufacturer, or the brand when there is none);
    // "unknow" when the device information cannot be read; "DESKTOP_SERIAL" elsewhere.
    static QString grabPhoneBrandWithName();
};
