/* Drawing contexts and layers (CF types). */
#ifndef CGCONTEXT_H_
#define CGCONTEXT_H_

#include <CoreGraphics/CGGeometry.h>

/* Declares reference-counted handles for drawing: a layer is created from an existing context, and
   drawing into the layer goes through the layer's own context. */
CG_EXTERN_C_BEGIN

typedef struct CGContext *CGContextRef;
typedef struct CGLayer *CGLayerRef;

CG_EXTERN CFTypeID CGContextGetTypeID(void);
CG_EXTERN CGContextRef CGContextRetain(CGContextRef context); /* null accepted */
CG_EXTERN void CGContextRelease(CGContextRef context);        /* null accepted */

CG_EXTERN CFTypeID CGLayerGetTypeID(void);
/* The caller owns the new layer and balances this with CGLayerRelease. */
CG_EXTERN CGLayerRef CGLayerCreateWithContext(CGContextRef context, CGSize size, CFDictionaryRef auxiliaryInfo);
CG_EXTERN CGLayerRef CGLayerRetain(CGLayerRef layer); /* null accepted */
CG_EXTERN void CGLayerRelease(CGLayerRef layer);      /* null accepted */
CG_EXTERN CGSize CGLayerGetSize(CGLayerRef layer);
/* Don't release this context; it belongs to the layer. */
CG_EXTERN CGContextRef CGLayerGetContext(CGLayerRef layer); /* borrowed */

CG_EXTERN_C_END

#endif
