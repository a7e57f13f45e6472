// The CF object runtime: the class table, retain counting, the polymorphic CFType functions,
// the live-object accounting by type, and the checks that record a misused object (NULL, a
// released object, a wrong type, a release below the system's own references) in the misuse
// log instead of crashing or repairing the call.
#include "internal.h"

#include "simulator.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace qzx_cf {
namespace {

// Built-in classes by type ID; constant-initialized.
const ClassInfo *const kBuiltinClasses[kFirstRegisteredType] = {
    nullptr,     &kAllocatorClass, &kNullClass,  &kBooleanClass,    &kNumberClass,       &kStringClass,
    &kDataClass, &kDateClass,      &kArrayClass, &kDictionaryClass, &kURLClass,          &kBundleClass,
    &kSetClass,  &kBagClass,       &kUUIDClass,  &kTimeZoneClass,   &kCharacterSetClass, &kAttributedStringClass,
    &kErrorClass};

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

ObjectHeader *HeaderOf(CFTypeRef obj) { return reinterpret_cast<ObjectHeader *>(const_cast<void *>(obj)); }

// A released object's memory: in the normal build it waits in a quarantine of the most recent
// last releases with its header marked freed, so that a late call is recognised without
// reading freed memory; the oldest is freed when a new one comes. The sanitizer build frees at
// once, so the memory stays poisoned and a late access is the sanitizer's report.
#ifdef QZX_SANITIZE
constexpr size_t kQuarantineSize = 0;
#else
constexpr size_t kQuarantineSize = 16384;
#endif

struct Quarantine {
  std::mutex lock;
  std::vector<ObjectHeader *> slots = std::vector<ObjectHeader *>(kQuarantineSize, nullptr);
  size_t next = 0;
};

// Never destroyed: objects may still be released while the program exits.
Quarantine &TheQuarantine() {
  static Quarantine *quarantine = new Quarantine;
  return *quarantine;
}

void FreeHeader(ObjectHeader *header) {
  header->magic = 0;
  header->~ObjectHeader();
  free(header);
}

void Retire(ObjectHeader *header) {
  if (kQuarantineSize == 0) {
    FreeHeader(header);
    return;
  }
  header->magic = kFreedMagic;
  Quarantine &q = TheQuarantine();
  ObjectHeader *evicted;
  {
    std::lock_guard<std::mutex> hold(q.lock);
    evicted = q.slots[q.next];
    q.slots[q.next] = header;
    q.next = (q.next + 1) % kQuarantineSize;
  }
  if (evicted) FreeHeader(evicted);
}

enum class RefKind { kNull, kLive, kFreed, kForeign };

RefKind KindOf(CFTypeRef obj) {
  if (!obj) return RefKind::kNull;
  const ObjectHeader *header = HeaderOf(obj);
  if (header->magic == kObjectMagic && ClassOf(header->type)) return RefKind::kLive;
  return header->magic == kFreedMagic ? RefKind::kFreed : RefKind::kForeign;
}

// Records a misused reference; true when the object is live and may be used.
bool Check(CFTypeRef obj, const char *function) {
  switch (KindOf(obj)) {
    case RefKind::kLive: return true;
    case RefKind::kNull: SimRecordMisuse("NULL for a CF object", function, obj); return false;
    case RefKind::kFreed: SimRecordMisuse("use after the last release", function, obj); return false;
    case RefKind::kForeign: SimRecordMisuse("not a CF object", function, obj); return false;
  }
  return false;
}

uint32_t OwnedReferences(const ObjectHeader *header) { return header->flags >> kOwnedShift; }

}  // namespace

bool Expect(CFTypeRef obj, const char *function) { return Check(obj, function); }

bool ExpectType(CFTypeRef obj, CFTypeID type, const char *function) {
  if (!Check(obj, function)) return false;
  CFTypeID actual = HeaderOf(obj)->type;
  if (actual == type) return true;
  std::string what =
      std::string("a ") + ClassOf(actual)->name + " for a " + (ClassOf(type) ? ClassOf(type)->name : "CF object");
  SimRecordMisuse(what.c_str(), function, obj);
  return false;
}

