// Starts one host configuration, hands the plug-in a resolver that counts two folder-item
// entries on the way to the host, runs REALPluginMain once, then the tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include <ApplicationServices/ApplicationServices.h>
#include <CoreServices/CoreServices.h>

#include "cf2host_env.h"
#include "plugin_state.h"

namespace {

Cf2HostRun gRun;
qzxhost::Host *gHost = nullptr;
void *gHostFromFSSpec = nullptr;
void *gHostFromParent = nullptr;

REALfolderItem CountFromFSSpec(const FSSpec *spec)
{
    gRun.folderItemFromFSSpecCalls++;
    return reinterpret_cast<REALfolderItem (*)(const FSSpec *)>(gHostFromFSSpec)(spec);
}

REALfolderItem CountFromParent(const FSRef *parent, const HFSUniStr255 *name)
{
    gRun.folderItemFromParentCalls++;
    return reinterpret_cast<REALfolderItem (*)(const FSRef *, const HFSUniStr255 *)>(
        gHostFromParent)(parent, name);
}

// The host's resolver, with the two folder-item entries counted.
void *TestResolver(const char *name)
{
    void *entry = gHost->Resolver()(name);
    if (entry && std::strcmp(name, "FolderItemFromFSSpec") == 0) {
        gHostFromFSSpec = entry;
        return reinterpret_cast<void *>(CountFromFSSpec);
    }
    if (entry && std::strcmp(name, "REALFolderItemFromParentFSRef") == 0) {
        gHostFromParent = entry;
        return reinterpret_cast<void *>(CountFromParent);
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
    std::stringstream withheld(Option(argc, argv, "withhold", ""));
    for (std::string name; std::getline(withheld, name, ',');)
        if (!name.empty())
            gRun.config.withheld.insert(name);
    std::stringstream refused(Option(argc, argv, "without-class", ""));
    for (std::string name; std::getline(refused, name, ',');)
        if (!name.empty())
            gRun.config.refusedClasses.insert(name);
    std::string now = Option(argc, argv, "now", "");
    int64_t seconds = 0;
    if (!now.empty() && qzxhost::ParseUTCTime(now, &seconds))
        gRun.config.now = seconds;
}

}  // namespace

Cf2HostRun &TheRun() { return gRun; }
qzxhost::Host &TheHost() { return *gHost; }
bool Withheld(const std::string &name) { return gRun.config.withheld.count(name) != 0; }
bool Refused(const std::string &className) { return gRun.config.refusedClasses.count(className) != 0; }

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
