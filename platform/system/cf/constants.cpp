// The allocators, CFNull and CFBoolean: immortal objects in static storage.
#include "internal.h"

#include <cstdlib>

namespace qzx_cf {
namespace {

// Defines the objects behind the public allocator, null and boolean constants, each a type header
// plus a small payload. The constants are casts of the objects' addresses, so code can recognise a
// value by comparing pointers, as the allocation functions do with kCFAllocatorNull. The payload
// is read only where a boolean's value is wanted.
struct AllocatorData {
  bool allocates;  // false for kCFAllocatorNull
};
struct BooleanData {
  Boolean value;
};
struct NullData {
  char unused;
};

StaticObject<AllocatorData> gSystemAllocator = {QZX_STATIC_HEADER(kAllocatorType), {true}};
StaticObject<AllocatorData> gMallocAllocator = {QZX_STATIC_HEADER(kAllocatorType), {true}};
StaticObject<AllocatorData> gNullAllocator = {QZX_STATIC_HEADER(kAllocatorType), {false}};
StaticObject<NullData> gNull = {QZX_STATIC_HEADER(kNullType), {0}};
StaticObject<BooleanData> gTrue = {QZX_STATIC_HEADER(kBooleanType), {true}};
StaticObject<BooleanData> gFalse = {QZX_STATIC_HEADER(kBooleanType), {false}};

CFStringRef DescribeNull(CFTypeRef) { return NewStringFromUTF8("<CFNull>"); }

CFStringRef DescribeBoolean(CFTypeRef obj) {
  return NewStringFromUTF8(Data<BooleanData>(obj)->value ? "true" : "false");
}

}  // namespace

const ClassInfo kAllocatorClass = {"CFAllocator", nullptr, nullptr, nullptr, nullptr};
const ClassInfo kNullClass = {"CFNull", nullptr, nullptr, nullptr, DescribeNull};
const ClassInfo kBooleanClass = {"CFBoolean", nullptr, nullptr, nullptr, DescribeBoolean};

}  // namespace qzx_cf

using namespace qzx_cf;

// The default allocator is the null pointer, so it differs by address from
// kCFAllocatorSystemDefault, yet allocation treats both alike.
const CFAllocatorRef kCFAllocatorDefault = nullptr;
const CFAllocatorRef kCFAllocatorSystemDefault = reinterpret_cast<CFAllocatorRef>(&gSystemAllocator);
const CFAllocatorRef kCFAllocatorMalloc = reinterpret_cast<CFAllocatorRef>(&gMallocAllocator);
const CFAllocatorRef kCFAllocatorNull = reinterpret_cast<CFAllocatorRef>(&gNullAllocator);
const CFNullRef kCFNull = reinterpret_cast<CFNullRef>(&gNull);
const CFBooleanRef kCFBooleanTrue = reinterpret_cast<CFBooleanRef>(&gTrue);
const CFBooleanRef kCFBooleanFalse = reinterpret_cast<CFBooleanRef>(&gFalse);

CFTypeID CFAllocatorGetTypeID(void) { return kAllocatorType; }
CFTypeID CFNullGetTypeID(void) { return kNullType; }
CFTypeID CFBooleanGetTypeID(void) { return kBooleanType; }

CFAllocatorRef CFAllocatorGetDefault(void) { return kCFAllocatorSystemDefault; }

// Allocates through malloc; the null allocator gives null.
void *CFAllocatorAllocate(CFAllocatorRef allocator, CFIndex size, CFOptionFlags hint) {
  (void)hint;
  // Zero and negative sizes stop here; a negative one would otherwise turn into a huge size_t in
  // the cast.
  if (allocator == kCFAllocatorNull || size <= 0) return nullptr;
  return malloc((size_t)size);
}

void CFAllocatorDeallocate(CFAllocatorRef allocator, void *ptr) {
  // Memory passed with the null allocator stays with its owner, untouched.
  if (allocator == kCFAllocatorNull) return;
  // The pointer must have come from malloc or be null, which free ignores; a null allocator
  // argument also ends up here.
  free(ptr);
}

Boolean CFBooleanGetValue(CFBooleanRef boolean) {
  const BooleanData *data = DataIf<BooleanData>(boolean, kBooleanType);
  // When DataIf gives no data the answer is false, the same as for kCFBooleanFalse.
  return data ? data->value : false;
}
