// The CoreFoundation wrapper family: CFObjectQZX and one subclass per CF type that other
// plug-ins of the set wrap by name (CFURLQZX, CFDictionaryQZX, ... CFErrorQZX).
//
// Instance data, the same in every class of the family: word 0 the wrapped CFTypeRef (one
// retained reference, owned by the object, stored by whoever wraps a value), word 1 unused,
// word 2 the kind tag 'RBCF' that marks a member of the family. The class constructor writes
// the tag and the destructor releases the reference; both only touch their own words and clear
// what they release, so they stay right if the host runs them for a subclass and again for
// its superclass.
#include "classes.h"
#include "host_glue.h"

#include <CoreFoundation/CoreFoundation.h>

namespace qzx_siblings {
namespace {

constexpr uint32_t kCFKindTag = 0x52424346;  // 'R' 'B' 'C' 'F', read big-endian
constexpr unsigned kRefWord = 0;
constexpr unsigned kTagWord = 2;
constexpr uint32_t kCFWrapperDataSize = 3 * sizeof(uint32_t);

// The wrapped value, borrowed from the object; null unless the object carries the tag.
CFTypeRef WrappedCF(REALobject self) {
  if (InstanceWord(self, kTagWord) != kCFKindTag) return nullptr;
  return reinterpret_cast<CFTypeRef>(InstanceWord(self, kRefWord));
}

// Marks a new object as a member of the family.
void CFObjectConstructor(REALobject self) { SetInstanceWord(self, kTagWord, kCFKindTag); }

// Gives back the wrapped reference and clears the word.
void CFObjectDestructor(REALobject self) {
  CFTypeRef ref = reinterpret_cast<CFTypeRef>(InstanceWord(self, kRefWord));
  SetInstanceWord(self, kRefWord, 0);
  if (ref) CFRelease(ref);
}

// TypeID() As Integer: the wrapped value's CF type ID, 0 when it wraps nothing.
int32_t rbCFGetTypeID(REALobject self) {
  CFTypeRef ref = WrappedCF(self);
  return ref ? static_cast<int32_t>(CFGetTypeID(ref)) : 0;
}

// Description() As String: the wrapped value's CF description, nil when it wraps nothing.
REALstring rbCFCopyDescription(REALobject self) {
  CFTypeRef ref = WrappedCF(self);
  CFStringRef text = ref ? CFCopyDescription(ref) : nullptr;
  REALstring result = NewStringFromCF(text);
  if (text) CFRelease(text);
  return result;
}

REALmethodDefinition cfObjectMethods[] = {
    {(REALproc)rbCFGetTypeID, nullptr, "TypeID() As Integer", REALconsoleSafe, 0, nullptr},
    {(REALproc)rbCFCopyDescription, nullptr, "Description() As String", REALconsoleSafe, 0, nullptr},
};

// A member of the family: subclasses inherit the methods of CFObjectQZX.
REALclassDefinition CFClass(const char *name, const char *superName, REALmethodDefinition *methods,
                            uint32_t methodCount) {
  return ClassDefinition(name, superName, kCFWrapperDataSize, (REALproc)CFObjectConstructor,
                         (REALproc)CFObjectDestructor, nullptr, 0, methods, methodCount);
}

REALclassDefinition CFSubclass(const char *name) { return CFClass(name, "CFObjectQZX", nullptr, 0); }

// The superclass first, so that the host knows it when the subclasses arrive.
REALclassDefinition cfClasses[] = {
    CFClass("CFObjectQZX", nullptr, cfObjectMethods, CountOf(cfObjectMethods)),
    CFSubclass("CFURLQZX"),
    CFSubclass("CFDictionaryQZX"),
    CFSubclass("CFStringQZX"),
    CFSubclass("CFNumberQZX"),
    CFSubclass("CFArrayQZX"),
    CFSubclass("CFBooleanQZX"),
    CFSubclass("CFBinaryDataQZX"),
    CFSubclass("CFCharacterSetQZX"),
    CFSubclass("CFBundleQZX"),
    CFSubclass("CFSetQZX"),
    CFSubclass("CFBagQZX"),
    CFSubclass("CFUUIDQZX"),
    CFSubclass("CFTimeZoneQZX"),
    CFSubclass("CFDateQZX"),
    CFSubclass("CFAttributedStringQZX"),
    CFSubclass("CFErrorQZX"),
};

}  // namespace

void RegisterCFClasses(int level) {
  for (REALclassDefinition &def : cfClasses) RegisterClassAtLevel(&def, level);
}

}  // namespace qzx_siblings
