// Host objects: the 24-byte header, reference counts, construction, destruction and is-a.
#include <cstdlib>
#include <cstring>

#include "runtime.h"

namespace qzx_host {
namespace {

// A reference count that stays far from zero while the object is being destroyed, so that
// references taken and given back meanwhile (by its destructor, or by a handler running on
// another thread) never destroy it a second time.
constexpr int32_t kDyingCount = 0x40000000;

// Destructors run from the object's own class up to its root class.
void RunDestructors(REALobject o, ClassInfo *cls) {
  CheckNotLocked("a destructor");
  for (ClassInfo *c = cls; c; c = c->super)
    if (c->destructor) {
      MemberScope scope(c->name.c_str(), "Destructor");
      reinterpret_cast<void (*)(REALobject)>(c->destructor)(o);
    }
}

// Unlocks what an array holds and frees its store.
void ReleaseArrayContents(ObjectHeader *h) {
  auto *info = static_cast<ArrayInfo *>(h->hostData);
  if (!info) return;
  if (info->type == kArrayObject || info->type == kArrayString) {
    auto **refs = static_cast<void **>(info->store);
    for (int32_t i = 0; i < info->count; ++i) {
      if (info->type == kArrayObject) UnlockObject(static_cast<REALobject>(refs[i]));
      else UnlockString(static_cast<REALstring>(refs[i]));
    }
  }
  std::free(info->store);
  info->store = nullptr;
  h->elements = nullptr;
  delete info;
  h->hostData = nullptr;
}

// Runs the destructors of an object whose count is kDyingCount, releases what it holds and
// frees it into the quarantine. The
// destructors run before the handlers go: a destructor that ends the object's notifications
// waits for one in flight on another thread, whose handler must still be there.
void Destroy(ObjectHeader *h) {
  Host::Impl *live = Live();
  REALobject o = ObjectOf(h);
  RunDestructors(o, h->cls);
  ReleaseArrayContents(h);
  DropHandlersOf(o);
  size_t size = kObjectHeaderSize + InstanceSize(h->cls);
  bool overReleased;
  {
    BookkeepingLock lock;
    overReleased = h->refCount < kDyingCount;  // more unlocks than locks while it was destroyed
    live->objects.erase(h);
  }
  if (overReleased) RecordMisuse("object unlocked after its last reference, in its destruction", "REALUnlockObject", o);
  std::memset(h, 0, sizeof(ObjectHeader));
  h->magic = kDeadMagic;
  QuarantineBlock(h, size);
}

// The objects whose last reference went while this thread was destroying another one: the
// outermost destruction destroys them in turn, so that releasing a long chain (a Dictionary
// holding a Dictionary holding ...) takes a loop instead of one nested call per link.
thread_local std::vector<ObjectHeader *> *tPendingDestruction = nullptr;

// Destroys `h`, and every object whose last reference goes meanwhile, one after another.
void DestroyInTurn(ObjectHeader *h) {
  if (tPendingDestruction) {
    tPendingDestruction->push_back(h);
    return;
  }
  std::vector<ObjectHeader *> pending{h};
  tPendingDestruction = &pending;
  while (!pending.empty()) {
    ObjectHeader *next = pending.back();
    pending.pop_back();
    Destroy(next);
  }
  tPendingDestruction = nullptr;
}

// The header of a live object, else null after recording what `o` was `what` as.
ObjectHeader *LiveHeaderLocked(REALobject o, const char *what, const char *function) {
  auto *h = reinterpret_cast<ObjectHeader *>(o);
  if (Live()->objects.count(h)) return h;
  RecordNotLiveLocked(o, "object", what, function);
  return nullptr;
}

}  // namespace

// At host shutdown, whatever references are left.
void DestroyObject(ObjectHeader *h) {
  {
    BookkeepingLock lock;
    h->refCount = kDyingCount;
  }
  DestroyInTurn(h);
}

bool ClassInfo::IsSubclassOf(const ClassInfo *other) const {
  for (const ClassInfo *c = this; c; c = c->super)
    if (c == other) return true;
  return false;
}

// Instance data to allocate: the largest size declared along the class chain.
uint32_t InstanceSize(const ClassInfo *cls) {
  uint32_t size = 0;
  for (const ClassInfo *c = cls; c; c = c->super) size = c->dataSize > size ? c->dataSize : size;
  return size;
}

// The header of a live object of this host, else null (a non-nil pointer recorded).
ObjectHeader *HeaderOfLocked(REALobject o) {
  if (!o || !Live()) return nullptr;
#ifdef QZX_BENCH_STANDINS
  auto *h = reinterpret_cast<ObjectHeader *>(o);
  return h->magic == kObjectMagic ? h : nullptr;  // the benchmark build trusts its callers
#endif
  return LiveHeaderLocked(o, "used", CurrentEntry());
}

ObjectHeader *HeaderOf(REALobject o) {
  if (!o) return nullptr;
  BookkeepingLock lock;
  return HeaderOfLocked(o);
}

REALobject ObjectOf(ObjectHeader *h) { return reinterpret_cast<REALobject>(h); }

void *InstanceData(REALobject o) { return reinterpret_cast<char *>(o) + kObjectHeaderSize; }

// A zero-filled object with one reference; the class constructors run base first.
REALobject NewObject(ClassInfo *cls) {
  Host::Impl *live = Live();
  if (!live || !cls) return nullptr;
  if (ClassRefused(cls->name)) {
    Log("refused to make a " + cls->name);
    return nullptr;
  }
  auto *h = static_cast<ObjectHeader *>(std::calloc(1, kObjectHeaderSize + InstanceSize(cls)));
  if (!h) return nullptr;
  h->cls = cls;
  h->refCount = 1;
  h->magic = kObjectMagic;
  {
    BookkeepingLock lock;
    h->serial = ++live->serial;
    live->objects.insert(h);
  }
  std::vector<ClassInfo *> chain;
  for (ClassInfo *c = cls; c; c = c->super) chain.insert(chain.begin(), c);
  REALobject o = ObjectOf(h);
  CheckNotLocked("a constructor");
  for (ClassInfo *c : chain)
    if (c->constructor) {
      MemberScope scope(c->name.c_str(), "Constructor");
      reinterpret_cast<void (*)(REALobject)>(c->constructor)(o);
    }
  return o;
}

// Takes a reference; a pointer that is not a live object is recorded and left alone.
void LockObject(REALobject o) {
  if (!o || !Live()) return;
  BookkeepingLock lock;
  if (ObjectHeader *h = LiveHeaderLocked(o, "locked", "REALLockObject")) ++h->refCount;
}

// Gives a reference back; the last one destroys the object (outside the lock). A pointer
// that is not a live object is recorded and left alone.
void UnlockObject(REALobject o) {
  if (!o || !Live()) return;
  ObjectHeader *h;
  bool last = false;
  {
    BookkeepingLock lock;
    h = LiveHeaderLocked(o, "unlocked", "REALUnlockObject");
    if (h && --h->refCount == 0) {
      h->refCount = kDyingCount;
      last = true;
    }
  }
  if (last) DestroyInTurn(h);
}

ClassInfo *ClassOfObject(REALobject o) {
  ObjectHeader *h = HeaderOf(o);
  return h ? h->cls : nullptr;
}

bool ObjectIsA(REALobject o, const ClassInfo *cls) {
  ClassInfo *c = ClassOfObject(o);
  return c && cls && c->IsSubclassOf(cls);
}

REALobject NewInstanceByName(const char *name) {
  if (!name) return nullptr;
  ClassInfo *cls = FindClass(name);
  if (!cls || cls == VariantClass() || cls->name == "Array()") return nullptr;
  return NewObject(cls);
}

}  // namespace qzx_host
