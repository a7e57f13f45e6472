// Host Variants to CF and Quartz values, by the Variant's type code: numbers of the matching
// width, Booleans, colours, Dates, arrays, objects by their class, and for every other code
// the Variant's text. Objects are tested in a fixed order (the table at the end); the first
// test that holds decides.
//
// Rows that wrap a reference the host object holds (the CG wrappers, the keychain classes,
// the CF wrapper family) hand out an extra retain of it; the others make new CF values.
#include "HostToCF.h"

#include <ApplicationServices/ApplicationServices.h>

#include "CFToHost.h"
#include "HostArraysToCF.h"
#include "TextBridge.h"
#include "VariantTypeCodes.h"
#include "VariantAccess.h"
#include "geometry.h"
#include "host_interface.h"
#include "instance_data.h"
#include "object_helpers.h"

static_assert(sizeof(CGRect) == 16, "a rectangle is four 32-bit floats");
static_assert(sizeof(CGPoint) == 8 && sizeof(CGSize) == 8, "points and sizes are two floats");

typedef bool (*ObjectTest)(REALobject object);
typedef CFTypeRef (*ObjectConverter)(REALobject object);

// One object row: the class named (or, without a name, the test) and its converter.
typedef struct ObjectRow {
    const char *className;
    ObjectTest test;
    ObjectConverter convert;
} ObjectRow;

// The first object row whose test holds for the non-nil `object`, or null (table at the end).
static const ObjectRow *MatchingObjectRow(REALobject object);

// A new CFNumber of `type` from the value at `value`.
static CFTypeRef NewNumber(CFNumberType type, const void *value)
{
    return CFNumberCreate(nullptr, type, value);
}

// A retained kCFBooleanTrue or kCFBooleanFalse.
static CFTypeRef CopyBoolean(bool value)
{
    return CFRetain(value ? kCFBooleanTrue : kCFBooleanFalse);
}

// A new colour of red, green, blue and alpha in the generic RGB colour space, made from the
// space itself: CGColorCreateGenericRGB arrives only with 10.5. Null when neither the space
// nor the colour can be made.
static CFTypeRef CreateColorInGenericRGB(const CGFloat components[4])
{
    CGColorSpaceRef space = CGColorSpaceCreateWithName(kCGColorSpaceGenericRGB);
    if (space == nullptr)
        return nullptr;
    CGColorRef color = CGColorCreate(space, components);
    CGColorSpaceRelease(space); // the colour keeps its own reference
    return color;
}

// The generic RGB colour of a host Color (&hAARRGGBB; the top byte is ignored), opaque.
static CFTypeRef CopyColor(int32_t rgb)
{
    CGFloat red = static_cast<CGFloat>((static_cast<uint32_t>(rgb) >> 16 & 0xFF) / 255.0);
    CGFloat green = static_cast<CGFloat>((static_cast<uint32_t>(rgb) >> 8 & 0xFF) / 255.0);
    CGFloat blue = static_cast<CGFloat>((static_cast<uint32_t>(rgb) & 0xFF) / 255.0);
    if (CGColorCreateGenericRGB == nullptr) {
        const CGFloat components[4] = {red, green, blue, 1.0f};
        return CreateColorInGenericRGB(components);
    }
    return CGColorCreateGenericRGB(red, green, blue, 1.0f);
}

// The text form of any Variant; the empty CFString when the host gives no text.
static CFTypeRef CopyVariantText(REALobject v)
{
    REALstring text = GetVariantString(v);
    CFStringRef string = RBString2CFString(text);
    if (text)
        REALUnlockString(text);
    return string ? static_cast<CFTypeRef>(string) : CFRetain(CFSTR(""));
}

// A new CF value of a scalar Variant (Integer, Int64, Single, Double, Boolean, Colour).
static CFTypeRef CopyScalar(REALobject v, int32_t typeCode)
{
    switch (typeCode) {
    case kVariantInteger: {
        int32_t value = GetVariantInteger(v);
        return NewNumber(kCFNumberSInt32Type, &value);
    }
    case kVariantInt64: {
        int64_t value = GetVariantLong(v);
        return NewNumber(kCFNumberSInt64Type, &value);
    }
    case kVariantSingle: {
        float value = GetVariantSingle(v);
        return NewNumber(kCFNumberFloat32Type, &value);
    }
    case kVariantDouble: {
        double value = GetVariantDouble(v);
        return NewNumber(kCFNumberFloat64Type, &value);
    }
    case kVariantBoolean:
        return CopyBoolean((GetVariantInteger(v) & 0xFF) != 0);
    case kVariantColor:
        return CopyColor(GetVariantInteger(v));
    }
    return nullptr;
}

