// Hooks the link puts between the frame and its scratch memory, and between the text bridge
// and three CFString calls (ld --wrap): they record what was asked and can refuse or pretend.
#include <cstdint>

#include "text_env.h"

namespace {
ScratchLog gScratch;
// One-shot: the next allocation is refused and clears it.
bool gFailNextScratch = false;
bool gReportLength = false;
CFIndex gReportedLength = 0;
std::vector<CFIndex> gCapacities;
int gUnalignedUnits = 0;
}  // namespace

ScratchLog &Scratch() { return gScratch; }
void ResetScratch() {
  gScratch = ScratchLog();
  gFailNextScratch = false;
  gCapacities.clear();
  gUnalignedUnits = 0;
}
int &UnalignedUnitCalls() { return gUnalignedUnits; }
void FailNextScratch() { gFailNextScratch = true; }
void ReportNextStringLength(CFIndex units) {
  gReportLength = true;
  gReportedLength = units;
}
std::vector<CFIndex> &CStringCapacities() { return gCapacities; }

extern "C" {
// The linker's --wrap works on symbol names, so the C++ functions appear here under their mangled
// names: the final x is long long and Pv is void *. A changed signature needs new names here and
// in the link options.
void *__real__Z19AllocateClearMemoryx(int64_t size);
void __real__Z13FreeMemoryNowPv(void *memory);
CFIndex __real_CFStringGetLength(CFStringRef s);
Boolean __real_CFStringGetCString(CFStringRef s, char *buffer, CFIndex size, CFStringEncoding e);
CFStringRef __real_CFStringCreateWithCharacters(CFAllocatorRef a, const UniChar *units, CFIndex n);

// AllocateClearMemory(int64_t)
void *__wrap__Z19AllocateClearMemoryx(int64_t size) {
  // Logged before the refusal check, so a refused size is in requested but not counted in
  // allocated.
  gScratch.requested.push_back(size);
  if (gFailNextScratch || size > kScratchRefusedAbove) {
    gFailNextScratch = false;
    return nullptr;
  }
  void *memory = __real__Z19AllocateClearMemoryx(size);
  // Only real blocks count, here and in the free hook, so TextTest::TearDown can compare the two
  // totals.
  if (memory) gScratch.allocated++;
  return memory;
}

// FreeMemoryNow(void *)
void __wrap__Z13FreeMemoryNowPv(void *memory) {
  if (memory) gScratch.freed++;
  __real__Z13FreeMemoryNowPv(memory);
}

CFIndex __wrap_CFStringGetLength(CFStringRef s) {
  if (gReportLength) {
    // Cleared before returning, so only one call gets the pretended length.
    gReportLength = false;
    return gReportedLength;
  }
  return __real_CFStringGetLength(s);
}

Boolean __wrap_CFStringGetCString(CFStringRef s, char *buffer, CFIndex size, CFStringEncoding e) {
  gCapacities.push_back(size);
  return __real_CFStringGetCString(s, buffer, size, e);
}

CFStringRef __wrap_CFStringCreateWithCharacters(CFAllocatorRef a, const UniChar *units, CFIndex n) {
  // Counts text at an odd address, as UniChar needs an even one; the call still goes through.
  if (reinterpret_cast<uintptr_t>(units) % alignof(UniChar) != 0) gUnalignedUnits++;
  return __real_CFStringCreateWithCharacters(a, units, n);
}
}
