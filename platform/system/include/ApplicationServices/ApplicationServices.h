/* The ApplicationServices umbrella: CoreFoundation, CoreGraphics and Quartz Display Services. */
#ifndef APPLICATIONSERVICES_H_
#define APPLICATIONSERVICES_H_

#include <CoreFoundation/CoreFoundation.h>
#include <CoreGraphics/CoreGraphics.h>

#endif
