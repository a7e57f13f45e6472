// One run of a suite inside one stand-in host: the host is made from the run's configuration,
// the plug-in's sources (linked into the suite) start once through REALPluginMain, then every
// test runs. The plug-in keeps process-wide state, which is why a process runs one host.
#ifndef TESTS_SUPPORT_HOST_RUN_H
#define TESTS_SUPPORT_HOST_RUN_H

#include "REALplugin.h"
#include "host.h"

namespace qzxtest {

// How a run starts, besides the host's configuration.
struct RunStart {
  bool siblings = false;            // load the sibling plug-in (QZX_PLUGINS_DIR) first
  bool buildDisplays = false;       // let the system build its displays (CF objects) before
                                    // any case counts CF objects
  REALresolver resolver = nullptr;  // what REALPluginMain is handed
  bool (*started)() = nullptr;      // checked after REALPluginMain; false ends the run
};

// Makes the host of `config`, starts the plug-in as `start` says and runs the tests; returns
// main's exit status (2 when the run could not start).
int RunTests(const qzx_host::Config &config, const RunStart &start);

}  // namespace qzxtest

// The host of the running tests.
qzx_host::Host &TheHost();

#endif
