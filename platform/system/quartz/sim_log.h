// The call log and fault injection every exported Quartz and IOKit function goes through:
//   QZX_CALL(display, point);            opens the system entry and logs the call under the
//                                        function's own name (CF arguments as CFArg{value})
//   if (QZX_FAULT(code)) return code;    true when SimFailNext armed a fault for it and this is
//                                        a call from outside the system
#ifndef QZX_SIM_LOG_H_
#define QZX_SIM_LOG_H_

#include <ApplicationServices/ApplicationServices.h>

#include "cf/faults.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace qzx_quartz {

// A CF value argument, written as typed text (cf_text.h) rather than as a pointer.
struct CFArg {
  CFTypeRef value;
};

// One argument as the log shows it.
struct Arg {
  std::string text;
  Arg(int v);
  Arg(unsigned v);
  Arg(long v);
  Arg(unsigned long v);
  Arg(long long v);
  Arg(unsigned long long v);
  Arg(float v);
  Arg(double v);
  Arg(const void *p);
  Arg(CGPoint p);
  Arg(CGSize s);
  Arg(CGRect r);
  Arg(CFArg v);
};

// Records one call of the named function with its arguments.
void LogCall(const char *function, std::initializer_list<Arg> args);
// Takes the armed fault of the function, if any: true and the code.
bool TakeFault(const char *function, int32_t *code);
// Takes an armed empty list of the function (SimEmptyNext): true once.
bool TakeEmpty(const char *function);
std::string ShortestFloat(double v, bool single);
// Whether the loaded release's library (this one) exports the name.
bool Exports(const char *name);

}  // namespace qzx_quartz

#ifdef QZX_BENCH_STANDINS
// The benchmark build keeps no call log: the arguments are neither written out nor kept.
#define QZX_CALL(...) ::qzx_cf::SystemEntry qzx_entry_
#else
#define QZX_CALL(...)               \
  ::qzx_cf::SystemEntry qzx_entry_; \
  ::qzx_quartz::LogCall(__func__, {__VA_ARGS__})
#endif
#define QZX_FAULT(codeVar) ::qzx_quartz::TakeFault(__func__, &(codeVar))

#endif
