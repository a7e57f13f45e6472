// CF values as typed text, for the call log: {Height = 1440 (SInt32), RefreshRate = 60 (Float64)}.
#ifndef QZX_CF_TEXT_H_
#define QZX_CF_TEXT_H_

#include <CoreFoundation/CoreFoundation.h>

#include <string>

namespace qzx_quartz {

// The text of a CF value: typed, keys sorted, nested values in full; "0x0" for null.
std::string CFText(CFTypeRef value);

}  // namespace qzx_quartz

#endif
