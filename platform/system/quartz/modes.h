// Helpers shared by the two forms of display modes and the configuration transactions.
#ifndef QZX_MODES_H_
#define QZX_MODES_H_

#include "sim_model.h"

namespace qzx_quartz {

// The index of the mode a legacy dictionary describes on the display, or -1.
long ModeIndexOfDict(const Display &d, CFDictionaryRef dict);
// The index of a mode object's mode on the display, or -1 (another display's mode included).
long ModeIndexOfObject(const Display &d, CGDisplayModeRef mode);
const char *PixelEncoding(uint32_t bitsPerPixel);

}  // namespace qzx_quartz

#endif
