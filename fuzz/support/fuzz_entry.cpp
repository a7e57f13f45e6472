// libFuzzer's entry for every target: the target's input, then the misuse log. A record means
// a call the real platform punishes (a use after the last release, a Get result released below
// its owner's reference, NULL or a wrong type given to CF, an index out of range, ...), which
// the stand-ins answer quietly; the abort makes libFuzzer keep the input as a crash.
#include "fuzz_entry.h"

#include <cstdio>
#include <cstdlib>

#include "simulator.h"

namespace fuzz {

bool ReportMisuse(const char *when) {
  int count = SimMisuseCount();
  if (count == 0) return false;
  const char *first = SimMisuseRecord(0);
  std::fprintf(stderr, "fuzz: misuse after %s: %d %s, the first: %s\n", when, count, count == 1 ? "record" : "records",
               first ? first : "?");
  for (int i = 1; i < count && i < 8; i++) std::fprintf(stderr, "fuzz:   then: %s\n", SimMisuseRecord(i));
  return true;
}

void CheckNoMisuse(const char *when) {
  if (ReportMisuse(when)) std::abort();
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  int result = fuzz::TestOneInput(data, size);
  fuzz::CheckNoMisuse("the input");
  return result;
}
