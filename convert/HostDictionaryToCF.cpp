// A host Dictionary to a mutable CFDictionary with CF-type callbacks. Each key and value
// converts through CopyVariantAsCFType; a key or value that converts to NULL is stored as
// kCFNull, and an entry whose host key is nil is left out. Keys that convert to equal CF
// values fall on one entry, the later index winning.
#include "HostToCF.h"

#include "OpenContainers.h"
#include "VariantAccess.h"
#include "host_interface.h"

// Converts entry `index` of `d` into `result`, giving back the host key and value. Without a
// key (nil, or no key getter) the entry is left out and its value is not asked for: the
// host raises an exception for a key it does not hold.
static void SetConvertedEntry(CFMutableDictionaryRef result, REALobject d, int32_t index)
{
    REALobject key = GetDictionaryKey(d, index);
    if (key == nullptr)
        return;
    REALobject value = GetDictionaryValue(d, key);
    CFTypeRef cfKey = CopyVariantAsCFType(key);
    CFTypeRef cfValue = CopyVariantAsCFType(value);
    CFDictionarySetValue(result, cfKey ? cfKey : kCFNull, cfValue ? cfValue : kCFNull);
    if (cfKey)
        CFRelease(cfKey);
    if (cfValue)
        CFRelease(cfValue);
    REALUnlockObject(key);
    if (value)
        REALUnlockObject(value);
}

// A new CFDictionary with every entry of the open Dictionary `d` converted, or NULL.
static CFMutableDictionaryRef CopyEntries(REALobject d)
{
    int32_t count = GetDictionaryCount(d);
    CFMutableDictionaryRef result =
        CFDictionaryCreateMutable(nullptr, count > 0 ? count : 0, &kCFTypeDictionaryKeyCallBacks,
                                  &kCFTypeDictionaryValueCallBacks);
    if (result == nullptr)
        return nullptr;
    for (int32_t i = 0; i < count; i++)
        SetConvertedEntry(result, d, i);
    return result;
}

// A new mutable CFDictionary of the converted entries of a host Dictionary, or NULL (also
// when the Dictionary is nested too deep or inside itself).
CFDictionaryRef NewCFDictionary(REALobject d)
{
    if (d == nullptr || !EnterOpenContainer(d))
        return nullptr;
    CFMutableDictionaryRef result = CopyEntries(d);
    LeaveOpenContainer();
    return result;
}
