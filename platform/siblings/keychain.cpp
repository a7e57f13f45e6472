// The keychain classes KeychainQZX and KeychainItemQZX.
//
// Each keeps, as the first word of its instance data, one retained reference to the keychain
// or keychain item it wraps (a CF type), stored by whoever wraps it or by its constructor; the
// destructor releases it. The stand-in system has no Security framework, so the references a
// script makes here are CF objects of two types of this plug-in's own, "SecKeychain" (a
// keychain file's path, opened whether or not the file exists, as SecKeychainOpen does) and
// "SecKeychainItem" (an item's label).
#include "classes.h"
#include "host_glue.h"

#include <CoreFoundation/CFRuntimeQZX.h>
#include <CoreFoundation/CoreFoundation.h>

namespace qzx_siblings {
namespace {

// Instance data of both reference types: the text they were made with (one retained CFString).
struct RefData {
  CFStringRef text;
};

void FinalizeRef(CFTypeRef ref) {
  auto *data = static_cast<RefData *>(QZXCFInstanceData(ref));
  if (data->text) CFRelease(data->text);
  data->text = nullptr;
}

// A reference type, registered with CoreFoundation the first time one is made (types are few
// and each copy of this library registers its own).
struct RefType {
  QZXCFClass cls;
  CFTypeID id;
};

RefType keychainClass = {{"SecKeychain", FinalizeRef, nullptr, nullptr}, 0};
RefType keychainItemClass = {{"SecKeychainItem", FinalizeRef, nullptr, nullptr}, 0};

CFTypeID TypeOf(RefType *type) {
  if (!type->id) type->id = QZXCFRegisterClass(&type->cls);
  return type->id;
}

// A new reference of that type holding a copy of the host string's text; null for nil or
// empty text, or when CoreFoundation cannot make it.
CFTypeRef CreateRef(RefType *type, REALstring text) {
  std::string utf8;
  if (!StringToUTF8(text, &utf8) || utf8.empty()) return nullptr;
  CFStringRef copy = CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8 *>(utf8.data()),
                                             static_cast<CFIndex>(utf8.size()), kCFStringEncodingUTF8, false);
  if (!copy) return nullptr;
  CFTypeID id = TypeOf(type);
  CFTypeRef ref = id ? QZXCFCreateInstance(id, sizeof(RefData)) : nullptr;
  if (!ref) {
    CFRelease(copy);
    return nullptr;
  }
  static_cast<RefData *>(QZXCFInstanceData(ref))->text = copy;
  return ref;
}

// Gives back the wrapped reference and clears the word.
void KeychainDestructor(REALobject self) {
  CFTypeRef ref = reinterpret_cast<CFTypeRef>(InstanceWord(self, 0));
  SetInstanceWord(self, 0, 0);
  if (ref) CFRelease(ref);
}

// Stores a new reference (owned) in place of the one held before.
void Wrap(REALobject self, CFTypeRef ref) {
  KeychainDestructor(self);
  SetInstanceWord(self, 0, reinterpret_cast<uintptr_t>(ref));
}

// The text of the wrapped reference when it is of that type, else nil.
REALstring TextOf(REALobject self, RefType *type) {
  CFTypeRef ref = reinterpret_cast<CFTypeRef>(InstanceWord(self, 0));
  if (!ref || !type->id || CFGetTypeID(ref) != type->id) return nullptr;
  return NewStringFromCF(static_cast<RefData *>(QZXCFInstanceData(ref))->text);
}

// Constructor(): an object that wraps nothing yet.
void KeychainEmptyConstructor(REALobject) {}

// Constructor(path As String): the keychain at that path; nothing for an empty path.
void KeychainConstructor(REALobject self, REALstring path) {
  if (self) Wrap(self, CreateRef(&keychainClass, path));
}

// Path() As String: the path of the wrapped keychain, nil when it wraps none of this kind.
REALstring rbKeychainGetPath(REALobject self) { return TextOf(self, &keychainClass); }

// Constructor(label As String): a keychain item with that label; nothing for an empty label.
void KeychainItemConstructor(REALobject self, REALstring label) {
  if (self) Wrap(self, CreateRef(&keychainItemClass, label));
}

// Label() As String: the label of the wrapped item, nil when it wraps none of this kind.
REALstring rbKeychainItemGetLabel(REALobject self) { return TextOf(self, &keychainItemClass); }

REALmethodDefinition keychainMethods[] = {
    {(REALproc)KeychainEmptyConstructor, nullptr, "Constructor()", REALconsoleSafe, 0, nullptr},
    {(REALproc)KeychainConstructor, nullptr, "Constructor(path As String)", REALconsoleSafe, 0, nullptr},
    {(REALproc)rbKeychainGetPath, nullptr, "Path() As String", REALconsoleSafe, 0, nullptr},
};

REALmethodDefinition keychainItemMethods[] = {
    {(REALproc)KeychainEmptyConstructor, nullptr, "Constructor()", REALconsoleSafe, 0, nullptr},
    {(REALproc)KeychainItemConstructor, nullptr, "Constructor(label As String)", REALconsoleSafe, 0, nullptr},
    {(REALproc)rbKeychainItemGetLabel, nullptr, "Label() As String", REALconsoleSafe, 0, nullptr},
};

REALclassDefinition keychainClasses[] = {
    ClassDefinition("KeychainQZX", nullptr, sizeof(uintptr_t), nullptr, (REALproc)KeychainDestructor, nullptr, 0,
                    keychainMethods, CountOf(keychainMethods)),
    ClassDefinition("KeychainItemQZX", nullptr, sizeof(uintptr_t), nullptr, (REALproc)KeychainDestructor, nullptr, 0,
                    keychainItemMethods, CountOf(keychainItemMethods)),
};

}  // namespace

void RegisterKeychainClasses(int level) {
  for (REALclassDefinition &def : keychainClasses) RegisterClassAtLevel(&def, level);
}

}  // namespace qzx_siblings
