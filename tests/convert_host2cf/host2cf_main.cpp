// Starts one host configuration, hands the plug-in a resolver that counts the array element
// procedures asked of the host, runs REALPluginMain once, then the tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include <ApplicationServices/ApplicationServices.h>

#include "host2cf_env.h"
#include "plugin_state.h"

namespace {

Host2CFRun gRun;
qzxhost::Host *gHost = nullptr;
void *gHostGetProc = nullptr;
void *gHostSetProc = nullptr;

void *CountGetProc(REALarray array)
{
    gRun.getProcRequests++;
    return reinterpret_cast<void *(*)(REALarray)>(gHostGetProc)(array);
}

void *CountSetProc(REALarray array)
{
    gRun.setProcRequests++;
    return reinterpret_cast<void *(*)(REALarray)>(gHostSetProc)(array);
}

// The host's resolver, with the getter and setter procedure entries counted.
void *TestResolver(const char *name)
{
    void *entry = gHost->Resolver()(name);
    if (entry && std::strcmp(name, "RuntimeArrayDirectGetGetProc") == 0) {
        gHostGetProc = entry;
        return reinterpret_cast<void *>(CountGetProc);
    }
    if (entry && std::strcmp(name, "RuntimeArrayDirectGetSetProc") == 0) {
        gHostSetProc = entry;
        return reinterpret_cast<void *>(CountSetProc);
    }
    return entry;
}

// The value of --key=value among the arguments, or `fallback`.
std::string Option(int argc, char **argv, const std::string &key, const std::string &fallback)
{
    std::string prefix = "--" + key + "=";
    for (int i = 1; i < argc; i++)
        if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0)
            return argv[i] + prefix.size();
    return fallback;
}

void Configure(int argc, char **argv)
{
    std::string version = Option(argc, argv, "version", "2013.03");
    if (version == "none")
        gRun.config.version = std::nullopt;
    else
        gRun.config.version = std::strtod(version.c_str(), nullptr);
    gRun.siblings = Option(argc, argv, "siblings", "1") == "1";
    gRun.config.arraysWithoutStore = Option(argc, argv, "nostore", "0") == "1";
    std::stringstream withheld(Option(argc, argv, "withhold", ""));
    for (std::string name; std::getline(withheld, name, ',');)
        if (!name.empty())
            gRun.config.withheld.insert(name);
}

}  // namespace

Host2CFRun &TheRun() { return gRun; }
qzxhost::Host &TheHost() { return *gHost; }
bool Withheld(const std::string &name) { return gRun.config.withheld.count(name) != 0; }
bool HostServesArrays()
{
    return gRun.config.version.value_or(0.0) > 2013.9 || gRun.config.arraysWithoutStore;
}

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    Configure(argc, argv);
    qzxhost::Host host(gRun.config);
    gHost = &host;
    if (gRun.siblings) {
        const char *dir = std::getenv("QZX_PLUGINS_DIR");
        std::string error;
        if (dir == nullptr || !host.LoadPlugin(std::string(dir) + "/SiblingsQZX.so", &error)) {
            std::fprintf(stderr, "cannot load the sibling plug-in: %s\n", error.c_str());
            return 2;
        }
    }
    // The system builds its displays (CF objects) on first use, before any case counts them.
    if (CGMainDisplayID)
        CGMainDisplayID();
    REALPluginMain(TestResolver);
    int result = RUN_ALL_TESTS();
    gHost = nullptr;
    return result;
}
