// The display's IOKit information dictionary (names, sizes, vendor and serial numbers, EDID)
// as a host Dictionary. The system creates the dictionary for the caller, so it is released
// once it has been converted.
#include <IOKit/graphics/IOGraphicsLib.h>

#include "CFToHost.h"
#include "DisplayServices.h"

// The information dictionary of the display's framebuffer, or nil when there is none.
REALobject rbIODisplayCreateInfoDictionary(REALobject self)
{
    io_service_t service = CGDisplayIOServicePort(GetCGDirectDisplayID(self));
    CFDictionaryRef info = IODisplayCreateInfoDictionary(service, 0);
    if (info == nullptr)
        return nullptr;
    REALobject dictionary = CFDictionaryRB(info);
    CFRelease(info);
    return dictionary;
}
