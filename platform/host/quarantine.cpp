// The quarantine of freed objects and strings, and the misuse records of the host.
//
// The real host frees an object at its last unlock, and a plug-in that uses it afterwards
// reads freed memory without a word. This host records every such use instead. To tell a
// freed object from a pointer that was never one without reading the freed memory, a freed
// block is not given back to the allocator at once: it is marked dead and kept, its address
// in a set, until the quarantine holds more than kMaxBlocks blocks or kMaxBytes bytes, when
// the oldest go. A late use of a block still in quarantine is "used after its last
// reference"; one of an address that has left it reads as "not a host object" (or, once the
// allocator hands the address out again, as the new object: that use goes unnoticed).
//
// In the Debug build a quarantined block is filled with kPoisonByte, and under
// AddressSanitizer it is also poisoned, so that the plug-in's own late read of a field is a
// sanitizer report besides the host's record.
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QZX_HOST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QZX_HOST_ASAN 1
#endif
#ifdef QZX_HOST_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace qzx_host {
namespace {

constexpr size_t kMaxBlocks = 8192;
constexpr size_t kMaxBytes = 1 << 20;

thread_local const char *tEntry = nullptr;

void Poison(void *block, size_t size) {
#ifdef QZX_POISON_FREED
  std::memset(block, kPoisonByte, size);
#endif
#ifdef QZX_HOST_ASAN
  ASAN_POISON_MEMORY_REGION(block, size);
#endif
  (void)block;
  (void)size;
}

void Release(void *block, size_t size) {
#ifdef QZX_HOST_ASAN
  ASAN_UNPOISON_MEMORY_REGION(block, size);
#endif
  (void)size;
  std::free(block);
}

}  // namespace

const char *CurrentEntry() { return tEntry ? tEntry : "the host"; }

EntryScope::EntryScope(const char *entry) : outer_(tEntry) { tEntry = entry; }
EntryScope::~EntryScope() { tEntry = outer_; }

// Nothing is recorded while the host destroys what was left at its end: the order in which
// it destroys leaked objects is its own, not a use by the plug-in.
void RecordMisuse(const char *what, const char *function, const void *object) {
  Host::Impl *live = Live();
  if (live && live->closing) return;
  SimRecordMisuse(what, function, object);
}

void QuarantineBlock(void *block, size_t size) {
  std::deque<std::pair<void *, size_t>> leaving;
  {
    BookkeepingLock lock;
    Host::Impl *live = Live();
    Poison(block, size);
    live->quarantine.blocks.insert(block);
    live->quarantine.order.emplace_back(block, size);
    live->quarantine.bytes += size;
    Quarantine &q = live->quarantine;
    while (!live->closing && (q.order.size() > kMaxBlocks || q.bytes > kMaxBytes)) {
      leaving.push_back(q.order.front());
      q.blocks.erase(q.order.front().first);
      q.bytes -= q.order.front().second;
      q.order.pop_front();
    }
  }
  for (auto &[p, n] : leaving) Release(p, n);
}

bool InQuarantineLocked(const void *block) {
  Host::Impl *live = Live();
  return live && live->quarantine.blocks.count(block) != 0;
}

void RecordNotLiveLocked(const void *p, const char *kind, const char *what, const char *function) {
  std::string text = InQuarantineLocked(p) ? std::string(kind) + " " + what + " after its last reference"
                                           : std::string("not a host ") + kind;
  RecordMisuse(text.c_str(), function, p);
}

void EmptyQuarantine() {
  Host::Impl *live = Live();
  for (auto &[p, n] : live->quarantine.order) Release(p, n);
  live->quarantine = Quarantine{};
}

}  // namespace qzx_host
