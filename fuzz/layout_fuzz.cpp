// The display layout reader on any text: a layout loads or is refused with a reason, never
// a fault. A layout that loads answers the display lists and every display's queries and
// mode lists; loading the default layout again frees all of it, so the CF objects alive
// then are those alive after the first default load.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <ApplicationServices/ApplicationServices.h>

#include "fuzz_entry.h"
#include "simulator.h"

namespace {

long gBaseline = -1;

[[noreturn]] void Fail(const char *what, long a, long b) {
  fuzz::ReportMisuse("the input so far");
  std::fprintf(stderr, "fuzz_layout: %s (%ld, %ld)\n", what, a, b);
  std::abort();
}

// Reads everything a layout describes, through the system's own calls.
void Exercise() {
  CGDirectDisplayID ids[64];
  uint32_t count = 0;
  if (CGGetOnlineDisplayList(64, ids, &count) != kCGErrorSuccess) return;
  if (count > 64) Fail("more displays than asked for", count, 64);
  for (uint32_t i = 0; i < count; i++) {
    CGRect bounds = CGDisplayBounds(ids[i]);
    (void)bounds;
    (void)CGDisplayPixelsWide(ids[i]);
    (void)CGDisplayScreenSize(ids[i]);
    (void)CGDisplayMirrorsDisplay(ids[i]);
    CFArrayRef modes = CGDisplayAvailableModes(ids[i]);  // the system's own
    if (modes) (void)CFArrayGetCount(modes);
    CGDisplayModeRef mode = CGDisplayCopyDisplayMode ? CGDisplayCopyDisplayMode(ids[i]) : nullptr;
    if (mode) CGDisplayModeRelease(mode);
    CFArrayRef all = CGDisplayCopyAllDisplayModes ? CGDisplayCopyAllDisplayModes(ids[i], nullptr) : nullptr;
    if (all) CFRelease(all);
  }
}

}  // namespace

int fuzz::TestOneInput(const uint8_t *data, size_t size) {
  if (gBaseline < 0) {
    SimLoadDefaultLayout();
    gBaseline = SimLiveCFObjects();
  }
  std::string text(reinterpret_cast<const char *>(data), size);  // cut at a NUL, as C text is
  if (SimLoadLayoutJSON(text.c_str()) == 0) Exercise();
  else if (SimLastError()[0] == '\0') Fail("a refused layout without a reason", 0, 0);
  SimLoadDefaultLayout();
  long live = SimLiveCFObjects();
  if (live != gBaseline) Fail("CF objects alive after the default layout again", gBaseline, live);
  return 0;
}
