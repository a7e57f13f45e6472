/* IOKit scalar types on 32-bit: ports are 32-bit names. */
#ifndef IOKIT_IOTYPES_H_
#define IOKIT_IOTYPES_H_

#include <stdint.h>

#ifndef QZX_WEAK_IMPORT
#if defined(QZX_BUILDING_SYSTEM)
#define QZX_WEAK_IMPORT
#else
/* Outside the system build the imports are weak: a function that the loaded library lacks gets a
   null address instead of stopping the load, so its address can be tested before the call. */
#define QZX_WEAK_IMPORT __attribute__((weak))
#endif
#endif

#ifndef QZX_BOOLEAN_T_DEFINED
#define QZX_BOOLEAN_T_DEFINED
typedef int boolean_t;
#endif

typedef unsigned int mach_port_t;
typedef mach_port_t io_object_t;
typedef io_object_t io_service_t;
typedef int kern_return_t;
typedef kern_return_t IOReturn;
typedef uint32_t IOOptionBits;
typedef int32_t IOIndex;
typedef uint32_t IOSelect;
typedef int32_t IODisplayModeID;

#define MACH_PORT_NULL ((mach_port_t)0)
#define IO_OBJECT_NULL ((io_object_t)0)

#endif
