// CoreFoundation values to host values: the one entry for any value, numbers, arrays and
// dictionaries.
//
// Arrays and dictionaries convert their elements through GetCFTypeAsVariant, so the
// conversion recurses with the nesting of the value; the open containers bound it
// (OpenContainers.h). A value's type is matched against a table of types in a fixed order
// (at the end of the file), whose type IDs are asked once per process (TypeIDCache.h).
#include "CFToHost.h"

#include <ApplicationServices/ApplicationServices.h>

#include "HostArrayAccess.h"
#include "OpenContainers.h"
#include "TextBridge.h"
#include "TypeIDCache.h"
#include "VariantAccess.h"
#include "host_interface.h"
#include "object_helpers.h"

// Converts a value of the row's type into a new host value, or nil.
typedef REALobject (*ValueConverter)(CFTypeRef v);

// One type of the table: its type-ID function and the converter of its values.
typedef struct TypeRow {
    TypeIDFunction typeID;
    ValueConverter convert;
} TypeRow;

// The first row whose type is `type`, or null (table at the end).
static const TypeRow *TypeRowFor(CFTypeID type);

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
    if (!EnterOpenContainer(d))
        return nullptr;
    REALobject dictionary = NewDictionary();
    if (dictionary)
        CFDictionaryApplyFunction(d, MyCFDictionaryApplierFunction, dictionary);
    LeaveOpenContainer();
    return dictionary;
}

// Any CF or Quartz value as a new host value; the first row of its type decides.
REALobject GetCFTypeAsVariant(CFTypeRef v)
{
    if (v == nullptr || v == kCFNull)
        return nullptr;
    const TypeRow *row = TypeRowFor(CFGetTypeID(v));
    if (row == nullptr)
        return NewCFObjectQZX(v);
    return row->convert(v);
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
    REALobject dictionary = static_cast<REALobject>(context);
    REALobject hostValue = GetCFTypeAsVariant(value);
    REALobject hostKey = GetCFTypeAsVariant(key);
    SetDictionaryValue(dictionary, hostKey, hostValue);
    REALUnlockObject(hostKey);
    REALUnlockObject(hostValue);
}

