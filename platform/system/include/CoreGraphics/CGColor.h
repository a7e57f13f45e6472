/* Colours (CF type). */
#ifndef CGCOLOR_H_
#define CGCOLOR_H_

#include <CoreGraphics/CGColorSpace.h>

/* Holds colour components together with the space that gives them meaning; each create or retain
   needs a matching release. */
CG_EXTERN_C_BEGIN

typedef struct CGColor *CGColorRef;

CG_EXTERN CFTypeID CGColorGetTypeID(void);
/* A colour in `space` (retained by the colour) from its components followed by alpha. */
CG_EXTERN CGColorRef CGColorCreate(CGColorSpaceRef space, const CGFloat *components);
CG_EXTERN CGColorRef CGColorCreateGenericRGB(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha); /* 10.5 on */
CG_EXTERN CGColorRef CGColorRetain(CGColorRef color); /* null accepted */
CG_EXTERN void CGColorRelease(CGColorRef color);      /* null accepted */
CG_EXTERN size_t CGColorGetNumberOfComponents(CGColorRef color);
CG_EXTERN const CGFloat *CGColorGetComponents(CGColorRef color);  /* owned by the colour */
CG_EXTERN CGColorSpaceRef CGColorGetColorSpace(CGColorRef color); /* borrowed */

CG_EXTERN_C_END

#endif
