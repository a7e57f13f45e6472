// Fault injection shared by CoreFoundation, the File Manager and Quartz, and the call counts of
// the CoreFoundation and File Manager functions that take faults. A test arms a fault
// (or an empty list) by function name; the next call of that function from outside the
// system takes it. Every faultable entry point opens a SystemEntry, so the calls the system
// makes to its own functions (Quartz building a mode dictionary, a URL call making a string)
// are inside one and never take a fault meant for the caller; a SystemExit around a call out
// to program code (a reconfiguration callback) lets that code's calls count as outside again.
#pragma once

#include <cstdint>

namespace qzx_cf {

// One more level of system calls on this thread, for the life of the object.
class SystemEntry {
 public:
  SystemEntry();
  ~SystemEntry();
  SystemEntry(const SystemEntry &) = delete;
  SystemEntry &operator=(const SystemEntry &) = delete;
};

// Out of the system for a call to program code: level 0 on this thread until the object goes.
class SystemExit {
 public:
  SystemExit();
  ~SystemExit();
  SystemExit(const SystemExit &) = delete;
  SystemExit &operator=(const SystemExit &) = delete;

 private:
  int saved_;
};

// Takes the fault armed for the function when the current entry is the outermost one on this
// thread: true and the code. Called right after the entry's SystemEntry.
bool TakeFault(const char *function, int32_t *code);
// The same for an armed empty list (SimEmptyNext).
bool TakeEmpty(const char *function);
// Counts a call of a CoreFoundation or File Manager function when it comes from outside the
// system (SimCallCount); called right after the entry's SystemEntry.
void CountCall(const char *function);
int CallCount(const char *function);
void ResetCallCounts();

}  // namespace qzx_cf

// Opens the entry of a system function that calls other system functions.
#define QZX_CF_ENTRY() ::qzx_cf::SystemEntry qzx_entry_
// Opens the entry of a counted, faultable function and runs onFault (which may use the armed
// code, qzx_code_) when it takes a fault:   QZX_CF_FAULT(return nullptr);
#define QZX_CF_FAULT(onFault)       \
  ::qzx_cf::SystemEntry qzx_entry_; \
  ::qzx_cf::CountCall(__func__);    \
  if (int32_t qzx_code_ = 0; ::qzx_cf::TakeFault(__func__, &qzx_code_)) onFault
