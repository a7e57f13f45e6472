// Starts one host configuration, hands the plug-in a resolver that counts two folder-item
// entries on the way to the host, runs REALPluginMain once, then the tests.
#include <gtest/gtest.h>

#include <CoreServices/CoreServices.h>

#include "cf2host_env.h"
#include "interpose.h"
#include "run_options.h"

namespace {

Cf2HostRun gRun;
void *gHostFromFSSpec = nullptr;
void *gHostFromParent = nullptr;

REALfolderItem CountFromFSSpec(const FSSpec *spec) {
  gRun.folderItemFromFSSpecCalls++;
  return reinterpret_cast<REALfolderItem (*)(const FSSpec *)>(gHostFromFSSpec)(spec);
}

REALfolderItem CountFromParent(const FSRef *parent, const HFSUniStr255 *name) {
  gRun.folderItemFromParentCalls++;
  return reinterpret_cast<REALfolderItem (*)(const FSRef *, const HFSUniStr255 *)>(gHostFromParent)(parent, name);
}

// The host's resolver, with the two folder-item entries counted.
void *TestResolver(const char *name) {
  return qzxtest::Interpose(
      name, TheHost().Resolver()(name),
      {{"FolderItemFromFSSpec", &gHostFromFSSpec, reinterpret_cast<void *>(CountFromFSSpec)},
       {"REALFolderItemFromParentFSRef", &gHostFromParent, reinterpret_cast<void *>(CountFromParent)}});
}

// Reads the run's host configuration from the command line.
void Configure(int argc, char **argv) {
  qzxtest::ReadHostOptions(argc, argv, &gRun.config);
  gRun.siblings = qzxtest::FlagOption(argc, argv, "siblings", true);
  qzxtest::AddNames(argc, argv, "without-class", &gRun.config.refusedClasses);
  std::string now = qzxtest::Option(argc, argv, "now", "");
  int64_t seconds = 0;
  if (!now.empty() && qzx_host::ParseUTCTime(now, &seconds)) gRun.config.now = seconds;
}

}  // namespace

Cf2HostRun &TheRun() { return gRun; }
bool Withheld(const std::string &name) { return gRun.config.withheld.count(name) != 0; }
bool Refused(const std::string &className) { return gRun.config.refusedClasses.count(className) != 0; }

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  Configure(argc, argv);
  qzxtest::RunStart start;
  start.siblings = gRun.siblings;
  start.buildDisplays = true;
  start.resolver = TestResolver;
  return qzxtest::RunTests(gRun.config, start);
}
