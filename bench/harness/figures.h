// The two sets of figures the harness measures, one set per process.
#ifndef QZX_BENCH_FIGURES_H
#define QZX_BENCH_FIGURES_H

#include <cstdint>
#include <map>
#include <string>

#include "host.h"

// Display members of the loaded plug-in as the host calls them, and the
// system calls behind the per-display queries made directly.
int RunHostFigures(qzx_host::Host &host);

// The conversion functions of the plug-in loaded from `plugin`, at the addresses `functions`
// gives by mangled name.
int RunConvertFigures(qzx_host::Host &host, const std::string &plugin,
                      const std::map<std::string, uintptr_t> &functions);

#endif
