/* Images (CF type): a pixel buffer with its geometry. Display images are 32-bit xRGB,
 * 8 bits a component, in the machine's byte order (one uint32_t 0x00RRGGBB a pixel). */
#ifndef CGIMAGE_H_
#define CGIMAGE_H_

#include <CoreGraphics/CGColorSpace.h>
#include <CoreGraphics/CGDataProvider.h>

CG_EXTERN_C_BEGIN

typedef struct CGImage *CGImageRef;

CG_EXTERN CFTypeID CGImageGetTypeID(void);
CG_EXTERN CGImageRef CGImageRetain(CGImageRef image); /* null accepted */
CG_EXTERN void CGImageRelease(CGImageRef image);      /* null accepted */
CG_EXTERN size_t CGImageGetWidth(CGImageRef image);
CG_EXTERN size_t CGImageGetHeight(CGImageRef image);
CG_EXTERN size_t CGImageGetBitsPerComponent(CGImageRef image);
CG_EXTERN size_t CGImageGetBitsPerPixel(CGImageRef image);
CG_EXTERN size_t CGImageGetBytesPerRow(CGImageRef image);
CG_EXTERN CGColorSpaceRef CGImageGetColorSpace(CGImageRef image);     /* borrowed */
CG_EXTERN CGDataProviderRef CGImageGetDataProvider(CGImageRef image); /* borrowed */

CG_EXTERN_C_END

#endif
