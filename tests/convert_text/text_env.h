// The host configuration one run of the text bridge tests uses, what the run records on the
// way to the host, and the hooks around the frame's scratch memory and two CFString calls.
//
// Command line:
//   --version=none|2011.4|...   the host version the host reports (none: no entry)
//   --withhold=a,b              resolver names the host answers with null
#ifndef TEXT_ENV_H
#define TEXT_ENV_H

#include <cstdint>
#include <string>
#include <vector>

#include <CoreFoundation/CoreFoundation.h>

#include "host_run.h"

struct TextRun {
  std::string versionText;
  qzx_host::Config config;
  double version = 0.0;  // what the frame reads at start (0.0 without a version)
};

TextRun &TheRun();
bool Withheld(const std::string &name);

// Calls of a string entry the frame made through the resolver since the last reset:
// "REALGetStringCFString", "PluginGetStringData", "PluginDisposeStringData",
// "REALLockString", "REALUnlockString", "REALGetStringEncoding".
int EntryCalls(const std::string &name);
void ResetEntryCalls();

// The frame's scratch memory (AllocateClearMemory / FreeMemoryNow) as the hooks saw it.
struct ScratchLog {
  std::vector<int64_t> requested;  // every size asked for
  int allocated = 0;               // buffers handed out
  int freed = 0;                   // non-null buffers given back
};
ScratchLog &Scratch();
void ResetScratch();
// Sizes above this are refused as a failed allocation would be, without asking the system.
constexpr int64_t kScratchRefusedAbove = 64 << 20;
// The next scratch request fails.
void FailNextScratch();

// The next CFStringGetLength call reports `units` instead of the string's length.
void ReportNextStringLength(CFIndex units);
// Capacities handed to CFStringGetCString since the last reset.
std::vector<CFIndex> &CStringCapacities();
// Calls of CFStringCreateWithCharacters whose units were not aligned for UniChar, since the
// last ResetScratch.
int &UnalignedUnitCalls();

#endif
