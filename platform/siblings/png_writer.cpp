// PNG output of a CGImage through libpng's simplified write interface.
//
// The image's bytes come from its data provider (one copy, released here). Each pixel is
// unpacked into tight 8-bit R, G, B triples, which libpng writes; libpng removes the file again
// when the write fails.
#include "png_writer.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace siblings {
namespace {

// The pixel formats this writer knows.
enum class PixelFormat { Unknown, XRGB32, RGB24, XRGB16 };

PixelFormat FormatOf(size_t bitsPerPixel, size_t bitsPerComponent) {
  if (bitsPerPixel == 32 && bitsPerComponent == 8) return PixelFormat::XRGB32;
  if (bitsPerPixel == 24 && bitsPerComponent == 8) return PixelFormat::RGB24;
  if (bitsPerPixel == 16 && bitsPerComponent == 5) return PixelFormat::XRGB16;
  return PixelFormat::Unknown;
}

// Widens a 5-bit component to 8 bits, so 31 becomes 255.
uint8_t Widen5(unsigned v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }

// Unpacks one pixel at `p` into out[0..2] as R, G, B.
void UnpackPixel(PixelFormat format, const uint8_t *p, uint8_t *out) {
  if (format == PixelFormat::XRGB32) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    out[0] = static_cast<uint8_t>(v >> 16);
    out[1] = static_cast<uint8_t>(v >> 8);
    out[2] = static_cast<uint8_t>(v);
  } else if (format == PixelFormat::RGB24) {
    std::memcpy(out, p, 3);
  } else {
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    out[0] = Widen5((v >> 10) & 0x1F);
    out[1] = Widen5((v >> 5) & 0x1F);
    out[2] = Widen5(v & 0x1F);
  }
}

// The image's geometry, checked against the bytes its provider holds.
struct PixelSource {
  size_t width = 0, height = 0, bytesPerRow = 0, bytesPerPixel = 0;
  PixelFormat format = PixelFormat::Unknown;
};

bool DescribeImage(CGImageRef image, size_t byteCount, PixelSource *src) {
  if (!CGImageGetWidth || !CGImageGetHeight || !CGImageGetBitsPerPixel ||
      !CGImageGetBitsPerComponent || !CGImageGetBytesPerRow)
    return false;
  src->width = CGImageGetWidth(image);
  src->height = CGImageGetHeight(image);
  src->bytesPerRow = CGImageGetBytesPerRow(image);
  src->format = FormatOf(CGImageGetBitsPerPixel(image), CGImageGetBitsPerComponent(image));
  src->bytesPerPixel = CGImageGetBitsPerPixel(image) / 8;
  if (src->format == PixelFormat::Unknown || src->width == 0 || src->height == 0) return false;
  // libpng's simplified interface takes 32-bit sizes; keep every product inside them.
  if (src->width > 0x7FFFFFFF / 4 / src->height) return false;
  size_t rowBytes = src->width * src->bytesPerPixel;
  if (src->bytesPerRow < rowBytes || byteCount < rowBytes) return false;
  // The last row needs only its pixels; every row before it needs the full stride.
  return src->height == 1 || src->bytesPerRow <= (byteCount - rowBytes) / (src->height - 1);
}

// Copies the provider's bytes into `pixels` as tight RGB rows.
bool ReadRGB(CGImageRef image, std::vector<uint8_t> *pixels, PixelSource *src) {
  if (!CGImageGetDataProvider || !CGDataProviderCopyData) return false;
  CGDataProviderRef provider = CGImageGetDataProvider(image);
  CFDataRef data = provider ? CGDataProviderCopyData(provider) : nullptr;
  if (!data) return false;
  const uint8_t *bytes = CFDataGetBytePtr(data);
  CFIndex length = CFDataGetLength(data);
  bool ok = bytes && length > 0 && DescribeImage(image, static_cast<size_t>(length), src);
  if (ok) {
    pixels->resize(src->width * src->height * 3);
    for (size_t y = 0; y < src->height; ++y)
      for (size_t x = 0; x < src->width; ++x)
        UnpackPixel(src->format, bytes + y * src->bytesPerRow + x * src->bytesPerPixel,
                    pixels->data() + (y * src->width + x) * 3);
  }
  CFRelease(data);
  return ok;
}

}  // namespace

bool WriteImagePNG(CGImageRef image, const char *path) {
  if (!image || !path || !*path) return false;
  std::vector<uint8_t> pixels;
  PixelSource src;
  if (!ReadRGB(image, &pixels, &src)) return false;
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(src.width);
  png.height = static_cast<png_uint_32>(src.height);
  png.format = PNG_FORMAT_RGB;
  int ok = png_image_write_to_file(&png, path, 0, pixels.data(), 0, nullptr);
  png_image_free(&png);
  return ok != 0;
}

}  // namespace siblings
