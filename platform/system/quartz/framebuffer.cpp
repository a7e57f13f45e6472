// Framebuffers and the screen images taken from them.
#include "framebuffer.h"

#include "cg_types.h"
#include "sim_log.h"

#include <cmath>
#include <new>

namespace qzx_quartz {

uint32_t FramebufferWidth(const Display &d) {
  bool swap = d.rotation == 90 || d.rotation == 270;
  return swap ? d.mode().pixelHeight : d.mode().pixelWidth;
}

uint32_t FramebufferHeight(const Display &d) {
  bool swap = d.rotation == 90 || d.rotation == 270;
  return swap ? d.mode().pixelWidth : d.mode().pixelHeight;
}

uint32_t FramebufferPixel(const Display &d, uint32_t x, uint32_t y) {
  uint32_t w = FramebufferWidth(d), h = FramebufferHeight(d);
  if (x >= w || y >= h) return 0;
  if (d.captured && !(d.captureOptions & kCGCaptureNoFill)) return 0;
  uint32_t r = static_cast<uint32_t>(uint64_t(x) * 256 / w);
  uint32_t g = static_cast<uint32_t>(uint64_t(y) * 256 / h);
  uint32_t b = (d.unit * 37 + ((x ^ y) & 0x1F)) & 0xFF;
  return (r << 16) | (g << 8) | b;
}

}  // namespace qzx_quartz

using namespace qzx_quartz;

namespace {

using Hold = std::lock_guard<std::recursive_mutex>;

// The image of the pixel rectangle [x0, x1) x [y0, y1) of the display; null when there is
// no memory for it.
CGImageRef ImageOf(const Display &d, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
  std::vector<uint32_t> pixels;
  try {
    pixels.reserve(size_t(x1 - x0) * (y1 - y0));
  } catch (const std::bad_alloc &) { return nullptr; }
  for (uint32_t y = y0; y < y1; ++y)
    for (uint32_t x = x0; x < x1; ++x) pixels.push_back(FramebufferPixel(d, x, y));
  return NewImage(x1 - x0, y1 - y0, std::move(pixels));
}

// One axis of a display-local rectangle in points, scaled to pixels, rounded outward and
// clipped to [0, limit); false when nothing is left.
bool PixelSpan(CGFloat origin, CGFloat length, double scale, uint32_t limit, uint32_t *lo, uint32_t *hi) {
  double a = origin, b = double(origin) + length;
  if (length < 0) std::swap(a, b);
  a = std::floor(a * scale);
  b = std::ceil(b * scale);
  if (!(a < b)) return false;
  a = std::max(a, 0.0);
  b = std::min(b, double(limit));
  if (!(a < b)) return false;
  *lo = static_cast<uint32_t>(a);
  *hi = static_cast<uint32_t>(b);
  return true;
}

}  // namespace

extern "C" {

CGImageRef CGDisplayCreateImage(CGDirectDisplayID display) {
  QZX_CALL(display);
  int32_t code;
  if (QZX_FAULT(code)) return nullptr;
  Hold hold(Lock());
  const Display *d = FindOnline(display);
  if (!d || d->asleep) return nullptr;
  return ImageOf(*d, 0, 0, FramebufferWidth(*d), FramebufferHeight(*d));
}

CGImageRef CGDisplayCreateImageForRect(CGDirectDisplayID display, CGRect rect) {
  QZX_CALL(display, rect);
  int32_t code;
  if (QZX_FAULT(code)) return nullptr;
  Hold hold(Lock());
  const Display *d = FindOnline(display);
  if (!d || d->asleep) return nullptr;
  CGRect b = Bounds(*d);
  uint32_t w = FramebufferWidth(*d), h = FramebufferHeight(*d);
  uint32_t x0, x1, y0, y1;
  if (!PixelSpan(rect.origin.x, rect.size.width, w / double(b.size.width), w, &x0, &x1) ||
      !PixelSpan(rect.origin.y, rect.size.height, h / double(b.size.height), h, &y0, &y1))
    return nullptr;
  return ImageOf(*d, x0, y0, x1, y1);
}

}  // extern "C"
