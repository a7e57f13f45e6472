// The host configuration one run of the host-to-CF tests uses, and what the run counts.
//
// The conversion library keeps process-wide caches and the host version chooses the array
// route, so each process runs one host configuration, chosen on the command line:
//   --version=none|2013.9|2013.91|...   the host version the host reports (none: no entry)
//   --siblings=0|1                      load the sibling plug-in first
//   --withhold=a,b                      resolver names and declarations answered with null
//   --nostore=1                         arrays without an element store in their record
#ifndef HOST2CF_ENV_H
#define HOST2CF_ENV_H

#include <string>

#include "host_run.h"

struct Host2CFRun {
  qzx_host::Config config;
  bool siblings = true;
  // Element procedures asked of the host (one per element read or written through it).
  long getProcRequests = 0;
  long setProcRequests = 0;
};

Host2CFRun &TheRun();
bool Withheld(const std::string &name);
// True when every element access goes through the host's procedures: a host version above
// 2013.9, or arrays without an element store.
bool HostServesArrays();

#endif
