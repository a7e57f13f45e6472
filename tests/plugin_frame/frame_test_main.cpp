// Starts one host configuration, hands the frame a resolver that records a few entries on
// the way to the host, runs REALPluginMain once, then the tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "frame_env.h"
#include "plugin_state.h"
#include <ApplicationServices/ApplicationServices.h>

namespace {

FrameRun gRun;
qzxhost::Host *gHost = nullptr;
void *gHostRegisterVersion = nullptr;
void *gHostBuildString = nullptr;
void *gHostGetEventInstance = nullptr;

// Records the level and passes it on.
void RecordRegisterVersion(int32_t level)
{
    gRun.registeredVersions.push_back(level);
    reinterpret_cast<void (*)(int32_t)>(gHostRegisterVersion)(level);
}

// Records the length; huge lengths are answered here so no test needs gigabytes of text.
REALstring RecordBuildString(const char *bytes, int32_t length)
{
    gRun.buildStringLengths.push_back(length);
    if (length > (1 << 20))
        return nullptr;
    return reinterpret_cast<REALstring (*)(const char *, int32_t)>(gHostBuildString)(bytes, length);
}

// Records the word that names the event and passes it on.
void *RecordGetEventInstance(REALobject object, uint32_t word)
{
    gRun.eventWords.push_back(word);
    return reinterpret_cast<void *(*)(REALobject, uint32_t)>(gHostGetEventInstance)(object, word);
}

// The host's resolver with three entries recorded; a bare host answers nothing (the host
// still counts the lookup).
void *TestResolver(const char *name)
{
    void *entry = gHost->Resolver()(name);
    if (gRun.bare)
        return nullptr;
    if (entry && std::strcmp(name, "RegisterPluginVersion") == 0) {
        gHostRegisterVersion = entry;
        return reinterpret_cast<void *>(RecordRegisterVersion);
    }
    if (entry && std::strcmp(name, "REALBuildString") == 0) {
        gHostBuildString = entry;
        return reinterpret_cast<void *>(RecordBuildString);
    }
    if (entry && std::strcmp(name, "GetEventInstance") == 0) {
        gHostGetEventInstance = entry;
        return reinterpret_cast<void *>(RecordGetEventInstance);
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
    gRun.versionText = Option(argc, argv, "version", "2013.03");
    if (gRun.versionText == "none")
        gRun.config.version = std::nullopt;
    else
        gRun.config.version = std::strtod(gRun.versionText.c_str(), nullptr);
    gRun.config.inRuntime = Option(argc, argv, "runtime", "1") == "1";
    gRun.siblings = Option(argc, argv, "siblings", "1") == "1";
    gRun.bare = Option(argc, argv, "bare", "0") == "1";
    std::stringstream withheld(Option(argc, argv, "withhold", ""));
    for (std::string name; std::getline(withheld, name, ',');)
        if (!name.empty())
            gRun.config.withheld.insert(name);
    gRun.expectedLevel =
        gRun.bare ? 9 : SDKLevelForHostVersion(gRun.config.version.value_or(0.0));
}

}  // namespace

FrameRun &TheRun() { return gRun; }
qzxhost::Host &TheHost() { return *gHost; }
bool Withheld(const std::string &name)
{
    return gRun.bare || gRun.config.withheld.count(name) != 0;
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
