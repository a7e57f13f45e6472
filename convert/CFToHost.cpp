// CoreFoundation values to host values: the one entry for any value, numbers, arrays and
// dictionaries.
//
// Arrays and dictionaries convert their elements through GetCFTypeAsVariant, so the
// conversion recurses with the nesting of the value. The open containers are kept on a
// stack: a container deeper than kConversionDepthLimit, or one met again inside itself,
// converts as nil, so a value that contains itself ends, and its work stays bounded (a
// dictionary holding itself under two keys would otherwise take 2^256 steps).
#include "CFToHost.h"

#include <ApplicationServices/ApplicationServices.h>

#include "ConversionLimits.h"
#include "HostArrayAccess.h"
#include "TextBridge.h"
#include "VariantAccess.h"
#include "host_interface.h"
#include "object_helpers.h"

// Containers being converted around the present call, outermost first; conversions run on
// the host's thread only, and the stack is empty between calls.
static CFTypeRef gOpenContainers[kConversionDepthLimit];
static int gOpenCount;

// Opens `container`; false (nothing opened) past the depth limit or when it is open already.
static bool EnterNesting(CFTypeRef container)
{
    if (gOpenCount >= kConversionDepthLimit)
        return false;
    for (int i = 0; i < gOpenCount; i++)
        if (gOpenContainers[i] == container)
            return false;
    gOpenContainers[gOpenCount++] = container;
    return true;
}

// Closes the container that the last successful EnterNesting opened.
static void LeaveNesting(void)
{
    gOpenCount--;
}

// A String Variant of `s`, giving up the caller's reference to `s`; nil for nil.
static REALobject AdoptAsStringVariant(REALstring s)
{
    if (s == nullptr)
        return nullptr;
    REALobject variant = REALNewVariantString(s);
    REALUnlockString(s);
    return variant;
}

// A new host Dictionary filled with the converted entries of `d`, or nil.
static REALobject ConvertCFDictionary(CFDictionaryRef d)
{
    if (!EnterNesting(d))
        return nullptr;
    REALobject dictionary = NewDictionary();
    if (dictionary)
        CFDictionaryApplyFunction(d, MyCFDictionaryApplierFunction, dictionary);
    LeaveNesting();
    return dictionary;
}

// A FolderItem for a file URL, else a String Variant of the URL's absolute text.
static REALobject ConvertCFURL(CFURLRef u)
{
    REALobject file = CFURL2RBFile(u);
    if (file)
        return file;
    return AdoptAsStringVariant(CFURL2RBString(u));
}

// Any CF or Quartz value as a new host value; the first matching type decides.
REALobject GetCFTypeAsVariant(CFTypeRef v)
{
    if (v == nullptr || v == kCFNull)
        return nullptr;
    CFTypeID type = CFGetTypeID(v);
    if (type == CFNullGetTypeID())
        return nullptr;
    if (type == CFDictionaryGetTypeID())
        return ConvertCFDictionary((CFDictionaryRef)v);
    if (type == CFStringGetTypeID())
        return AdoptAsStringVariant(CFString2RBString((CFStringRef)v));
    if (type == CFDataGetTypeID())
        return AdoptAsStringVariant(CFData2RBString((CFDataRef)v));
    if (type == CFDateGetTypeID())
        return CFDate2RBDate((CFDateRef)v);
    if (type == CGColorSpaceGetTypeID())
        return NewCGColorSpaceQZX((CGColorSpaceRef)v);
    if (type == CGColorGetTypeID())
        return NewCGColorQZX((CGColorRef)v);
    if (type == CGImageGetTypeID())
        return NewCGImageQZX((CGImageRef)v);
    if (type == CGLayerGetTypeID())
        return NewCGLayerQZX((CGLayerRef)v);
    if (type == CFURLGetTypeID())
        return ConvertCFURL((CFURLRef)v);
    if (type == CFBooleanGetTypeID())
        return REALNewVariantBoolean(CFBooleanGetValue((CFBooleanRef)v));
    if (type == CFNumberGetTypeID())
        return ConvertCFNumber((CFNumberRef)v);
    if (type == CFArrayGetTypeID())
        return (REALobject)ConvertCFArray((CFArrayRef)v);
    return NewCFObjectQZX(v);
}

// A new host Dictionary holding every entry of `d` converted, or nil.
REALobject CFDictionaryRB(CFDictionaryRef d)
{
    if (d == nullptr)
        return nullptr;
    return ConvertCFDictionary(d);
}

// Stores one entry of a CFDictionary, converted, into the host Dictionary `context`. A nil
// key or value (an empty string, kCFNull, an unconvertible value) is stored as nil.
void MyCFDictionaryApplierFunction(const void *key, const void *value, void *context)
{
    if (key == nullptr)
        return;
    REALobject dictionary = (REALobject)context;
    REALobject hostValue = GetCFTypeAsVariant((CFTypeRef)value);
    REALobject hostKey = GetCFTypeAsVariant((CFTypeRef)key);
    SetDictionaryValue(dictionary, hostKey, hostValue);
    REALUnlockObject(hostKey);
    REALUnlockObject(hostValue);
}

// A Double Variant for float types, an Int32 Variant for integers of up to 4 bytes, an Int64
// Variant for the rest; each read falls through to the next when it fails.
REALobject ConvertCFNumber(CFNumberRef n)
{
    if (n == nullptr)
        return nullptr;
    if (CFNumberIsFloatType(n)) {
        double real = 0.0;
        if (CFNumberGetValue(n, kCFNumberDoubleType, &real))
            return REALNewVariantDouble(real);
    }
    if (CFNumberGetByteSize(n) <= 4) {
        int32_t small = 0;
        if (CFNumberGetValue(n, kCFNumberLongType, &small))
            return REALNewVariantInteger(small);
    }
    int64_t large = 0;
    if (CFNumberGetValue(n, kCFNumberLongLongType, &large))
        return REALNewVariantInt64(large);
    return nullptr;
}

// A new host object array with one converted element per element of `a`; an element that
// converts to nil stays nil at its index.
REALarray ConvertCFArray(CFArrayRef a)
{
    if (a == nullptr || !EnterNesting(a))
        return nullptr;
    CFIndex count = CFArrayGetCount(a);
    REALarray array = REALCreateArrayObject((int32_t)count - 1);
    for (CFIndex i = 0; array != nullptr && i < count; i++) {
        REALobject element = GetCFTypeAsVariant(CFArrayGetValueAtIndex(a, i));
        REALSetArrayValue(array, (int32_t)i, element);
        REALUnlockObject(element);
    }
    LeaveNesting();
    return array;
}
