// The host configuration one run of the frame tests uses, and what the run records.
//
// The plug-in frame keeps process-wide state (resolver, bound entries, rewritten class
// records), so each process runs one host configuration, chosen on the command line:
//   --version=none|2011.4|...   the host version the host reports (none: no entry)
//   --runtime=0|1               built application (1) or development environment (0)
//   --siblings=0|1              load the sibling plug-in first
//   --withhold=a,b              resolver names the host answers with null
//   --bare=1                    the host answers every resolver name with null
#ifndef FRAME_ENV_H
#define FRAME_ENV_H

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "host_run.h"

struct FrameRun {
  std::string versionText;  // as given on the command line
  qzx_host::Config config;
  bool siblings = true;
  bool bare = false;  // every entry withheld
  int32_t expectedLevel = 12;

  // Recorded through the test's resolver.
  std::vector<int32_t> registeredVersions;  // arguments of "RegisterPluginVersion"
  std::vector<int64_t> buildStringLengths;  // lengths handed to "REALBuildString"
  std::vector<uint32_t> eventWords;         // words handed to "GetEventInstance"
};

FrameRun &TheRun();
bool Withheld(const std::string &name);

#endif