void MarkSystemOwned(CFTypeRef obj) {
  if (!IsObject(obj)) return;
  ObjectHeader *header = HeaderOf(obj);
  if (header->flags & kFlagImmortal) return;
  uint32_t refs = static_cast<uint32_t>(header->retainCount.load(std::memory_order_relaxed));
  header->flags = (header->flags & ((1u << kOwnedShift) - 1)) | (refs << kOwnedShift);
}

void ReleaseSystemOwned(CFTypeRef obj) {
  if (!obj) return;
  if (IsObject(obj)) HeaderOf(obj)->flags &= (1u << kOwnedShift) - 1;
  CFRelease(obj);
}

void RetainSystemOwned(CFTypeRef obj) {
  if (!IsObject(obj)) return;
  ObjectHeader *header = HeaderOf(obj);
  if (header->flags & kFlagImmortal) return;
  header->retainCount.fetch_add(1, std::memory_order_relaxed);
  header->flags += 1u << kOwnedShift;
}

void ReleaseOneSystemOwned(CFTypeRef obj) {
  if (!obj) return;
  if (IsObject(obj) && OwnedReferences(HeaderOf(obj)) > 0) HeaderOf(obj)->flags -= 1u << kOwnedShift;
  CFRelease(obj);
}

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

bool IsObject(CFTypeRef obj, const char *function) {
  RefKind kind = KindOf(obj);
  if (kind == RefKind::kFreed) Check(obj, function);
  return kind == RefKind::kLive;
}

bool IsLive(CFTypeRef obj) { return KindOf(obj) == RefKind::kLive; }

bool IsType(CFTypeRef obj, CFTypeID type, const char *function) {
  return IsObject(obj, function) && HeaderOf(obj)->type == type;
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
  if (!Expect(cf, __func__)) return cf;
  ObjectHeader *header = HeaderOf(cf);
  if (!(header->flags & kFlagImmortal)) header->retainCount.fetch_add(1, std::memory_order_relaxed);
  return cf;
}

// A release that would take the object below the references the system holds itself (a Get
// result released by its borrower) is recorded and not done: the system still uses the object.
void CFRelease(CFTypeRef cf) {
  if (KindOf(cf) == RefKind::kFreed) {
    SimRecordMisuse("release after the last release", __func__, cf);
    return;
  }
  if (!Expect(cf, __func__)) return;
  ObjectHeader *header = HeaderOf(cf);
  if (header->flags & kFlagImmortal) return;
  uint32_t owned = OwnedReferences(header);
  if (owned > 0 && header->retainCount.load(std::memory_order_relaxed) <= static_cast<int32_t>(owned)) {
    SimRecordMisuse("release below the system's own reference", __func__, cf);
    return;
  }
  if (header->retainCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  const ClassInfo *cls = ClassOf(header->type);
  if (cls->finalize) cls->finalize(cf);
  gLiveCounts[header->type].fetch_sub(1, std::memory_order_relaxed);
  Retire(header);
}

CFIndex CFGetRetainCount(CFTypeRef cf) {
  if (!Expect(cf, __func__)) return 0;
  if (HeaderOf(cf)->flags & kFlagImmortal) return LONG_MAX;
  return HeaderOf(cf)->retainCount.load(std::memory_order_relaxed);
}

CFTypeID CFGetTypeID(CFTypeRef cf) { return Expect(cf, __func__) ? HeaderOf(cf)->type : 0; }

Boolean CFEqual(CFTypeRef cf1, CFTypeRef cf2) {
  bool usable = Expect(cf1, __func__);
  if (!Expect(cf2, __func__) || !usable) return false;
  if (cf1 == cf2) return true;
  if (HeaderOf(cf1)->type != HeaderOf(cf2)->type) return false;
  const ClassInfo *cls = ClassOf(HeaderOf(cf1)->type);
  return cls->equal ? cls->equal(cf1, cf2) : false;
}

CFHashCode CFHash(CFTypeRef cf) {
  if (!Expect(cf, __func__)) return 0;
  const ClassInfo *cls = ClassOf(HeaderOf(cf)->type);
  return cls->hash ? cls->hash(cf) : (CFHashCode)(uintptr_t)cf;
}

CFStringRef CFCopyDescription(CFTypeRef cf) {
  if (!Expect(cf, __func__)) return nullptr;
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

CFTypeRef CFMakeCollectable(CFTypeRef cf) { return cf; }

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

void *QZXCFInstanceData(CFTypeRef obj) { return Expect(obj, __func__) ? Data<char>(obj) : nullptr; }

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