// A new CF value of a host object, by the first object row whose test holds.
static CFTypeRef CopyObject(REALobject object)
{
    const ObjectRow *row = MatchingObjectRow(object);
    if (row)
        return row->convert(object);
    CFTypeRef wrapped = GetCFTypeRef(object);
    return wrapped ? CFRetain(wrapped) : nullptr;
}

// Any host Variant (or nil) as a new CF value, or NULL.
CFTypeRef CopyVariantAsCFType(REALobject v)
{
    if (v == nullptr)
        return nullptr;
    int32_t typeCode = GetVariantType(v);
    switch (typeCode) {
    case kVariantNil:
        return nullptr;
    case kVariantInteger:
    case kVariantInt64:
    case kVariantSingle:
    case kVariantDouble:
    case kVariantBoolean:
    case kVariantColor:
        return CopyScalar(v, typeCode);
    case kVariantDate:
        return RBDate2CFDate(v);
    case kVariantObject:
        return CopyObject(v);
    }
    // Every array code lies at kVariantArray or above, so other codes skip the array test.
    if (typeCode >= kVariantArray && IsConvertibleArrayType(typeCode))
        return CopyHostArrayAsCFArray(v, typeCode);
    return CopyVariantText(v);
}

// Object rows that need a function of their own.

// 16 bytes: origin x, origin y, width, height as 32-bit floats.
static CFTypeRef CopyRectData(REALobject object)
{
    CGRect rect;
    GetRect(object, &rect);
    return CFDataCreate(nullptr, reinterpret_cast<const UInt8 *>(&rect), sizeof rect);
}

// 8 bytes: width, height as 32-bit floats.
static CFTypeRef CopySizeData(REALobject object)
{
    CGSize size;
    GetSize(object, &size);
    return CFDataCreate(nullptr, reinterpret_cast<const UInt8 *>(&size), sizeof size);
}

// 8 bytes: x, y as 32-bit floats.
static CFTypeRef CopyPointData(REALobject object)
{
    CGPoint point;
    GetPoint(object, &point);
    return CFDataCreate(nullptr, reinterpret_cast<const UInt8 *>(&point), sizeof point);
}

// A memory block as a CFData of its bytes.
static CFTypeRef CopyMemoryBlock(REALobject object)
{
    return RBMemory2CFData(object);
}

// A FolderItem as a file CFURL.
static CFTypeRef CopyFolderItem(REALobject object)
{
    return MakeCFURLfromFolderItem(object);
}

// A host Dictionary as a CFDictionary.
static CFTypeRef CopyDictionary(REALobject object)
{
    return NewCFDictionary(object);
}

// The image a CGImageQZX holds, retained.
static CFTypeRef CopyImage(REALobject object)
{
    return CGImageRetain(GetCGImageRef(object));
}

// The colour space a CGColorSpaceQZX holds, retained.
static CFTypeRef CopyColorSpace(REALobject object)
{
    return CGColorSpaceRetain(GetCGColorSpaceRef(object));
}

// The colour a CGColorQZX holds, retained.
static CFTypeRef CopyWrappedColor(REALobject object)
{
    return CGColorRetain(GetCGColorRef(object));
}

// The data provider a CGDataProviderQZX holds, retained.
static CFTypeRef CopyDataProvider(REALobject object)
{
    return CGDataProviderRetain(GetCGDataProviderRef(object));
}

// The data consumer a CGDataConsumerQZX holds, retained.
static CFTypeRef CopyDataConsumer(REALobject object)
{
    return CGDataConsumerRetain(GetCGDataConsumerRef(object));
}

// The keychain classes keep their reference in the first word of their instance data.
static CFTypeRef CopyKeychainRef(REALobject object)
{
    CFTypeRef wrapped = *static_cast<CFTypeRef *>(GetInstanceData(object));
    return wrapped ? CFRetain(wrapped) : nullptr;
}

