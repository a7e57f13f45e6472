/* Colour spaces (CF type). */
#ifndef CGCOLORSPACE_H_
#define CGCOLORSPACE_H_

#include <CoreGraphics/CGBase.h>

/* Describes how colour components are to be read, as a reference-counted object that colours refer
   to. */
CG_EXTERN_C_BEGIN

typedef struct CGColorSpace *CGColorSpaceRef;

CG_EXTERN CFTypeID CGColorSpaceGetTypeID(void);
CG_EXTERN CGColorSpaceRef CGColorSpaceCreateDeviceRGB(void);
/* The name of the generic (calibrated) RGB colour space. */
CG_EXTERN const CFStringRef kCGColorSpaceGenericRGB;
/* The colour space of a name such as kCGColorSpaceGenericRGB; null for a name it does not know. */
CG_EXTERN CGColorSpaceRef CGColorSpaceCreateWithName(CFStringRef name);
CG_EXTERN CGColorSpaceRef CGColorSpaceRetain(CGColorSpaceRef space); /* null accepted */
CG_EXTERN void CGColorSpaceRelease(CGColorSpaceRef space);           /* null accepted */
CG_EXTERN size_t CGColorSpaceGetNumberOfComponents(CGColorSpaceRef space);
CG_EXTERN CFStringRef CGColorSpaceCopyName(CGColorSpaceRef space); /* caller releases; 10.6 on */

CG_EXTERN_C_END

#endif
