// Writes the pixels of a CGImage to a PNG file.
#ifndef SIBLINGS_PNG_WRITER_H
#define SIBLINGS_PNG_WRITER_H

#include <ApplicationServices/ApplicationServices.h>

namespace qzx_siblings {

// Writes `image` as an 8-bit RGB PNG at `path`. False (and no file left behind) when the image
// is null, its pixels cannot be read, their format is not one this writer knows, or the file
// cannot be written. The known format is the system's display image format: 32 bits a pixel,
// 8-bit components, xRGB in one native 32-bit word (0x00RRGGBB).
bool WriteImagePNG(CGImageRef image, const char *path);

}  // namespace qzx_siblings

#endif
