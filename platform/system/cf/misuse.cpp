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

std::mutex &Lock()
{
  static std::mutex lock;
  return lock;
}

std::vector<std::string> &Records()
{
  static std::vector<std::string> records;
  return records;
}

// The text a reader gets stays valid until the next Sim call.
std::string &Reply()
{
  static std::string reply;
  return reply;
}

} // namespace

extern "C" void SimRecordMisuse(const char *what, const char *function, const void *object)
{
  char address[32];
  std::snprintf(address, sizeof address, "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(object));
  std::string line = std::string(what ? what : "misuse") + " in " + (function ? function : "?") +
                     " (" + address + ")";
  std::lock_guard<std::mutex> guard(Lock());
  Records().push_back(std::move(line));
}

extern "C" int SimMisuseCount(void)
{
  std::lock_guard<std::mutex> guard(Lock());
  return static_cast<int>(Records().size());
}

extern "C" const char *SimMisuseRecord(int index)
{
  std::lock_guard<std::mutex> guard(Lock());
  if (index < 0 || static_cast<size_t>(index) >= Records().size())
    return nullptr;
  Reply() = Records()[static_cast<size_t>(index)];
  return Reply().c_str();
}

extern "C" void SimClearMisuse(void)
{
  std::lock_guard<std::mutex> guard(Lock());
  Records().clear();
}
