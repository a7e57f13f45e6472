// The callgrind bracket around one measured operation (no-ops outside valgrind). The run
// collects from its start; a dump closes what came before (setup, first calls, results given
// back) under the name "setup", and a second dump right after the operation holds exactly
// the operation. A dump resets costs and call counts together; toggling collection instead
// would leave the calls made while collection was off in the next figure's call counts.
#include "measure.h"

#include <cstdio>

#include <valgrind/callgrind.h>

void Measure(const std::string &name, long operations, long items, const std::function<void()> &operation) {
  CALLGRIND_DUMP_STATS_AT("setup");
  operation();
  CALLGRIND_DUMP_STATS_AT(name.c_str());
  std::printf("figure\t%s\t%ld\t%ld\n", name.c_str(), operations, items);
  std::fflush(stdout);
}
