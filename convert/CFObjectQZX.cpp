// The CF wrapper family: host objects of classes registered by a sibling plug-in that hold
// one retained CF value (first instance-data word) and carry the kind tag (third word).
#include "CFToHost.h"

#include <string.h>

#include "TypeIDCache.h"
#include "host_interface.h"
#include "instance_data.h"
#include "object_helpers.h"

// A CF type and the wrapper class that holds its values.
typedef struct CFWrapperClass {
    TypeIDFunction typeID;
    const char *className;
} CFWrapperClass;

namespace {
extern const CFWrapperClass kCFWrapperClasses[]; // at the end of the file
}
// The type IDs of kCFWrapperClasses, row by row, as TypeIDCache.h keeps them.
enum { kWrapperClassCount = 16 };
static CFTypeID gWrapperTypeIDs[kWrapperClassCount];
static const char kCFObjectClassName[] = "CFObjectQZX";

enum { kWrappedRefWord = 0, kKindTagWord = 2 };

// Word `index` of the instance data of the non-nil `o`.
static uint32_t InstanceWord(REALobject o, int index)
{
    uint32_t word;
    memcpy(&word, static_cast<char *>(GetInstanceData(o)) + index * sizeof(uint32_t), sizeof(word));
    return word;
}

// True when `o` is an object of the family: an instance of "CFObjectQZX" or of a subclass,
// carrying the kind tag. The class is tested first, so the tag is read only inside instance
// data large enough to hold it.
static bool IsCFObjectQZX(REALobject o)
{
    return REALObjectIsA(o, kCFObjectClassName) &&
           InstanceWord(o, kKindTagWord) == kCFObjectQZXKindTag;
}

// The wrapper class for the type of `v`: the first that matches, else "CFObjectQZX".
static const char *WrapperClassName(CFTypeRef v)
{
    CFTypeID type = CFGetTypeID(v);
    for (int i = 0; kCFWrapperClasses[i].className != nullptr; i++) {
        const CFWrapperClass &entry = kCFWrapperClasses[i];
        if (entry.typeID != nullptr && CachedTypeID(entry.typeID, &gWrapperTypeIDs[i]) == type)
            return entry.className;
    }
    return kCFObjectClassName;
}

// A new wrapper of the class for the type of `v` (else "CFObjectQZX") holding a retained
// `v`, or nil when neither class can be made or the object is not a member of the family.
REALobject NewCFObjectQZX(CFTypeRef v)
{
    if (v == nullptr)
        return nullptr;
    REALobject object = REALnewInstance(WrapperClassName(v));
    if (object == nullptr)
        object = REALnewInstance(kCFObjectClassName);
    if (object == nullptr)
        return nullptr;
    if (!IsCFObjectQZX(object)) {
        REALUnlockObject(object);
        return nullptr;
    }
    CFTypeRef retained = CFRetain(v);
    memcpy(static_cast<char *>(GetInstanceData(object)) + kWrappedRefWord * sizeof(uint32_t),
           &retained, sizeof(retained));
    return object;
}

// The value a wrapper of the family holds (borrowed), or null for nil and untagged objects.
CFTypeRef GetCFTypeRef(REALobject o)
{
    if (!IsCFObjectQZX(o))
        return nullptr;
    return reinterpret_cast<CFTypeRef>(static_cast<uintptr_t>(InstanceWord(o, kWrappedRefWord)));
}

// clang-format off
namespace {
extern const CFWrapperClass kCFWrapperClasses[] = {
    {CFURLGetTypeID,              "CFURLQZX"},
    {CFDictionaryGetTypeID,       "CFDictionaryQZX"},
    {CFStringGetTypeID,           "CFStringQZX"},
    {CFNumberGetTypeID,           "CFNumberQZX"},
    {CFArrayGetTypeID,            "CFArrayQZX"},
    {CFBooleanGetTypeID,          "CFBooleanQZX"},
    {CFDataGetTypeID,             "CFBinaryDataQZX"},
    {CFCharacterSetGetTypeID,     "CFCharacterSetQZX"},
    {CFBundleGetTypeID,           "CFBundleQZX"},
    {CFSetGetTypeID,              "CFSetQZX"},
    {CFBagGetTypeID,              "CFBagQZX"},
    {CFUUIDGetTypeID,             "CFUUIDQZX"},
    {CFTimeZoneGetTypeID,         "CFTimeZoneQZX"},
    {CFDateGetTypeID,             "CFDateQZX"},
    {CFAttributedStringGetTypeID, "CFAttributedStringQZX"},
    {CFErrorGetTypeID,            "CFErrorQZX"}, // linked weakly: null before 10.5
    {nullptr,                     nullptr},      // end: any other type is a CFObjectQZX
};
static_assert(sizeof kCFWrapperClasses / sizeof kCFWrapperClasses[0] == kWrapperClassCount + 1,
              "one cached type ID per wrapper class");
}
// clang-format on
