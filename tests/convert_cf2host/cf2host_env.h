// The host configuration one run of the CF-to-host tests uses.
//
// The conversion library keeps process-wide caches, so each process runs one host
// configuration, chosen on the command line:
//   --version=none|2011.4|...   the host version the host reports (none: no entry)
//   --siblings=0|1              load the sibling plug-in first
//   --withhold=a,b              resolver names and declarations the host answers with null
//   --without-class=A,B         classes the host refuses to make (and the siblings leave out)
//   --now=YYYY-MM-DDTHH:MM:SSZ  the host clock's "now", which a new Date holds
#ifndef CF2HOST_ENV_H
#define CF2HOST_ENV_H

#include <set>
#include <string>

#include "host_run.h"

struct Cf2HostRun {
  qzx_host::Config config;
  bool siblings = true;
  // Calls of two folder-item entries, counted through the test's resolver.
  long folderItemFromFSSpecCalls = 0;
  long folderItemFromParentCalls = 0;
};

Cf2HostRun &TheRun();
bool Withheld(const std::string &name);
bool Refused(const std::string &className);

#endif
