// The misuse log: every call that the real platform would punish without a word (a use after
// the last release, a Get result released below its owner's reference, NULL or a wrong type
// given to a CF function, a finished configuration given back, ...). The host and system
// stand-ins record here instead of repairing the call; suites and plughost fail on a non-empty
// log. Guarded by a lock: notifications may be delivered on another thread.
#include "simulator.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace {

// A run that misuses the platform in a loop (a fuzzer's, a long script's) keeps the first
// records and counts the rest, so the log cannot grow without end.
constexpr size_t kKeptRecords = 1000;
constexpr const char *kNotKept = "more misuse (not kept)";

// Never destroyed: a release during the program's exit may still record.
struct Log {
  std::mutex lock;
  std::vector<std::string> records;
  size_t count = 0;
  std::string reply;  // the text a reader gets, valid until the next Sim call
};

Log &TheLog() {
  static Log *log = new Log;
  return *log;
}

}  // namespace

extern "C" void SimRecordMisuse(const char *what, const char *function, const void *object) {
  char address[32];
  std::snprintf(address, sizeof address, "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(object));
  std::string line = std::string(what ? what : "misuse") + " in " + (function ? function : "?") + " (" + address + ")";
  Log &log = TheLog();
  std::lock_guard<std::mutex> guard(log.lock);
  if (log.records.size() < kKeptRecords) log.records.push_back(std::move(line));
  ++log.count;
}

extern "C" int SimMisuseCount(void) {
  Log &log = TheLog();
  std::lock_guard<std::mutex> guard(log.lock);
  return static_cast<int>(log.count);
}

extern "C" const char *SimMisuseRecord(int index) {
  Log &log = TheLog();
  std::lock_guard<std::mutex> guard(log.lock);
  if (index < 0 || static_cast<size_t>(index) >= log.count) return nullptr;
  log.reply = static_cast<size_t>(index) < log.records.size() ? log.records[static_cast<size_t>(index)] : kNotKept;
  return log.reply.c_str();
}

extern "C" void SimClearMisuse(void) {
  Log &log = TheLog();
  std::lock_guard<std::mutex> guard(log.lock);
  log.records.clear();
  log.count = 0;
}