// A Double Variant for float types, an Int32 Variant for integers of up to 4 bytes, an Int64
// Variant for the rest; each read falls through to the next when it fails. Also the number
// row's converter, so that a number in a container takes no extra call.
static REALobject ConvertNumber(CFTypeRef v)
{
    CFNumberRef n = static_cast<CFNumberRef>(v);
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

// A new host Variant of `n`, or nil (ConvertNumber).
REALobject ConvertCFNumber(CFNumberRef n)
{
    return n ? ConvertNumber(n) : nullptr;
}

// A new host object array with one converted element per element of `a`; an element that
// converts to nil stays nil at its index.
REALarray ConvertCFArray(CFArrayRef a)
{
    if (a == nullptr || !EnterOpenContainer(a))
        return nullptr;
    CFIndex count = CFArrayGetCount(a);
    REALarray array = REALCreateArrayObject(static_cast<int32_t>(count) - 1);
    for (CFIndex i = 0; array != nullptr && i < count; i++) {
        REALobject element = GetCFTypeAsVariant(CFArrayGetValueAtIndex(a, i));
        REALSetArrayValue(array, static_cast<int32_t>(i), element);
        REALUnlockObject(element);
    }
    LeaveOpenContainer();
    return array;
}

// Row converters, one per type of the table.

// CFNull: nil.
static REALobject ConvertNull(CFTypeRef)
{
    return nullptr;
}

static REALobject ConvertDictionaryValue(CFTypeRef v)
{
    return ConvertCFDictionary(static_cast<CFDictionaryRef>(v));
}

// A String Variant of the text, nil for the empty string.
static REALobject ConvertString(CFTypeRef v)
{
    return AdoptAsStringVariant(CFString2RBString(static_cast<CFStringRef>(v)));
}

// A String Variant of the bytes, without text encoding; nil for empty data.
static REALobject ConvertData(CFTypeRef v)
{
    return AdoptAsStringVariant(CFData2RBString(static_cast<CFDataRef>(v)));
}

static REALobject ConvertDate(CFTypeRef v)
{
    return CFDate2RBDate(static_cast<CFDateRef>(v));
}

static REALobject ConvertColorSpace(CFTypeRef v)
{
    return NewCGColorSpaceQZX(static_cast<CGColorSpaceRef>(const_cast<void *>(v)));
}

static REALobject ConvertColor(CFTypeRef v)
{
    return NewCGColorQZX(static_cast<CGColorRef>(const_cast<void *>(v)));
}

static REALobject ConvertImage(CFTypeRef v)
{
    return NewCGImageQZX(static_cast<CGImageRef>(const_cast<void *>(v)));
}

static REALobject ConvertLayer(CFTypeRef v)
{
    return NewCGLayerQZX(static_cast<CGLayerRef>(const_cast<void *>(v)));
}

// A FolderItem for a file URL, else a String Variant of the URL's absolute text.
static REALobject ConvertURL(CFTypeRef v)
{
    CFURLRef u = static_cast<CFURLRef>(v);
    REALobject file = CFURL2RBFile(u);
    if (file)
        return file;
    return AdoptAsStringVariant(CFURL2RBString(u));
}

static REALobject ConvertBoolean(CFTypeRef v)
{
    return REALNewVariantBoolean(CFBooleanGetValue(static_cast<CFBooleanRef>(v)));
}

static REALobject ConvertArray(CFTypeRef v)
{
    return reinterpret_cast<REALobject>(ConvertCFArray(static_cast<CFArrayRef>(v)));
}

// The types in the order they are matched; a value of any other type is wrapped by
// NewCFObjectQZX. The Quartz type-ID functions are linked weakly and called without a
// presence test.
// clang-format off
static const TypeRow kTypeRows[] = {
    {CFNullGetTypeID,       ConvertNull},
    {CFDictionaryGetTypeID, ConvertDictionaryValue},
    {CFStringGetTypeID,     ConvertString},
    {CFDataGetTypeID,       ConvertData},
    {CFDateGetTypeID,       ConvertDate},
    {CGColorSpaceGetTypeID, ConvertColorSpace},
    {CGColorGetTypeID,      ConvertColor},
    {CGImageGetTypeID,      ConvertImage},
    {CGLayerGetTypeID,      ConvertLayer},
    {CFURLGetTypeID,        ConvertURL},
    {CFBooleanGetTypeID,    ConvertBoolean},
    {CFNumberGetTypeID,     ConvertNumber},
    {CFArrayGetTypeID,      ConvertArray},
};
// clang-format on
enum { kTypeRowCount = sizeof kTypeRows / sizeof kTypeRows[0] };
static CFTypeID gTypeRowIDs[kTypeRowCount];

// The row found for each small type ID, once a walk of the table has found it: type IDs are
// small numbers, and a value of a type seen before then takes one look instead of a walk.
enum { kTypeIDSlots = 256 };
static const TypeRow *gRowOfTypeID[kTypeIDSlots];

// The first row of `type` by a walk of the table, asking the type IDs not yet known in
// order; null when no row has that type.
static const TypeRow *WalkTypeRows(CFTypeID type)
{
    for (int i = 0; i < kTypeRowCount; i++)
        if (CachedTypeID(kTypeRows[i].typeID, &gTypeRowIDs[i]) == type)
            return &kTypeRows[i];
    return nullptr;
}

// The first row of `type`, or null.
static const TypeRow *TypeRowFor(CFTypeID type)
{
    if (type >= kTypeIDSlots)
        return WalkTypeRows(type);
    if (gRowOfTypeID[type] == nullptr)
        gRowOfTypeID[type] = WalkTypeRows(type);
    return gRowOfTypeID[type];
}
