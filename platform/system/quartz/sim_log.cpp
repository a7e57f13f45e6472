// Per-function call counts and last arguments, behind their own lock so that a callback or
// another thread may log while the system lock is held. Armed faults live with
// CoreFoundation's (cf/faults.h), one table for the whole system.
#include "sim_log.h"

#include "cf_text.h"
#include "simulator.h"

#include <dlfcn.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace qzx_quartz {
namespace {

struct Entry {
  int count = 0;
  std::string args;
};

// Never destroyed: calls may still arrive while the program exits.
std::mutex &LogLock() {
  static std::mutex *lock = new std::mutex;
  return *lock;
}
std::map<std::string, Entry> &Calls() {
  static auto *calls = new std::map<std::string, Entry>;
  return *calls;
}

}  // namespace

bool Exports(const char *name) {
  static void *self = [] {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void *>(&SimCountsCalls), &info) || !info.dli_fname)
      return static_cast<void *>(nullptr);
    return dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
  }();
  return self && dlsym(self, name);
}

// Whether the text reads back as the same value (as a float when single).
bool ReadsBack(const char *text, double v, bool single) {
  return single ? std::strtof(text, nullptr) == static_cast<float>(v) : std::strtod(text, nullptr) == v;
}

// The shortest decimal text that reads back as the same value: the fewest significant digits
// that do, written out plainly ("10", "2880", "0.1") unless the exponent form is shorter.
std::string ShortestFloat(double v, bool single) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  char sci[64], plain[400];
  int digits = 1;
  for (; digits < 17; ++digits) {
    snprintf(sci, sizeof sci, "%.*e", digits - 1, v);
    if (ReadsBack(sci, v, single)) break;
  }
  snprintf(sci, sizeof sci, "%.*g", digits, v);
  int exponent = v == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(std::strtod(sci, nullptr)))));
  int decimals = std::max(0, digits - 1 - exponent);
  snprintf(plain, sizeof plain, "%.*f", decimals, v);
  bool plainOk = ReadsBack(plain, v, single);
  return plainOk && strlen(plain) <= strlen(sci) ? plain : sci;
}

Arg::Arg(int v) : text(std::to_string(v)) {}
Arg::Arg(unsigned v) : text(std::to_string(v)) {}
Arg::Arg(long v) : text(std::to_string(v)) {}
Arg::Arg(unsigned long v) : text(std::to_string(v)) {}
Arg::Arg(long long v) : text(std::to_string(v)) {}
Arg::Arg(unsigned long long v) : text(std::to_string(v)) {}
Arg::Arg(float v) : text(ShortestFloat(v, true)) {}
Arg::Arg(double v) : text(ShortestFloat(v, false)) {}
Arg::Arg(const void *p) {
  char buf[32];
  snprintf(buf, sizeof buf, "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(p));
  text = buf;
}
Arg::Arg(CGPoint p) : text(ShortestFloat(p.x, true) + ", " + ShortestFloat(p.y, true)) {}
Arg::Arg(CGSize s) : text(ShortestFloat(s.width, true) + ", " + ShortestFloat(s.height, true)) {}
Arg::Arg(CGRect r) : text(Arg(r.origin).text + ", " + Arg(r.size).text) {}
Arg::Arg(CFArg v) : text(CFText(v.value)) {}

void LogCall(const char *function, std::initializer_list<Arg> args) {
  std::string joined;
  for (const Arg &a : args) {
    if (!joined.empty()) joined += ", ";
    joined += a.text;
  }
  std::lock_guard<std::mutex> hold(LogLock());
  Entry &e = Calls()[function];
  e.count++;
  e.args = joined;
}

bool TakeFault(const char *function, int32_t *code) { return qzx_cf::TakeFault(function, code); }

bool TakeEmpty(const char *function) { return qzx_cf::TakeEmpty(function); }

}  // namespace qzx_quartz

extern "C" {

int SimCallCount(const char *function) {
  if (!function) return 0;
  int cf = qzx_cf::CallCount(function);
  std::lock_guard<std::mutex> hold(qzx_quartz::LogLock());
  auto it = qzx_quartz::Calls().find(function);
  return it == qzx_quartz::Calls().end() ? cf : it->second.count;
}

int SimCountsCalls(const char *function) {
  if (!function) return 0;
  if (SimCanFail(function)) return 1;
  bool quartz = std::strncmp(function, "CG", 2) == 0 || std::strncmp(function, "IO", 2) == 0;
  return quartz && qzx_quartz::Exports(function) ? 1 : 0;
}

const char *SimLastArgs(const char *function) {
  static thread_local std::string copy;
  if (!function) return nullptr;
  std::lock_guard<std::mutex> hold(qzx_quartz::LogLock());
  auto it = qzx_quartz::Calls().find(function);
  if (it == qzx_quartz::Calls().end()) return nullptr;
  copy = it->second.args;
  return copy.c_str();
}

void SimResetCallLog(void) {
  qzx_cf::ResetCallCounts();
  std::lock_guard<std::mutex> hold(qzx_quartz::LogLock());
  qzx_quartz::Calls().clear();
}

}  // extern "C"
