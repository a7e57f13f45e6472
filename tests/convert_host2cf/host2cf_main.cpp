// Starts one host configuration, hands the plug-in a resolver that counts the array element
// procedures asked of the host, runs REALPluginMain once, then the tests.
#include <gtest/gtest.h>

#include "host2cf_env.h"
#include "interpose.h"
#include "run_options.h"

namespace {

Host2CFRun gRun;
void *gHostGetProc = nullptr;
void *gHostSetProc = nullptr;

void *CountGetProc(REALarray array) {
  gRun.getProcRequests++;
  return reinterpret_cast<void *(*)(REALarray)>(gHostGetProc)(array);
}

void *CountSetProc(REALarray array) {
  gRun.setProcRequests++;
  return reinterpret_cast<void *(*)(REALarray)>(gHostSetProc)(array);
}

// The host's resolver, with the getter and setter procedure entries counted.
void *TestResolver(const char *name) {
  return qzxtest::Interpose(name, TheHost().Resolver()(name),
                            {{"RuntimeArrayDirectGetGetProc", &gHostGetProc, reinterpret_cast<void *>(CountGetProc)},
                             {"RuntimeArrayDirectGetSetProc", &gHostSetProc, reinterpret_cast<void *>(CountSetProc)}});
}

// Reads the run's host configuration from the command line.
void Configure(int argc, char **argv) {
  qzxtest::ReadHostOptions(argc, argv, &gRun.config);
  gRun.siblings = qzxtest::FlagOption(argc, argv, "siblings", true);
  gRun.config.arraysWithoutStore = qzxtest::FlagOption(argc, argv, "nostore", false);
}

}  // namespace

Host2CFRun &TheRun() { return gRun; }
bool Withheld(const std::string &name) { return gRun.config.withheld.count(name) != 0; }
bool HostServesArrays() { return gRun.config.version.value_or(0.0) > 2013.9 || gRun.config.arraysWithoutStore; }

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  Configure(argc, argv);
  qzxtest::RunStart start;
  start.siblings = gRun.siblings;
  start.buildDisplays = true;
  start.resolver = TestResolver;
  return qzxtest::RunTests(gRun.config, start);
}
