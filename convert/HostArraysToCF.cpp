// Host arrays to CFArrays, element by element through the array readers. Elements that
// convert to NULL are left out, so later ones move up, except in string arrays, where they
// become the empty string and the indexes keep their places.
//
// The converter of an array type is found by its element's code in a table indexed by that
// code (at the end of the file), so a code that is no array, such as a String's, is told
// apart without a search.
#include "HostArraysToCF.h"

#include "HostArrayAccess.h"
#include "HostToCF.h"
#include "OpenContainers.h"
#include "TextBridge.h"
#include "VariantTypeCodes.h"
#include "host_interface.h"

// Converts element `index` of an array whose upper bound `ubound` was read before the walk
// into a new CF value, or NULL to leave it out.
typedef CFTypeRef (*ElementConverter)(REALarray a, int32_t ubound, int32_t index);

// The converter of an array type code, or null (table at the end).
static ElementConverter ConverterFor(int32_t typeCode);

// True for the array type codes that convert element by element.
bool IsConvertibleArrayType(int32_t typeCode)
{
    return ConverterFor(typeCode) != nullptr;
}

// Appends the converted elements 0 to `ubound` of `a` to `result`.
static void AppendElements(CFMutableArrayRef result, REALarray a, int32_t ubound,
                           ElementConverter convert)
{
    for (int32_t i = 0; i <= ubound; i++) {
        CFTypeRef element = convert(a, ubound, i);
        if (element == nullptr)
            continue;
        CFArrayAppendValue(result, element);
        CFRelease(element);
    }
}

// Appends elements 0 to `ubound` of a Boolean array read straight from its element store:
// each byte appends the matching constant, which the array retains for itself.
static void AppendBooleans(CFMutableArrayRef result, const RBBoolean *elements, int32_t ubound)
{
    for (int32_t i = 0; i <= ubound; i++)
        CFArrayAppendValue(result, elements[i] != 0 ? kCFBooleanTrue : kCFBooleanFalse);
}

// Appends the elements of `a`, Boolean arrays on the direct route byte by byte, the others
// through the converter of their type.
static void AppendArray(CFMutableArrayRef result, REALarray a, int32_t typeCode, int32_t ubound)
{
    const RBBoolean *booleans = nullptr;
    if (typeCode == kVariantArray + kVariantBoolean)
        booleans = DirectBooleanElements(a);
    if (booleans != nullptr)
        AppendBooleans(result, booleans, ubound);
    else
        AppendElements(result, a, ubound, ConverterFor(typeCode));
}

// A new CFArray of the elements of a host array of `typeCode`, or NULL (also when the array
// is nested too deep or inside itself).
CFArrayRef CopyHostArrayAsCFArray(REALobject array, int32_t typeCode)
{
    if (array == nullptr || ConverterFor(typeCode) == nullptr || !EnterOpenContainer(array))
        return nullptr;
    REALarray a = reinterpret_cast<REALarray>(array);
    int32_t ubound = REALGetArrayUBound(a);
    CFIndex capacity = ubound < 0 ? 0 : static_cast<CFIndex>(ubound) + 1;
    CFMutableArrayRef result = CFArrayCreateMutable(nullptr, capacity, &kCFTypeArrayCallBacks);
    if (result)
        AppendArray(result, a, typeCode, ubound);
    LeaveOpenContainer();
    return result;
}

// Element converters, one per element type. The plain values run no host code between the
// elements, so their readers take the bound read before the walk; the others may (a Date's
// properties, a string's text, an object's own conversion) and read it for each element.

// An Integer element as a 32-bit CFNumber.
static CFTypeRef CopyIntegerElement(REALarray a, int32_t ubound, int32_t index)
{
    int32_t value = 0;
    ReadPlainArrayElement(a, ubound, index, &value);
    return CFNumberCreate(nullptr, kCFNumberSInt32Type, &value);
}

// An Int64 element as a 64-bit CFNumber.
static CFTypeRef CopyInt64Element(REALarray a, int32_t ubound, int32_t index)
{
    int64_t value = 0;
    ReadPlainArrayElement(a, ubound, index, &value);
    return CFNumberCreate(nullptr, kCFNumberSInt64Type, &value);
}

// A Single element as a 32-bit float CFNumber.
static CFTypeRef CopySingleElement(REALarray a, int32_t ubound, int32_t index)
{
    float value = 0.0f;
    ReadPlainArrayElement(a, ubound, index, &value);
    return CFNumberCreate(nullptr, kCFNumberFloat32Type, &value);
}

// A Double element as a 64-bit float CFNumber.
static CFTypeRef CopyDoubleElement(REALarray a, int32_t ubound, int32_t index)
{
    double value = 0.0;
    ReadPlainArrayElement(a, ubound, index, &value);
    return CFNumberCreate(nullptr, kCFNumberFloat64Type, &value);
}

// A Boolean element (one byte) as kCFBooleanTrue or kCFBooleanFalse.
static CFTypeRef CopyBooleanElement(REALarray a, int32_t ubound, int32_t index)
{
    RBBoolean value = 0;
    ReadPlainArrayElement(a, ubound, index, &value);
    return CFRetain(value != 0 ? kCFBooleanTrue : kCFBooleanFalse);
}

// A Date element as a CFDate, or NULL.
static CFTypeRef CopyDateElement(REALarray a, int32_t, int32_t index)
{
    REALobject date = nullptr;
    REALGetArrayValue(a, index, &date);
    CFTypeRef result = RBDate2CFDate(date);
    if (date)
        REALUnlockObject(date);
    return result;
}

// A nil or empty string element becomes the empty string, so it keeps its index.
static CFTypeRef CopyStringElement(REALarray a, int32_t, int32_t index)
{
    REALstring text = nullptr;
    REALGetArrayValue(a, index, &text);
    CFStringRef string = RBString2CFString(text);
    if (text)
        REALUnlockString(text);
    return string ? static_cast<CFTypeRef>(string) : CFRetain(CFSTR(""));
}

// An object element (any Variant) converted in turn, or NULL.
static CFTypeRef CopyObjectElement(REALarray a, int32_t, int32_t index)
{
    REALobject object = nullptr;
    REALGetArrayValue(a, index, &object);
    CFTypeRef result = CopyVariantAsCFType(object);
    if (object)
        REALUnlockObject(object);
    return result;
}

// The element converters by the element's Variant code (the array's code less kVariantArray);
// null for the element types that convert through the array's text.
// clang-format off
static const ElementConverter kElementConverters[] = {
    nullptr,            // 0 nil
    nullptr,            // 1
    CopyIntegerElement, // 2 kVariantInteger
    CopyInt64Element,   // 3 kVariantInt64
    CopySingleElement,  // 4 kVariantSingle
    CopyDoubleElement,  // 5 kVariantDouble
    nullptr,            // 6
    CopyDateElement,    // 7 kVariantDate
    CopyStringElement,  // 8 kVariantString
    CopyObjectElement,  // 9 kVariantObject
    nullptr,            // 10
    CopyBooleanElement, // 11 kVariantBoolean
};
// clang-format on
enum { kElementCodes = sizeof kElementConverters / sizeof kElementConverters[0] };
static_assert(kElementCodes == kVariantBoolean + 1, "one slot per element code up to Boolean");

// The converter of `typeCode`, or null.
static ElementConverter ConverterFor(int32_t typeCode)
{
    if (typeCode < kVariantArray || typeCode >= kVariantArray + kElementCodes)
        return nullptr;
    return kElementConverters[typeCode - kVariantArray];
}
