// Starts one host configuration, hands the frame a resolver that counts the calls of the
// string entries on their way to the host, runs REALPluginMain once, then the tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "plugin_state.h"
#include "run_options.h"
#include "text_env.h"

namespace {

TextRun gRun;
std::map<std::string, int> gCalls;

// The host's own entries behind the counting ones.
CFStringRef (*gGetStringCFString)(REALstring, bool);
bool (*gGetStringData)(REALstring, uint32_t, REALstringData *);
void (*gDisposeStringData)(REALstringData *);
void (*gLockString)(REALstring);
void (*gUnlockString)(REALstring);
uint32_t (*gGetStringEncoding)(REALstring);

CFStringRef CountGetStringCFString(REALstring s, bool strip) {
  gCalls["REALGetStringCFString"]++;
  EXPECT_FALSE(strip) << "the text bridge keeps ampersands";
  return gGetStringCFString(s, strip);
}
bool CountGetStringData(REALstring s, uint32_t encoding, REALstringData *out) {
  gCalls["PluginGetStringData"]++;
  EXPECT_EQ(encoding, 0xFFFFu) << "the view asks for the bytes unconverted";
  return gGetStringData(s, encoding, out);
}
void CountDisposeStringData(REALstringData *data) {
  gCalls["PluginDisposeStringData"]++;
  gDisposeStringData(data);
}
void CountLockString(REALstring s) {
  gCalls["REALLockString"]++;
  gLockString(s);
}
void CountUnlockString(REALstring s) {
  gCalls["REALUnlockString"]++;
  gUnlockString(s);
}
uint32_t CountGetStringEncoding(REALstring s) {
  gCalls["REALGetStringEncoding"]++;
  return gGetStringEncoding(s);
}

// Puts the counting entry in place of the host's entry `name`, when the host has it.
template <typename Fn>
void *Counted(void *entry, Fn *hostEntry, Fn counting) {
  if (entry == nullptr) return nullptr;
  *hostEntry = reinterpret_cast<Fn>(entry);
  return reinterpret_cast<void *>(counting);
}

void *TestResolver(const char *name) {
  void *entry = TheHost().Resolver()(name);
  std::string n = name;
  if (n == "REALGetStringCFString") return Counted(entry, &gGetStringCFString, CountGetStringCFString);
  if (n == "PluginGetStringData") return Counted(entry, &gGetStringData, CountGetStringData);
  if (n == "PluginDisposeStringData") return Counted(entry, &gDisposeStringData, CountDisposeStringData);
  if (n == "REALLockString") return Counted(entry, &gLockString, CountLockString);
  if (n == "REALUnlockString") return Counted(entry, &gUnlockString, CountUnlockString);
  if (n == "REALGetStringEncoding") return Counted(entry, &gGetStringEncoding, CountGetStringEncoding);
  return entry;
}

// Reads the run's host configuration from the command line.
void Configure(int argc, char **argv) {
  gRun.versionText = qzxtest::ReadHostOptions(argc, argv, &gRun.config);
  gRun.version = gRun.config.version.value_or(0.0);
}

// True when the frame read the host's version at start; false after saying what it read.
bool FrameReadVersion() {
  if (rbversion_rbversion == gRun.version) return true;
  std::fprintf(stderr, "the frame read version %g, expected %g\n", rbversion_rbversion, gRun.version);
  return false;
}

}  // namespace

TextRun &TheRun() { return gRun; }
bool Withheld(const std::string &name) { return gRun.config.withheld.count(name) != 0; }
int EntryCalls(const std::string &name) {
  auto it = gCalls.find(name);
  return it == gCalls.end() ? 0 : it->second;
}
void ResetEntryCalls() { gCalls.clear(); }

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  Configure(argc, argv);
  qzxtest::RunStart start;
  start.resolver = TestResolver;
  start.started = FrameReadVersion;
  return qzxtest::RunTests(gRun.config, start);
}
