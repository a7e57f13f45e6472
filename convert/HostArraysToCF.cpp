// Host arrays to CFArrays, element by element through the array readers. Elements that
// convert to NULL are left out, so later ones move up, except in string arrays, where they
// become the empty string and the indexes keep their places.
#include "HostToCFNesting.h"

#include "HostArrayAccess.h"
#include "HostToCF.h"
#include "TextBridge.h"
#include "host_interface.h"

// Converts element `index` of an array into a new CF value, or NULL to leave it out.
typedef CFTypeRef (*ElementConverter)(REALarray a, int32_t index);

// One array type code and the converter of its elements.
typedef struct ArrayRow {
    int32_t typeCode;
    ElementConverter convert;
} ArrayRow;

// The row of an array type code, or null (table at the end).
static const ArrayRow *ArrayRowFor(int32_t typeCode);

// True for the array type codes that convert element by element.
bool IsConvertibleArrayType(int32_t typeCode)
{
    return ArrayRowFor(typeCode) != NULL;
}

// Appends the converted elements 0 to `ubound` of `a` to `result`.
static void AppendElements(CFMutableArrayRef result, REALarray a, int32_t ubound,
                           ElementConverter convert)
{
    for (int32_t i = 0; i <= ubound; i++) {
        CFTypeRef element = convert(a, i);
        if (element == NULL)
            continue;
        CFArrayAppendValue(result, element);
        CFRelease(element);
    }
}

// A new CFArray of the elements of a host array of `typeCode`, or NULL (also when the array
// is nested too deep or inside itself).
CFArrayRef CopyHostArrayAsCFArray(REALobject array, int32_t typeCode)
{
    const ArrayRow *row = ArrayRowFor(typeCode);
    if (array == NULL || row == NULL || !EnterHostContainer(array))
        return NULL;
    REALarray a = reinterpret_cast<REALarray>(array);
    int32_t ubound = REALGetArrayUBound(a);
    CFIndex capacity = ubound < 0 ? 0 : (CFIndex)ubound + 1;
    CFMutableArrayRef result = CFArrayCreateMutable(NULL, capacity, &kCFTypeArrayCallBacks);
    if (result)
        AppendElements(result, a, ubound, row->convert);
    LeaveHostContainer();
    return result;
}

// Element converters, one per element type.

// An Integer element as a 32-bit CFNumber.
static CFTypeRef CopyIntegerElement(REALarray a, int32_t index)
{
    int32_t value = 0;
    REALGetArrayValue(a, index, &value);
    return CFNumberCreate(NULL, kCFNumberSInt32Type, &value);
}

// An Int64 element as a 64-bit CFNumber.
static CFTypeRef CopyInt64Element(REALarray a, int32_t index)
{
    int64_t value = 0;
    REALGetArrayValue(a, index, &value);
    return CFNumberCreate(NULL, kCFNumberSInt64Type, &value);
}

// A Single element as a 32-bit float CFNumber.
static CFTypeRef CopySingleElement(REALarray a, int32_t index)
{
    float value = 0.0f;
    REALGetArrayValue(a, index, &value);
    return CFNumberCreate(NULL, kCFNumberFloat32Type, &value);
}

// A Double element as a 64-bit float CFNumber.
static CFTypeRef CopyDoubleElement(REALarray a, int32_t index)
{
    double value = 0.0;
    REALGetArrayValue(a, index, &value);
    return CFNumberCreate(NULL, kCFNumberFloat64Type, &value);
}

// A Boolean element (one byte) as kCFBooleanTrue or kCFBooleanFalse.
static CFTypeRef CopyBooleanElement(REALarray a, int32_t index)
{
    RBBoolean value = 0;
    REALGetArrayValue(a, index, &value);
    return CFRetain(value != 0 ? kCFBooleanTrue : kCFBooleanFalse);
}

// A Date element as a CFDate, or NULL.
static CFTypeRef CopyDateElement(REALarray a, int32_t index)
{
    REALobject date = NULL;
    REALGetArrayValue(a, index, &date);
    CFTypeRef result = RBDate2CFDate(date);
    if (date)
        REALUnlockObject(date);
    return result;
}

// A nil or empty string element becomes the empty string, so it keeps its index.
static CFTypeRef CopyStringElement(REALarray a, int32_t index)
{
    REALstring text = NULL;
    REALGetArrayValue(a, index, &text);
    CFStringRef string = RBString2CFString(text);
    if (text)
        REALUnlockString(text);
    return string ? (CFTypeRef)string : CFRetain(CFSTR(""));
}

// An object element (any Variant) converted in turn, or NULL.
static CFTypeRef CopyObjectElement(REALarray a, int32_t index)
{
    REALobject object = NULL;
    REALGetArrayValue(a, index, &object);
    CFTypeRef result = CopyVariantAsCFType(object);
    if (object)
        REALUnlockObject(object);
    return result;
}

// The array type codes (0x1000 + the element's Variant code) that convert element-wise.
// clang-format off
static const ArrayRow kArrayRows[] = {
    {kVariantArray + kVariantInteger, CopyIntegerElement},
    {kVariantArray + kVariantInt64,   CopyInt64Element},
    {kVariantArray + kVariantSingle,  CopySingleElement},
    {kVariantArray + kVariantDouble,  CopyDoubleElement},
    {kVariantArray + kVariantDate,    CopyDateElement},
    {kVariantArray + kVariantString,  CopyStringElement},
    {kVariantArray + kVariantObject,  CopyObjectElement},
    {kVariantArray + kVariantBoolean, CopyBooleanElement},
};
// clang-format on

// The row of `typeCode`, or null.
static const ArrayRow *ArrayRowFor(int32_t typeCode)
{
    for (const ArrayRow &row : kArrayRows)
        if (row.typeCode == typeCode)
            return &row;
    return NULL;
}
