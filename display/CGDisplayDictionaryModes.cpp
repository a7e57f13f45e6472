// The older form of display modes: a CFDictionary under fixed keys, given to host code as a
// host Dictionary. The system owns every mode dictionary it gives (they come from Get
// functions), so nothing received here is released; what the plug-in makes to pass to the
// system (a mode dictionary, a property name) is released right after the call.
#include "CFToHost.h"
#include "DisplayServices.h"
#include "HostToCF.h"
#include "TextBridge.h"

// The display's modes as host Dictionaries in the system's order; an empty array when the
// system has no list, nil only when the host cannot make the array.
REALarray rbCGDisplayAvailableModes(REALobject self)
{
    REALarray modes = REALCreateArrayDictionary(-1);
    if (modes == nullptr)
        return nullptr;
    CFArrayRef list = CGDisplayAvailableModes(GetCGDirectDisplayID(self));
    if (list == nullptr)
        return modes;
    int32_t filled = 0;
    CFIndex count = CFArrayGetCount(list);
    for (CFIndex i = 0; i < count; i++) {
        CFDictionaryRef mode = static_cast<CFDictionaryRef>(CFArrayGetValueAtIndex(list, i));
        if (mode != nullptr)
            AppendObjectToArray(modes, &filled, CFDictionaryRB(mode));
    }
    return modes;
}

// The display's current mode, or nil.
REALobject rbCGDisplayCurrentMode(REALobject self)
{
    return CFDictionaryRB(CGDisplayCurrentMode(GetCGDirectDisplayID(self)));
}

// The system's boolean word for a byref host boolean: its byte widened with its sign.
static boolean_t ExactMatchWord(const RBBoolean *exactMatch)
{
    return static_cast<boolean_t>(*exactMatch);
}

// The best mode for a depth and size, or nil; `exactMatch` tells whether it fits exactly
// and is written back whatever the system finds.
REALobject rbCGDisplayBestModeForParameters(REALobject self, int32_t bitsPerPixel, int32_t width,
                                            int32_t height, RBBoolean *exactMatch)
{
    boolean_t exact = ExactMatchWord(exactMatch);
    CFDictionaryRef mode = CGDisplayBestModeForParameters(
        GetCGDirectDisplayID(self), static_cast<size_t>(bitsPerPixel), static_cast<size_t>(width),
        static_cast<size_t>(height), &exact);
    *exactMatch = static_cast<RBBoolean>(exact);
    return CFDictionaryRB(mode);
}

// The same, preferring the refresh rate given in Hz.
REALobject rbCGDisplayBestModeForParametersAndRefreshRate(REALobject self, int32_t bitsPerPixel,
                                                          int32_t width, int32_t height,
                                                          int32_t refreshRate,
                                                          RBBoolean *exactMatch)
{
    boolean_t exact = ExactMatchWord(exactMatch);
    CFDictionaryRef mode = CGDisplayBestModeForParametersAndRefreshRate(
        GetCGDirectDisplayID(self), static_cast<size_t>(bitsPerPixel), static_cast<size_t>(width),
        static_cast<size_t>(height), static_cast<CGRefreshRate>(refreshRate), &exact);
    *exactMatch = static_cast<RBBoolean>(exact);
    return CFDictionaryRB(mode);
}

// The same among the modes that carry the key `propertyName` (nil: no such condition).
REALobject rbCGDisplayBestModeForParametersAndRefreshRateWithProperty(
    REALobject self, int32_t bitsPerPixel, int32_t width, int32_t height, int32_t refreshRate,
    REALstring propertyName, RBBoolean *exactMatch)
{
    boolean_t exact = ExactMatchWord(exactMatch);
    CFStringRef property = RBString2CFString(propertyName);
    CFDictionaryRef mode = CGDisplayBestModeForParametersAndRefreshRateWithProperty(
        GetCGDirectDisplayID(self), static_cast<size_t>(bitsPerPixel), static_cast<size_t>(width),
        static_cast<size_t>(height), static_cast<CGRefreshRate>(refreshRate), property, &exact);
    *exactMatch = static_cast<RBBoolean>(exact);
    if (property != nullptr)
        CFRelease(property);
    return CFDictionaryRB(mode);
}

// Switches the display to the mode a host Dictionary describes, until the program ends; the
// system's error code, or -1 when there is no dictionary to pass (nothing is called then).
int32_t rbCGDisplaySwitchToMode(REALobject self, REALobject mode)
{
    CFDictionaryRef dictionary = NewCFDictionary(mode);
    if (dictionary == nullptr)
        return -1;
    CGError result = CGDisplaySwitchToMode(GetCGDirectDisplayID(self), dictionary);
    CFRelease(dictionary);
    return result;
}
