// Starts the plug-in inside the run's stand-in host and runs the tests there.
#include "host_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <ApplicationServices/ApplicationServices.h>

#include "misuse_guard.h"
#include "plugin_state.h"
#include "simulator.h"

namespace {

qzx_host::Host *gHost = nullptr;

// Loads the sibling plug-in into `host`; false after saying why.
bool LoadSiblings(qzx_host::Host &host) {
  const char *dir = std::getenv("QZX_PLUGINS_DIR");
  std::string error;
  if (dir == nullptr || !host.LoadPlugin(std::string(dir) + "/SiblingsQZX.so", &error)) {
    std::fprintf(stderr, "cannot load the sibling plug-in: %s\n", error.c_str());
    return false;
  }
  return true;
}

}  // namespace

qzx_host::Host &TheHost() { return *gHost; }

namespace qzxtest {

// Makes the host, starts the plug-in in it and runs the tests; 2 when the start fails, 1 when
// the misuse log gained records after the tests (while the host ended).
int RunTests(const qzx_host::Config &config, const RunStart &start) {
  InstallMisuseGuard();
  int result = 2;
  {
    qzx_host::Host host(config);
    gHost = &host;
    if (!start.siblings || LoadSiblings(host)) {
      if (start.buildDisplays && CGMainDisplayID) CGMainDisplayID();
      REALPluginMain(start.resolver);
      if (start.started == nullptr || start.started()) result = RUN_ALL_TESTS();
    }
    gHost = nullptr;
  }
  if (result == 0 && SimMisuseCount() != 0) {
    std::fprintf(stderr, "misuse while the host ended: %s\n", MisuseSummary().c_str());
    result = 1;
  }
  return result;
}

}  // namespace qzxtest
