// The CF object runtime: the class table, retain counting, the polymorphic CFType functions and
// the live-object accounting by type.
#include "internal.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace qzx_cf {
namespace {

// Built-in classes by type ID; constant-initialized.
const ClassInfo *const kBuiltinClasses[kFirstRegisteredType] = {
    nullptr,          &kAllocatorClass, &kNullClass,       &kBooleanClass, &kNumberClass,
    &kStringClass,    &kDataClass,      &kDateClass,       &kArrayClass,   &kDictionaryClass,
    &kURLClass,       &kBundleClass,    &kSetClass,        &kBagClass,     &kUUIDClass,
    &kTimeZoneClass,  &kCharacterSetClass, &kAttributedStringClass, &kErrorClass};

ClassInfo gRegistered[kMaxTypes];
std::atomic<CFTypeID> gTypeCount{kFirstRegisteredType};
std::mutex gRegisterLock;
std::atomic<long> gLiveCounts[kMaxTypes];

// The class of a type ID, or null.
const ClassInfo *ClassOf(CFTypeID type) {
  if (type == 0) return nullptr;
  if (type < kFirstRegisteredType) return kBuiltinClasses[type];
  if (type < gTypeCount.load(std::memory_order_acquire)) return &gRegistered[type];
  return nullptr;
}

ObjectHeader *HeaderOf(CFTypeRef obj) {
  return reinterpret_cast<ObjectHeader *>(const_cast<void *>(obj));
}

}  // namespace

CFTypeRef AllocateObject(CFTypeID type, size_t dataSize) {
  if (!ClassOf(type)) return nullptr;
  void *mem = calloc(1, kHeaderSize + dataSize);
  if (!mem) return nullptr;
  ObjectHeader *header = new (mem) ObjectHeader;
  header->magic = kObjectMagic;
  header->type = type;
  header->retainCount.store(1, std::memory_order_relaxed);
  header->flags = 0;
  gLiveCounts[type].fetch_add(1, std::memory_order_relaxed);
  return mem;
}

void MakeImmortal(CFTypeRef obj) {
  ObjectHeader *header = HeaderOf(obj);
  if (header->flags & kFlagImmortal) return;
  header->flags |= kFlagImmortal;
  gLiveCounts[header->type].fetch_sub(1, std::memory_order_relaxed);
}

bool IsObject(CFTypeRef obj) {
  return obj && HeaderOf(obj)->magic == kObjectMagic && ClassOf(HeaderOf(obj)->type);
}

bool IsType(CFTypeRef obj, CFTypeID type) {
  return obj && HeaderOf(obj)->magic == kObjectMagic && HeaderOf(obj)->type == type;
}

std::string DescribeDefault(CFTypeRef obj) {
  const ClassInfo *cls = ClassOf(CFGetTypeID(obj));
  char text[96];
  snprintf(text, sizeof text, "<%s %p [%p]>", cls ? cls->name : "CFType", obj, (const void *)kCFAllocatorSystemDefault);
  return text;
}

}  // namespace qzx_cf

using namespace qzx_cf;

CFTypeRef CFRetain(CFTypeRef cf) {
  if (!IsObject(cf)) return cf;
  ObjectHeader *header = HeaderOf(cf);
  if (!(header->flags & kFlagImmortal)) header->retainCount.fetch_add(1, std::memory_order_relaxed);
  return cf;
}

void CFRelease(CFTypeRef cf) {
  if (!IsObject(cf)) return;
  ObjectHeader *header = HeaderOf(cf);
  if (header->flags & kFlagImmortal) return;
  if (header->retainCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  const ClassInfo *cls = ClassOf(header->type);
  if (cls->finalize) cls->finalize(cf);
  gLiveCounts[header->type].fetch_sub(1, std::memory_order_relaxed);
  header->magic = 0;
  header->~ObjectHeader();
  free(header);
}

CFIndex CFGetRetainCount(CFTypeRef cf) {
  if (!IsObject(cf)) return 0;
  if (HeaderOf(cf)->flags & kFlagImmortal) return LONG_MAX;
  return HeaderOf(cf)->retainCount.load(std::memory_order_relaxed);
}

CFTypeID CFGetTypeID(CFTypeRef cf) {
  return IsObject(cf) ? HeaderOf(cf)->type : 0;
}

Boolean CFEqual(CFTypeRef cf1, CFTypeRef cf2) {
  if (cf1 == cf2) return cf1 != nullptr;
  if (!IsObject(cf1) || !IsObject(cf2)) return false;
  if (HeaderOf(cf1)->type != HeaderOf(cf2)->type) return false;
  const ClassInfo *cls = ClassOf(HeaderOf(cf1)->type);
  return cls->equal ? cls->equal(cf1, cf2) : false;
}

CFHashCode CFHash(CFTypeRef cf) {
  if (!IsObject(cf)) return 0;
  const ClassInfo *cls = ClassOf(HeaderOf(cf)->type);
  return cls->hash ? cls->hash(cf) : (CFHashCode)(uintptr_t)cf;
}

CFStringRef CFCopyDescription(CFTypeRef cf) {
  if (!IsObject(cf)) return nullptr;
  const ClassInfo *cls = ClassOf(HeaderOf(cf)->type);
  if (cls->describe) return cls->describe(cf);
  return NewStringFromUTF8(DescribeDefault(cf));
}

CFStringRef CFCopyTypeIDDescription(CFTypeID type_id) {
  const ClassInfo *cls = ClassOf(type_id);
  return cls ? NewStringFromUTF8(cls->name) : nullptr;
}

CFAllocatorRef CFGetAllocator(CFTypeRef cf) {
  (void)cf;
  return kCFAllocatorSystemDefault;
}

CFTypeRef CFMakeCollectable(CFTypeRef cf) {
  return cf;
}

CFTypeID QZXCFRegisterClass(const QZXCFClass *cls) {
  if (!cls || !cls->name) return 0;
  std::lock_guard<std::mutex> lock(gRegisterLock);
  CFTypeID type = gTypeCount.load(std::memory_order_relaxed);
  if (type >= kMaxTypes) return 0;
  gRegistered[type] = ClassInfo{cls->name, cls->finalize, cls->equal, cls->hash, nullptr};
  gTypeCount.store(type + 1, std::memory_order_release);
  return type;
}

CFTypeRef QZXCFCreateInstance(CFTypeID type, size_t extraBytes) {
  if (type < kFirstRegisteredType) return nullptr;  // built-in types have their own makers
  return AllocateObject(type, extraBytes);
}

void *QZXCFInstanceData(CFTypeRef obj) {
  return IsObject(obj) ? Data<char>(obj) : nullptr;
}

CFIndex QZXCFLiveObjectCount(void) {
  CFIndex total = 0;
  for (CFTypeID type = 1; type < kMaxTypes; ++type) total += gLiveCounts[type].load(std::memory_order_relaxed);
  return total;
}

CFIndex QZXCFLiveObjectCountOfType(CFTypeID type) {
  return type < kMaxTypes ? gLiveCounts[type].load(std::memory_order_relaxed) : 0;
}

void QZXCFPrintLiveObjects(FILE *out) {
  if (!out) return;
  CFTypeID count = gTypeCount.load(std::memory_order_acquire);
  for (CFTypeID type = 1; type < count; ++type) {
    long live = gLiveCounts[type].load(std::memory_order_relaxed);
    if (live) fprintf(out, "%s: %ld\n", ClassOf(type)->name, live);
  }
}
