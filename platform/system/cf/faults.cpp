// Armed faults and empty lists by function name, the call counts of the CF functions, and the
// depth of system calls on each thread.
// A call takes an armed fault only at depth 1, that is as the outermost system call of its
// thread; the counter of armed names keeps the lock off the path of ordinary calls.
#include "faults.h"

#include "simulator.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace qzx_cf {
namespace {

thread_local int tDepth = 0;
std::atomic<int> gArmed{0};

// Never destroyed: calls may still arrive while the program exits.
struct Armed {
  std::mutex lock;
  std::map<std::string, int32_t> faults;
  std::set<std::string> empties;
  std::map<std::string, int> calls;
  void Recount() { gArmed.store(static_cast<int>(faults.size() + empties.size())); }
};
Armed &TheArmed() {
  static Armed *armed = new Armed;
  return *armed;
}

}  // namespace

SystemEntry::SystemEntry() { ++tDepth; }
SystemEntry::~SystemEntry() { --tDepth; }

SystemExit::SystemExit() : saved_(tDepth) { tDepth = 0; }
SystemExit::~SystemExit() { tDepth = saved_; }

bool TakeFault(const char *function, int32_t *code) {
  if (tDepth != 1 || gArmed.load() == 0) return false;
  Armed &a = TheArmed();
  std::lock_guard<std::mutex> hold(a.lock);
  auto it = a.faults.find(function);
  if (it == a.faults.end()) return false;
  *code = it->second;
  a.faults.erase(it);
  a.Recount();
  return true;
}

void CountCall(const char *function) {
#ifdef QZX_BENCH_STANDINS
  return;  // the benchmark build keeps no call counts
#endif
  if (tDepth != 1) return;
  Armed &a = TheArmed();
  std::lock_guard<std::mutex> hold(a.lock);
  a.calls[function]++;
}

int CallCount(const char *function) {
  Armed &a = TheArmed();
  std::lock_guard<std::mutex> hold(a.lock);
  auto it = a.calls.find(function);
  return it == a.calls.end() ? 0 : it->second;
}

void ResetCallCounts() {
  Armed &a = TheArmed();
  std::lock_guard<std::mutex> hold(a.lock);
  a.calls.clear();
}

bool TakeEmpty(const char *function) {
  if (tDepth != 1 || gArmed.load() == 0) return false;
  Armed &a = TheArmed();
  std::lock_guard<std::mutex> hold(a.lock);
  if (a.empties.erase(function) == 0) return false;
  a.Recount();
  return true;
}

}  // namespace qzx_cf

using namespace qzx_cf;

extern "C" {

void SimFailNext(const char *function, int32_t code) {
  if (!SimCanFail(function)) return;
  Armed &a = TheArmed();
  std::lock_guard<std::mutex> hold(a.lock);
  a.faults[function] = code;
  a.Recount();
}

void SimEmptyNext(const char *function) {
  if (!function) return;
  Armed &a = TheArmed();
  std::lock_guard<std::mutex> hold(a.lock);
  a.empties.insert(function);
  a.Recount();
}

void SimClearFaults(void) {
  Armed &a = TheArmed();
  std::lock_guard<std::mutex> hold(a.lock);
  a.faults.clear();
  a.empties.clear();
  a.Recount();
}

void SimBeginPlatformCalls(void) { ++tDepth; }

void SimEndPlatformCalls(void) {
  if (tDepth > 0) --tDepth;
}

}  // extern "C"
