/* IOKit result codes. */
#ifndef IOKIT_IORETURN_H_
#define IOKIT_IORETURN_H_

#include <IOKit/IOTypes.h>

/* Zero alone means success; failures have the top bit set, so compare with kIOReturnSuccess. */
#define kIOReturnSuccess ((IOReturn)0)
#define kIOReturnError ((IOReturn)0xE00002BC)
#define kIOReturnBadArgument ((IOReturn)0xE00002C2)
#define kIOReturnUnsupported ((IOReturn)0xE00002C7)
#define kIOReturnNotFound ((IOReturn)0xE00002F0)

#endif
