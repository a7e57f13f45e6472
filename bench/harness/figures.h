// The two sets of figures the harness measures, one set per process.
#ifndef QZX_BENCH_FIGURES_H
#define QZX_BENCH_FIGURES_H

#include <string>

#include "host.h"

// Display members of the bundle (DisplayServicesQZX.so) as the host calls them, and the
// system calls behind the per-display queries made directly.
int RunHostFigures(qzxhost::Host &host);

// The conversion functions through the exported entries of the benchmark copy at `library`.
int RunConvertFigures(qzxhost::Host &host, const std::string &library);

#endif
