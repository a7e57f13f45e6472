// The CoreGraphics objects as CF types: each instance's data is a pointer to its C++ record.
#ifndef QZX_CG_TYPES_H_
#define QZX_CG_TYPES_H_

#include "sim_model.h"

#include <CoreFoundation/CFRuntimeQZX.h>

#include <string>
#include <vector>

namespace qzx_quartz {

struct ImageRec {
  size_t width = 0, height = 0, bitsPerComponent = 8, bitsPerPixel = 32, bytesPerRow = 0;
  CGColorSpaceRef space = nullptr;       // owned
  CGDataProviderRef provider = nullptr;  // owned
};
struct ProviderRec {
  CFDataRef data = nullptr;
};  // owned
struct ConsumerRec {
  CFMutableDataRef data = nullptr;
};  // owned
struct ColorSpaceRec {
  std::string name;
  size_t components = 3;
};
struct ColorRec {
  CGFloat components[4] = {0, 0, 0, 1};
  CGColorSpaceRef space = nullptr;
};  // one owned reference
struct ContextRec {
  uint32_t display = 0;
  CGSize size = {0, 0};
};
struct LayerRec {
  CGSize size = {0, 0};
  CGContextRef context = nullptr;
};
struct ModeRec {
  uint32_t display = 0;
  Mode mode;
};
// The changes of one display in an open configuration transaction.
struct Change {
  uint32_t display = 0;
  bool hasOrigin = false;
  int32_t x = 0, y = 0;
  bool hasMode = false;
  size_t mode = 0;
  bool hasMirror = false;
  uint32_t master = 0;
  bool mirrorAfterOrigin = false;  // with both set, the later of the two wins
  bool hasStereo = false;
  bool stereo = false;
};
struct ConfigRec {
  std::vector<Change> changes;
  bool finished = false;  // completed or cancelled
};

enum Kind { kImage, kProvider, kConsumer, kColorSpace, kColor, kContext, kLayer, kMode, kConfig, kKinds };

CFTypeID TypeID(Kind kind);
// The record of an object of that kind, or null for null or another type.
// A released object is recorded as misuse under the calling function's name.
void *Record(CFTypeRef obj, Kind kind, const char *function = __builtin_FUNCTION());
template <class T>
T *RecordOf(CFTypeRef obj, Kind kind, const char *function = __builtin_FUNCTION()) {
  return static_cast<T *>(Record(obj, kind, function));
}

CGColorSpaceRef NewColorSpace(const std::string &name, size_t components);
CGContextRef NewContext(uint32_t display, CGSize size);
CGDisplayModeRef NewModeObject(uint32_t display, const Mode &mode);
// An image of 32-bit xRGB pixels; takes the bytes.
CGImageRef NewImage(size_t width, size_t height, std::vector<uint32_t> &&pixels);

}  // namespace qzx_quartz

#endif
