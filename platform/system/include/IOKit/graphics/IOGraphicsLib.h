/* The IOKit display information dictionary. */
#ifndef IOKIT_IOGRAPHICSLIB_H_
#define IOKIT_IOGRAPHICSLIB_H_

#include <CoreFoundation/CoreFoundation.h>
#include <IOKit/IOKitLib.h>
#include <IOKit/graphics/IOGraphicsTypes.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Names the options and the dictionary keys that go with IODisplayCreateInfoDictionary, which
   describes the display behind a framebuffer service. The options are single bits. */
enum { kIODisplayMatchingInfo = 0x00000100, kIODisplayOnlyPreferredName = 0x00000200 };

/* The keys are C string literals, so a CFDictionary lookup needs them wrapped, as in
   CFSTR(kDisplayVendorID). */
#define kDisplayVendorID "DisplayVendorID"
#define kDisplayProductID "DisplayProductID"
#define kDisplaySerialNumber "DisplaySerialNumber"
/* The text of the week and year keys lacks the "Of" of the macro names, so use the macros instead
   of typing the strings. */
#define kDisplayWeekOfManufacture "DisplayWeekManufacture"
#define kDisplayYearOfManufacture "DisplayYearManufacture"
#define kDisplayHorizontalImageSize "DisplayHorizontalImageSize"
#define kDisplayVerticalImageSize "DisplayVerticalImageSize"
#define kDisplaySerialString "DisplaySerialString"
#define kIODisplayLocationKey "IODisplayLocation"
#define kDisplayProductName "DisplayProductName"
#define kIODisplayEDIDKey "IODisplayEDID"
#define kIODisplayHasBacklightKey "IODisplayHasBacklight"
#define kIODisplayIsDigitalKey "IODisplayIsDigital"

/* The display's information; the caller releases it. An unknown service gives null. */
extern QZX_WEAK_IMPORT CFDictionaryRef IODisplayCreateInfoDictionary(io_service_t framebuffer, IOOptionBits options);

#ifdef __cplusplus
}
#endif

#endif
