// Host Variant readers and Dictionary operations, found at run time and cached.
//
// Each Variant reader has one slot for the host function it uses. A lookup that finds
// nothing leaves the slot null, so it is tried again on the next call; a function found
// stays for the process. Without the function the reader falls back to a property of the
// Variant read by name. The Dictionary operations share the three methods of the dictionary
// used last (by identity, holding no reference), reloaded together whenever it changes.
#include "VariantAccess.h"

#include "host_interface.h"
#include "object_helpers.h"
#include "plugin_state.h"

static const char kDictionaryClassName[] = "Dictionary";

// Declarations the host knows its Variant type function and Dictionary methods by.
static const char kVarTypeDeclaration[] = "VarType(value As Variant) As Int32";
static const char kDictionarySetterDeclaration[] =
    "Value(key As Variant, Assigns _value As Variant)";
static const char kDictionaryGetterDeclaration[] = "Value(key As Variant) As Variant";
static const char kDictionaryKeyGetterDeclaration[] = "Key(index As Integer) As Variant";

typedef int32_t (*VariantInt32Fn)(REALobject);
typedef int64_t (*VariantInt64Fn)(REALobject);
typedef float (*VariantSingleFn)(REALobject);
typedef double (*VariantDoubleFn)(REALobject);
typedef REALstring (*VariantStringFn)(REALobject);

typedef REALobject (*DictionaryGetterFn)(REALobject, REALobject);
typedef REALobject (*DictionaryKeyGetterFn)(REALobject, int32_t);

static void *gVariantTypeSlot;
static void *gVariantStringSlot;
static void *gVariantIntegerSlot;
static void *gVariantLongSlot;
static void *gVariantSingleSlot;
static void *gVariantDoubleSlot;

REALobject LastDictionary;
DictionarySetterFn LastDictionarySetter;
static DictionaryGetterFn LastDictionaryGetter;
static DictionaryKeyGetterFn LastDictionaryKeyGetter;

// Fills an empty slot from the resolver's entry `name`; the slot stays null when it has none.
static void *ResolverSlot(void **slot, const char *name)
{
    if (*slot == nullptr && gResolver != nullptr)
        *slot = gResolver(name);
    return *slot;
}

// The host's type code of `v`, from VarType or else the "Type" property.
int32_t GetVariantType(REALobject v)
{
    if (gVariantTypeSlot == nullptr)
        gVariantTypeSlot = reinterpret_cast<void *>(REALLoadFrameworkMethod(kVarTypeDeclaration));
    if (gVariantTypeSlot)
        return reinterpret_cast<VariantInt32Fn>(gVariantTypeSlot)(v);
    int32_t result = 0;
    REALGetPropValueInt32(v, "Type", &result);
    return result;
}

// The text of `v` (the caller unlocks it), or nil for nil.
REALstring GetVariantString(REALobject v)
{
    if (v == nullptr)
        return nullptr;
    void *fn = ResolverSlot(&gVariantStringSlot, "VariantToString");
    if (fn)
        return reinterpret_cast<VariantStringFn>(fn)(v);
    REALstring result = nullptr;
    REALGetPropValueString(v, "StringValue", &result);
    return result;
}

// `v` as a 32-bit signed integer.
int32_t GetVariantInteger(REALobject v)
{
    void *fn = ResolverSlot(&gVariantIntegerSlot, "VariantToInt32");
    if (fn)
        return reinterpret_cast<VariantInt32Fn>(fn)(v);
    int32_t result = 0;
    REALGetPropValueInt32(v, "Int32Value", &result);
    return result;
}

// `v` as a 64-bit signed integer.
int64_t GetVariantLong(REALobject v)
{
    void *fn = ResolverSlot(&gVariantLongSlot, "VariantToInt64");
    if (fn)
        return reinterpret_cast<VariantInt64Fn>(fn)(v);
    int64_t result = 0;
    REALGetPropValueInt64(v, "LongValue", &result);
    return result;
}

// `v` as a 32-bit float.
float GetVariantSingle(REALobject v)
{
    void *fn = ResolverSlot(&gVariantSingleSlot, "VariantToSingle");
    if (fn)
        return reinterpret_cast<VariantSingleFn>(fn)(v);
    float result = 0.0f;
    REALGetPropValueSingle(v, "SingleValue", &result);
    return result;
}

// `v` as a 64-bit float.
double GetVariantDouble(REALobject v)
{
    void *fn = ResolverSlot(&gVariantDoubleSlot, "VariantToDouble");
    if (fn)
        return reinterpret_cast<VariantDoubleFn>(fn)(v);
    double result = 0.0;
    REALGetPropValueDouble(v, "DoubleValue", &result);
    return result;
}

// True when `o` is a host Dictionary. The class is asked for by name until the host has
// found it, then kept for the process.
bool IsDictionary(REALobject o)
{
    static REALclassRef dictionaryClass;
    if (o == nullptr)
        return false;
    if (dictionaryClass == nullptr)
        dictionaryClass = REALGetClassRef(kDictionaryClassName);
    return REALObjectIsA(o, dictionaryClass);
}

// A new empty host Dictionary (one reference for the caller), or nil.
REALobject NewDictionary(void)
{
    return REALnewInstance(kDictionaryClassName);
}

// The number of entries of `d`, 0 when the host cannot tell.
int32_t GetDictionaryCount(REALobject d)
{
    int32_t count = 0;
    if (!REALGetPropValueInt32(d, "Count", &count))
        return 0;
    return count;
}

// Points the method cache at `d`, loading all three methods when it is another dictionary.
void UseDictionary(REALobject d)
{
    if (d == LastDictionary)
        return;
    LastDictionary = d;
    LastDictionarySetter =
        reinterpret_cast<DictionarySetterFn>(REALLoadObjectMethod(d, kDictionarySetterDeclaration));
    LastDictionaryGetter =
        reinterpret_cast<DictionaryGetterFn>(REALLoadObjectMethod(d, kDictionaryGetterDeclaration));
    LastDictionaryKeyGetter = reinterpret_cast<DictionaryKeyGetterFn>(
        REALLoadObjectMethod(d, kDictionaryKeyGetterDeclaration));
}

// The value under `key` in `d` (one reference for the caller), or nil.
REALobject GetDictionaryValue(REALobject d, REALobject key)
{
    UseDictionary(d);
    return LastDictionaryGetter ? LastDictionaryGetter(d, key) : nullptr;
}

// The key at `index` of `d` (one reference for the caller), or nil.
REALobject GetDictionaryKey(REALobject d, int32_t index)
{
    UseDictionary(d);
    return LastDictionaryKeyGetter ? LastDictionaryKeyGetter(d, index) : nullptr;
}
