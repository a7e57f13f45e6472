// The one libFuzzer entry of every target (fuzz_entry.cpp): it runs the target's TestOneInput
// and then fails the input when the stand-ins' misuse log holds a record, as the suites and
// plughost fail on one. A target defines fuzz::TestOneInput instead of LLVMFuzzerTestOneInput.
#ifndef QZX_FUZZ_ENTRY_H
#define QZX_FUZZ_ENTRY_H

#include <cstddef>
#include <cstdint>

namespace fuzz {

// The target's work on one input; what it returns goes back to libFuzzer (0).
int TestOneInput(const uint8_t *data, size_t size);

// Prints the misuse log (the count, the first record and a few after it) when it is not
// empty; `when` says after what ("the input"). True when it printed.
bool ReportMisuse(const char *when);
// Aborts after ReportMisuse when the log is not empty.
void CheckNoMisuse(const char *when);

}  // namespace fuzz

#endif
