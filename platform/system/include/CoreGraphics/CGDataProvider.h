/* Data providers and consumers (CF types) over CFData. */
#ifndef CGDATAPROVIDER_H_
#define CGDATAPROVIDER_H_

#include <CoreGraphics/CGBase.h>

/* Declares the two ends of a data transfer: a provider supplies bytes from a CFData, and a
   consumer takes in bytes and puts them in a CFMutableData. Both are reference-counted. */
CG_EXTERN_C_BEGIN

typedef struct CGDataProvider *CGDataProviderRef;
typedef struct CGDataConsumer *CGDataConsumerRef;

CG_EXTERN CFTypeID CGDataProviderGetTypeID(void);
/* The caller owns the provider and releases it when done. */
CG_EXTERN CGDataProviderRef CGDataProviderCreateWithCFData(CFDataRef data);
CG_EXTERN CGDataProviderRef CGDataProviderRetain(CGDataProviderRef provider); /* null accepted */
CG_EXTERN void CGDataProviderRelease(CGDataProviderRef provider);             /* null accepted */
CG_EXTERN CFDataRef CGDataProviderCopyData(CGDataProviderRef provider);       /* caller releases */

CG_EXTERN CFTypeID CGDataConsumerGetTypeID(void);
/* The data must be mutable because output is written into it; keep a reference to it to read the
   result. */
CG_EXTERN CGDataConsumerRef CGDataConsumerCreateWithCFData(CFMutableDataRef data);
CG_EXTERN CGDataConsumerRef CGDataConsumerRetain(CGDataConsumerRef consumer); /* null accepted */
CG_EXTERN void CGDataConsumerRelease(CGDataConsumerRef consumer);             /* null accepted */

CG_EXTERN_C_END

#endif
