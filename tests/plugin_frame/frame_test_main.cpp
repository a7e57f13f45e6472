// Starts one host configuration, hands the frame a resolver that records a few entries on
// the way to the host, runs REALPluginMain once, then the tests.
#include <gtest/gtest.h>

#include "frame_env.h"
#include "host_run.h"
#include "interpose.h"
#include "plugin_state.h"
#include "run_options.h"

namespace {

FrameRun gRun;
void *gHostRegisterVersion = nullptr;
void *gHostBuildString = nullptr;
void *gHostGetEventInstance = nullptr;

// Records the level and passes it on.
void RecordRegisterVersion(int32_t level) {
  gRun.registeredVersions.push_back(level);
  reinterpret_cast<void (*)(int32_t)>(gHostRegisterVersion)(level);
}

// Records the length; huge lengths are answered here so no test needs gigabytes of text.
REALstring RecordBuildString(const char *bytes, int32_t length) {
  gRun.buildStringLengths.push_back(length);
  if (length > (1 << 20)) return nullptr;
  return reinterpret_cast<REALstring (*)(const char *, int32_t)>(gHostBuildString)(bytes, length);
}

// Records the word that names the event and passes it on.
void *RecordGetEventInstance(REALobject object, uint32_t word) {
  gRun.eventWords.push_back(word);
  return reinterpret_cast<void *(*)(REALobject, uint32_t)>(gHostGetEventInstance)(object, word);
}

// The host's resolver with three entries recorded; a bare host answers nothing (the host
// still counts the lookup).
void *TestResolver(const char *name) {
  void *entry = TheHost().Resolver()(name);
  if (gRun.bare) return nullptr;
  return qzxtest::Interpose(
      name, entry,
      {{"RegisterPluginVersion", &gHostRegisterVersion, reinterpret_cast<void *>(RecordRegisterVersion)},
       {"REALBuildString", &gHostBuildString, reinterpret_cast<void *>(RecordBuildString)},
       {"GetEventInstance", &gHostGetEventInstance, reinterpret_cast<void *>(RecordGetEventInstance)}});
}

// Reads the run's host configuration from the command line.
void Configure(int argc, char **argv) {
  gRun.versionText = qzxtest::ReadHostOptions(argc, argv, &gRun.config);
  gRun.config.inRuntime = qzxtest::FlagOption(argc, argv, "runtime", true);
  gRun.siblings = qzxtest::FlagOption(argc, argv, "siblings", true);
  gRun.bare = qzxtest::FlagOption(argc, argv, "bare", false);
  gRun.expectedLevel = gRun.bare ? 9 : SDKLevelForHostVersion(gRun.config.version.value_or(0.0));
}

}  // namespace

FrameRun &TheRun() { return gRun; }
bool Withheld(const std::string &name) { return gRun.bare || gRun.config.withheld.count(name) != 0; }

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  Configure(argc, argv);
  qzxtest::RunStart start;
  start.siblings = gRun.siblings;
  start.buildDisplays = true;
  start.resolver = TestResolver;
  return qzxtest::RunTests(gRun.config, start);
}
