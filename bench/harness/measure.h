// Brackets one measured operation for callgrind: what came before goes into a dump named
// "setup", the operation alone into a dump under the figure's name; the harness prints one manifest line
// per figure ("figure<TAB>name<TAB>operations<TAB>items") for scripts/bench to read.
#ifndef QZX_BENCH_MEASURE_H
#define QZX_BENCH_MEASURE_H

#include <functional>
#include <string>

// Runs `operation` once inside the bracket. `operations` is how many calls it makes, `items`
// how many entries or units they handle together (the per-entry and per-unit divisor).
void Measure(const std::string &name, long operations, long items, const std::function<void()> &operation);

#endif