// A host class that is recognised by a method only it declares, remembered by class: once
// an object found to have the method is also an instance of the class of that name, later
// instances of the class (subclasses included) are recognised by one is-a test, early in the
// table, without looking the method up.
typedef struct MethodRecognisedClass {
    const char *className;
    ObjectTest hasMethod;
    REALclassRef learned; /* null until an object has shown the class to be the one */
} MethodRecognisedClass;

static MethodRecognisedClass gMemoryBlockClass = {"MemoryBlock", IsMemoryBlock, nullptr};
static MethodRecognisedClass gFolderItemClass = {"FolderItem", IsFolderItem, nullptr};

// True when `object` is an instance of the class of `test` already learned.
static bool IsOfLearnedClass(const MethodRecognisedClass *test, REALobject object)
{
    return test->learned != nullptr && REALObjectIsA(object, test->learned);
}

// True when `object` has the method of `test`; the first such object that is also an
// instance of the class of that name teaches the class.
static bool HasRecognisingMethod(MethodRecognisedClass *test, REALobject object)
{
    if (!test->hasMethod(object))
        return false;
    if (test->learned == nullptr) {
        REALclassRef cls = REALGetClassRef(test->className);
        if (cls != nullptr && REALObjectIsA(object, cls))
            test->learned = cls;
    }
    return true;
}

static bool IsLearnedMemoryBlock(REALobject object)
{
    return IsOfLearnedClass(&gMemoryBlockClass, object);
}

static bool IsLearnedFolderItem(REALobject object)
{
    return IsOfLearnedClass(&gFolderItemClass, object);
}

static bool HasMemoryBlockMethod(REALobject object)
{
    return HasRecognisingMethod(&gMemoryBlockClass, object);
}

static bool HasFolderItemMethod(REALobject object)
{
    return HasRecognisingMethod(&gFolderItemClass, object);
}

// Object rows in the order they are tested; an object that none fits is tried as a member of
// the CF wrapper family. Memory blocks and folder items are recognised by a method their host
// classes declare, and another class may declare the same one (to the host, the data
// consumer wrapper's "Constructor(capacity As Integer)" is the memory block's constructor),
// so the method rows come after the rows that test a class by name. Once such a class is
// learned, its instances are matched by class right after the dictionary row, which spares a
// memory block the is-a tests of every named row; before that the learned rows hold for none.
// clang-format off
static const ObjectRow kObjectRows[] = {
    {nullptr,             IsDictionary,         CopyDictionary},
    {nullptr,             IsLearnedMemoryBlock, CopyMemoryBlock},
    {nullptr,             IsLearnedFolderItem,  CopyFolderItem},
    {"CGRectQZX",         nullptr,              CopyRectData},
    {"CGSizeQZX",         nullptr,              CopySizeData},
    {"CGPointQZX",        nullptr,              CopyPointData},
    {"CGImageQZX",        nullptr,              CopyImage},
    {"CGColorSpaceQZX",   nullptr,              CopyColorSpace},
    {"CGColorQZX",        nullptr,              CopyWrappedColor},
    {"CGDataProviderQZX", nullptr,              CopyDataProvider},
    {"CGDataConsumerQZX", nullptr,              CopyDataConsumer},
    {"KeychainQZX",       nullptr,              CopyKeychainRef},
    {"KeychainItemQZX",   nullptr,              CopyKeychainRef},
    {nullptr,             HasMemoryBlockMethod, CopyMemoryBlock},
    {nullptr,             HasFolderItemMethod,  CopyFolderItem},
};
// clang-format on

enum { kObjectRowCount = sizeof kObjectRows / sizeof kObjectRows[0] };

// The host's class of each row that names one, once the host has found it; a class not yet
// found is asked for again, since another plug-in may register it later.
static REALclassRef gObjectRowClasses[kObjectRowCount];

// True when row `index` holds for the non-nil `object`.
static bool ObjectRowHolds(int index, REALobject object)
{
    const ObjectRow &row = kObjectRows[index];
    if (row.className == nullptr)
        return row.test(object);
    REALclassRef &cls = gObjectRowClasses[index];
    if (cls == nullptr)
        cls = REALGetClassRef(row.className);
    return cls != nullptr && REALObjectIsA(object, cls);
}

// The first row whose test holds for `object`, or null.
static const ObjectRow *MatchingObjectRow(REALobject object)
{
    for (int i = 0; i < kObjectRowCount; i++)
        if (ObjectRowHolds(i, object))
            return &kObjectRows[i];
    return nullptr;
}
