// Starts one host configuration, hands the frame a resolver that counts the calls of the
// string entries on their way to the host, runs REALPluginMain once, then the tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include "plugin_state.h"
#include "simulator.h"
#include "text_env.h"

namespace {

TextRun gRun;
qzxhost::Host *gHost = nullptr;
std::map<std::string, int> gCalls;

// The host's own entries behind the counting ones.
CFStringRef (*gGetStringCFString)(REALstring, bool);
bool (*gGetStringData)(REALstring, uint32_t, REALstringData *);
void (*gDisposeStringData)(REALstringData *);
void (*gLockString)(REALstring);
void (*gUnlockString)(REALstring);
uint32_t (*gGetStringEncoding)(REALstring);

CFStringRef CountGetStringCFString(REALstring s, bool strip)
{
    gCalls["REALGetStringCFString"]++;
    EXPECT_FALSE(strip) << "the text bridge keeps ampersands";
    return gGetStringCFString(s, strip);
}
bool CountGetStringData(REALstring s, uint32_t encoding, REALstringData *out)
{
    gCalls["PluginGetStringData"]++;
    EXPECT_EQ(encoding, 0xFFFFu) << "the view asks for the bytes unconverted";
    return gGetStringData(s, encoding, out);
}
void CountDisposeStringData(REALstringData *data)
{
    gCalls["PluginDisposeStringData"]++;
    gDisposeStringData(data);
}
void CountLockString(REALstring s)
{
    gCalls["REALLockString"]++;
    gLockString(s);
}
void CountUnlockString(REALstring s)
{
    gCalls["REALUnlockString"]++;
    gUnlockString(s);
}
uint32_t CountGetStringEncoding(REALstring s)
{
    gCalls["REALGetStringEncoding"]++;
    return gGetStringEncoding(s);
}

// Puts the counting entry in place of the host's entry `name`, when the host has it.
template <typename Fn>
void *Counted(void *entry, Fn *hostEntry, Fn counting)
{
    if (entry == nullptr)
        return nullptr;
    *hostEntry = reinterpret_cast<Fn>(entry);
    return reinterpret_cast<void *>(counting);
}

void *TestResolver(const char *name)
{
    void *entry = gHost->Resolver()(name);
    std::string n = name;
    if (n == "REALGetStringCFString")
        return Counted(entry, &gGetStringCFString, CountGetStringCFString);
    if (n == "PluginGetStringData")
        return Counted(entry, &gGetStringData, CountGetStringData);
    if (n == "PluginDisposeStringData")
        return Counted(entry, &gDisposeStringData, CountDisposeStringData);
    if (n == "REALLockString")
        return Counted(entry, &gLockString, CountLockString);
    if (n == "REALUnlockString")
        return Counted(entry, &gUnlockString, CountUnlockString);
    if (n == "REALGetStringEncoding")
        return Counted(entry, &gGetStringEncoding, CountGetStringEncoding);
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
    gRun.version = gRun.config.version.value_or(0.0);
    std::stringstream withheld(Option(argc, argv, "withhold", ""));
    for (std::string name; std::getline(withheld, name, ',');)
        if (!name.empty())
            gRun.config.withheld.insert(name);
}

}  // namespace

TextRun &TheRun() { return gRun; }
qzxhost::Host &TheHost() { return *gHost; }
bool Withheld(const std::string &name) { return gRun.config.withheld.count(name) != 0; }
int EntryCalls(const std::string &name)
{
    auto it = gCalls.find(name);
    return it == gCalls.end() ? 0 : it->second;
}
void ResetEntryCalls() { gCalls.clear(); }

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    Configure(argc, argv);
    qzxhost::Host host(gRun.config);
    gHost = &host;
    REALPluginMain(TestResolver);
    if (rbversion_rbversion != gRun.version) {
        std::fprintf(stderr, "the frame read version %g, expected %g\n", rbversion_rbversion,
                     gRun.version);
        return 2;
    }
    int result = RUN_ALL_TESTS();
    gHost = nullptr;
    return result;
}
