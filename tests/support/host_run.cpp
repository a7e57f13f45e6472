// Starts the plug-in inside the run's stand-in host and runs the tests there.
#include "host_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <ApplicationServices/ApplicationServices.h>

#include "plugin_state.h"

namespace {

qzxhost::Host *gHost = nullptr;

// Loads the sibling plug-in into `host`; false after saying why.
bool LoadSiblings(qzxhost::Host &host)
{
    const char *dir = std::getenv("QZX_PLUGINS_DIR");
    std::string error;
    if (dir == nullptr || !host.LoadPlugin(std::string(dir) + "/SiblingsQZX.so", &error)) {
        std::fprintf(stderr, "cannot load the sibling plug-in: %s\n", error.c_str());
        return false;
    }
    return true;
}

}  // namespace

qzxhost::Host &TheHost() { return *gHost; }

namespace qzxtest {

// Makes the host, starts the plug-in in it and runs the tests; 2 when the start fails.
int RunTests(const qzxhost::Config &config, const RunStart &start)
{
    qzxhost::Host host(config);
    gHost = &host;
    int result = 2;
    if (!start.siblings || LoadSiblings(host)) {
        if (start.buildDisplays && CGMainDisplayID)
            CGMainDisplayID();
        REALPluginMain(start.resolver);
        if (start.started == nullptr || start.started())
            result = RUN_ALL_TESTS();
    }
    gHost = nullptr;
    return result;
}

}  // namespace qzxtest
