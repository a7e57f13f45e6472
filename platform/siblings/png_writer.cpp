// PNG output of a CGImage through libpng's simplified write interface.
//
// The image's bytes come from its data provider (one copy, released here). Each pixel is
// unpacked into tight 8-bit R, G, B triples, which libpng writes; libpng removes the file again
// when the write fails.
#include "png_writer.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace qzx_siblings {
namespace {

constexpr size_t kBytesPerPixel = 4;

// The pixel format this writer knows: 8-bit components, xRGB in one native 32-bit word, as
// the system gives display images.
bool IsXRGB32(size_t bitsPerPixel, size_t bitsPerComponent) { return bitsPerPixel == 32 && bitsPerComponent == 8; }

// Unpacks one pixel at `p` into out[0..2] as R, G, B.
void UnpackPixel(const uint8_t *p, uint8_t *out) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  out[0] = static_cast<uint8_t>(v >> 16);
  out[1] = static_cast<uint8_t>(v >> 8);
  out[2] = static_cast<uint8_t>(v);
}

// The image's geometry, checked against the bytes its provider holds.
struct PixelSource {
  size_t width = 0, height = 0, bytesPerRow = 0;
};

bool DescribeImage(CGImageRef image, size_t byteCount, PixelSource *src) {
  if (!CGImageGetWidth || !CGImageGetHeight || !CGImageGetBitsPerPixel || !CGImageGetBitsPerComponent ||
      !CGImageGetBytesPerRow)
    return false;
  src->width = CGImageGetWidth(image);
  src->height = CGImageGetHeight(image);
  src->bytesPerRow = CGImageGetBytesPerRow(image);
  if (!IsXRGB32(CGImageGetBitsPerPixel(image), CGImageGetBitsPerComponent(image))) return false;
  if (src->width == 0 || src->height == 0) return false;
  // libpng's simplified interface takes 32-bit sizes; keep every product inside them.
  if (src->width > 0x7FFFFFFF / kBytesPerPixel / src->height) return false;
  size_t rowBytes = src->width * kBytesPerPixel;
  if (src->bytesPerRow < rowBytes || byteCount < rowBytes) return false;
  // The last row needs only its pixels; every row before it needs the full stride.
  return src->height == 1 || src->bytesPerRow <= (byteCount - rowBytes) / (src->height - 1);
}

// Copies the provider's bytes into a new buffer of tight RGB rows; false when out of memory.
bool ReadRGB(CGImageRef image, std::unique_ptr<uint8_t[]> *pixels, PixelSource *src) {
  if (!CGImageGetDataProvider || !CGDataProviderCopyData) return false;
  CGDataProviderRef provider = CGImageGetDataProvider(image);
  CFDataRef data = provider ? CGDataProviderCopyData(provider) : nullptr;
  if (!data) return false;
  const uint8_t *bytes = CFDataGetBytePtr(data);
  CFIndex length = CFDataGetLength(data);
  bool ok = bytes && length > 0 && DescribeImage(image, static_cast<size_t>(length), src);
  if (ok) pixels->reset(new (std::nothrow) uint8_t[src->width * src->height * 3]);
  ok = ok && *pixels;
  if (ok) {
    for (size_t y = 0; y < src->height; ++y)
      for (size_t x = 0; x < src->width; ++x)
        UnpackPixel(bytes + y * src->bytesPerRow + x * kBytesPerPixel, pixels->get() + (y * src->width + x) * 3);
  }
  CFRelease(data);
  return ok;
}

}  // namespace

bool WriteImagePNG(CGImageRef image, const char *path) {
  if (!image || !path || !*path) return false;
  std::unique_ptr<uint8_t[]> pixels;
  PixelSource src;
  if (!ReadRGB(image, &pixels, &src)) return false;
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(src.width);
  png.height = static_cast<png_uint_32>(src.height);
  png.format = PNG_FORMAT_RGB;
  int ok = png_image_write_to_file(&png, path, 0, pixels.get(), 0, nullptr);
  png_image_free(&png);
  return ok != 0;
}

}  // namespace qzx_siblings
