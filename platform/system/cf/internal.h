// Internals shared by the stand-in CoreFoundation's source files: the object header that every
// CF object starts with, the class table, and typed access to each built-in type's data.
#pragma once

#include <CoreFoundation/CoreFoundation.h>
#include <CoreFoundation/CFRuntimeQZX.h>

#include "ownership.h"

#include <atomic>
#include <cstdint>
#include <new>
#include <string>
#include <utility>

namespace qzx_cf {

// Every CF object: this header, then its type's instance data.
struct alignas(16) ObjectHeader {
  uint32_t magic;
  CFTypeID type;
  std::atomic<int32_t> retainCount;
  uint32_t flags;  // kFlagImmortal; the high half counts the references the system itself holds
};
constexpr uint32_t kObjectMagic = 0x51435846;  // marks a live CF object
constexpr uint32_t kFreedMagic = 0x46524545;   // released for the last time, kept in quarantine
constexpr uint32_t kFlagImmortal = 1;          // constants: never counted, never freed
constexpr int kOwnedShift = 16;                // flags >> kOwnedShift: the system's own references
constexpr size_t kHeaderSize = sizeof(ObjectHeader);
static_assert(kHeaderSize == 16, "instance data follows a 16-byte header");

// A class with the optional hooks of built-in types.
struct ClassInfo {
  const char *name;
  void (*finalize)(CFTypeRef);
  Boolean (*equal)(CFTypeRef, CFTypeRef);
  CFHashCode (*hash)(CFTypeRef);
  CFStringRef (*describe)(CFTypeRef);  // null: "<Name 0x...>"
};

// Type IDs of the built-in classes; registered classes follow kFirstRegisteredType.
enum : CFTypeID {
  kAllocatorType = 1,
  kNullType,
  kBooleanType,
  kNumberType,
  kStringType,
  kDataType,
  kDateType,
  kArrayType,
  kDictionaryType,
  kURLType,
  kBundleType,
  kSetType,
  kBagType,
  kUUIDType,
  kTimeZoneType,
  kCharacterSetType,
  kAttributedStringType,
  kErrorType,
  kFirstRegisteredType
};
constexpr CFTypeID kMaxTypes = 256;

extern const ClassInfo kAllocatorClass, kNullClass, kBooleanClass, kNumberClass, kStringClass, kDataClass, kDateClass,
    kArrayClass, kDictionaryClass, kURLClass, kBundleClass, kSetClass, kBagClass, kUUIDClass, kTimeZoneClass,
    kCharacterSetClass, kAttributedStringClass, kErrorClass;

// An immortal object in static storage (kCFBooleanTrue, kCFNull, constant strings...).
template <class T>
struct StaticObject {
  ObjectHeader header;
  T data;
};
#define QZX_STATIC_HEADER(typeId) \
  { kObjectMagic, (typeId), {1}, kFlagImmortal }

// Allocates a counted object with zeroed instance data of the given size; null on failure.
CFTypeRef AllocateObject(CFTypeID type, size_t dataSize);
// Marks an object immortal (it is then neither counted nor freed).
void MakeImmortal(CFTypeRef obj);

// True when obj is a live CF object of the given type. A released object is recorded in the
// misuse log under the function's name: no call may see one.
bool IsType(CFTypeRef obj, CFTypeID type, const char *function = __builtin_FUNCTION());
// True when obj looks like a live CF object at all (a released one recorded as above).
bool IsObject(CFTypeRef obj, const char *function = __builtin_FUNCTION());
// True when obj is a live CF object, recording nothing (for a log that only describes it).
bool IsLive(CFTypeRef obj);
// For an object the caller gives where the function expects a CF object (of the type, for
// ExpectType): true when it is one; else records NULL, a released object, a pointer that is no
// CF object or an object of another type in the misuse log, and the function does nothing.
bool Expect(CFTypeRef obj, const char *function);
bool ExpectType(CFTypeRef obj, CFTypeID type, const char *function);

// The instance data of an object, as its C++ type.
template <class T>
T *Data(CFTypeRef obj) {
  return reinterpret_cast<T *>(reinterpret_cast<char *>(const_cast<void *>(obj)) + kHeaderSize);
}

// Makes an object whose data is a T constructed from args.
template <class T, class... Args>
CFTypeRef NewObject(CFTypeID type, Args &&...args) {
  static_assert(alignof(T) <= 16, "instance data alignment");
  CFTypeRef obj = AllocateObject(type, sizeof(T));
  if (obj) new (Data<T>(obj)) T(std::forward<Args>(args)...);
  return obj;
}

// Runs T's destructor on an object's data (the finalize hook of built-in types).
template <class T>
void DestroyData(CFTypeRef obj) {
  Data<T>(obj)->~T();
}

// Typed data of obj when it has the given type, else null; for the object a function works on,
// so anything else is recorded (ExpectType) under the calling function's name.
template <class T>
T *DataIf(CFTypeRef obj, CFTypeID type, const char *function = __builtin_FUNCTION()) {
  return ExpectType(obj, type, function) ? Data<T>(obj) : nullptr;
}

// Strings, for the other files: UTF-16 contents and makers.
const std::u16string *StringChars(CFStringRef str,
                                  const char *function = __builtin_FUNCTION());  // null unless a CFString
CFStringRef NewString(std::u16string chars);
CFStringRef NewStringFromUTF8(const std::string &utf8);  // null for invalid UTF-8
bool StringToUTF8(CFStringRef str, std::string *out,
                  const char *function = __builtin_FUNCTION());  // false for invalid text
std::string DescribeDefault(CFTypeRef obj);

// UTF-16 <-> UTF-8 helpers (false on malformed input).
bool UTF8ToUTF16(const std::string &in, std::u16string *out);
bool UTF16ToUTF8(const std::u16string &in, std::string *out);

}  // namespace qzx_cf
