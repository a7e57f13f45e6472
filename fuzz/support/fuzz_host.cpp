// One stand-in host per fuzzing process, as the conversion suites start it: the sibling
// plug-in loaded first, then the frame (with fixture classes in place of the display classes).
#include "fuzz_host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <ApplicationServices/ApplicationServices.h>

#include "fuzz_entry.h"
#include "plugin_state.h"
#include "simulator.h"

#ifndef QZX_FUZZ_PLUGINS_DIR
#error "QZX_FUZZ_PLUGINS_DIR names the folder of SiblingsQZX.so"
#endif

namespace fuzz {
namespace {

qzx_host::Host *gHost = nullptr;

const double kVersions[] = {0.0, 2011.4, 2012.0, 2013.0, 2013.03, 2013.9, 2013.91};

}  // namespace

qzx_host::Host &StartHost() {
  if (gHost) return *gHost;
  qzx_host::Config config;
  config.now = 1700000000;             // a fixed clock: a new Date is the same in every run
  gHost = new qzx_host::Host(config);  // lives until the process ends
  std::string error;
  if (!gHost->LoadPlugin(std::string(QZX_FUZZ_PLUGINS_DIR) + "/SiblingsQZX.so", &error))
    Fail("cannot load the sibling plug-in: " + error);
  // The system builds its displays (CF objects) on first use, before any input counts them.
  if (CGMainDisplayID) CGMainDisplayID();
  REALPluginMain(gHost->Resolver());
  return *gHost;
}

void ChooseHostVersion(uint8_t choice) {
  rbversion_rbversion = kVersions[choice % (sizeof kVersions / sizeof kVersions[0])];
}

double HostVersion() { return rbversion_rbversion; }

LiveCounts Count() {
  LiveCounts c;
  c.objects = gHost ? gHost->LiveObjects() : 0;
  c.strings = gHost ? gHost->LiveStrings() : 0;
  c.cf = SimLiveCFObjects();
  return c;
}

void CheckNothingLeaked(const LiveCounts &start, const char *what) {
  LiveCounts now = Count();
  if (now.objects != start.objects || now.strings != start.strings || now.cf != start.cf) {
    char text[256];
    std::snprintf(text, sizeof text, "%s leaked: host objects %ld -> %ld, host strings %ld -> %ld, CF %ld -> %ld", what,
                  start.objects, now.objects, start.strings, now.strings, start.cf, now.cf);
    Fail(text);
  }
}

void Fail(const std::string &message) {
  ReportMisuse("the input so far");  // often the cause of what the check saw
  std::fprintf(stderr, "fuzz: %s (host version %.2f)\n", message.c_str(), rbversion_rbversion);
  std::abort();
}

uint32_t Input::U32() {
  uint32_t v = 0;
  for (int i = 0; i < 4; i++) v = v << 8 | Byte();
  return v;
}

uint64_t Input::U64() { return uint64_t(U32()) << 32 | U32(); }

double Input::Double() {
  uint64_t bits = U64();
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

float Input::Single() {
  uint32_t bits = U32();
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

std::string Input::Bytes(size_t max) {
  size_t n = Byte();
  if (n > max) n %= max + 1;
  std::string out;
  for (size_t i = 0; i < n && !Empty(); i++) out.push_back(char(Byte()));
  return out;
}

}  // namespace fuzz

// host_render.cpp (tests/support) renders through TheHost().
qzx_host::Host &TheHost() { return fuzz::StartHost(); }
