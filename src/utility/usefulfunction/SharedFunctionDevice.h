#pragma once
// The four platform flags every platform branch tests. Computed once per profile, from the
// runtime strings of the platform profile (see platform/Platform.h).

class SharedFunctionDevice
{
public:
    static bool isIPHONE();
    static bool isANDROID();
    static bool isDESKTOP();
    static bool isWEB();
    // A device is any platform that is not the desktop.
    static bool isDevice() { return !isDESKTOP(); }
};
