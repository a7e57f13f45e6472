// The faults an input may arm, one at a time.
#include "fuzz_faults.h"

#include "simulator.h"

namespace fuzz {
namespace {

// Turns one input byte into at most one armed failure, either a named system call in the simulator
// or the host's next array creation, and disarms it afterwards. ArmFault's result tells the caller
// whether to skip its equality check; ClearFaults must follow before the next input, since the
// armed state outlives the call.
const char *const kFaultable[] = {
    "CFArrayCreate",
    "CFArrayCreateMutable",
    "CFDictionaryCreate",
    "CFDictionaryCreateMutable",
    "CFStringCreateWithCString",
    "CFStringCreateWithBytes",
    "CFStringCreateWithCharacters",
    "CFStringCreateMutableCopy",
    "CFDataCreate",
    "CFNumberCreate",
    "CFDateCreate",
    "CFURLCopyAbsoluteURL",
    "CFURLCopyLastPathComponent",
    "CFURLCreateCopyDeletingLastPathComponent",
    "CFURLCreateCopyAppendingPathComponent",
    "CFURLCreateFromFSRef",
    "CFStringGetCString",
    "CFNumberGetValue",
    "CFURLGetFSRef",
    "FSGetCatalogInfo",
    "FSpMakeFSRef",
};
const unsigned kFaultCount = sizeof kFaultable / sizeof kFaultable[0];
bool gArrayFaultArmed = false;

}  // namespace

bool ArmFault(uint8_t choice, qzx_host::Host &host) {
  // Three choices in four arm nothing, so most inputs reach the equality checks.
  if (choice < 192) return false;
  // With 21 names, 192 to 212 pick a name, 213 picks array creation, and 214 to 255 arm nothing.
  unsigned which = choice - 192;
  if (which < kFaultCount) {
    SimFailNext(kFaultable[which], -43);
    return true;
  }
  if (which == kFaultCount) {
    host.FailNextArrayCreation();
    gArrayFaultArmed = true;
    return true;
  }
  return false;
}

void ClearFaults(qzx_host::Host &host) {
  SimClearFaults();
  if (gArrayFaultArmed) {
    typedef REALarray (*CreateArray)(int32_t type, int32_t ubound);
    typedef void (*Unlock)(REALobject);
    auto create = reinterpret_cast<CreateArray>(host.Resolver()("RuntimeArrayCreateSingleDimBoundedArray"));
    auto unlock = reinterpret_cast<Unlock>(host.Resolver()("REALUnlockObject"));
    // Uses up a failure the input never reached. If it was already spent, this creation succeeds,
    // and the array must be unlocked or it would stay alive.
    REALarray spent = create(qzx_host::kArrayInteger, 0);
    if (spent) unlock(reinterpret_cast<REALobject>(spent));
    gArrayFaultArmed = false;
  }
}

}  // namespace fuzz
