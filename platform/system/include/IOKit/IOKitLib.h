/* The IOKit user-space calls the display code makes. */
#ifndef IOKIT_IOKITLIB_H_
#define IOKIT_IOKITLIB_H_

#include <IOKit/IOTypes.h>
#include <IOKit/IOReturn.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Asks a service to probe again; for a framebuffer, kIOFBSetTransform | (transform << 16)
 * applies a new orientation. An unknown service gives kIOReturnBadArgument. */
extern QZX_WEAK_IMPORT kern_return_t IOServiceRequestProbe(io_service_t service, uint32_t options);

#ifdef __cplusplus
}
#endif

#endif
