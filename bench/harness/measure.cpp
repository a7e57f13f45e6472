// The callgrind bracket around one measured operation (no-ops outside valgrind).
#include "measure.h"

#include <cstdio>

#include <valgrind/callgrind.h>

void Measure(const std::string &name, long operations, long items,
             const std::function<void()> &operation)
{
    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    operation();
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT(name.c_str());
    std::printf("figure\t%s\t%ld\t%ld\n", name.c_str(), operations, items);
    std::fflush(stdout);
}
