// Numbers, sizes, bounds, rotation and mirroring of one display. The display is the
// receiver's ID, passed to Quartz unchecked; 32-bit system values reach the host bit for bit
// (an unsigned value of 2^31 or more reads as a negative Integer) and floats are widened.
#include "DisplayServices.h"

// The window number of the display's shielding window, 0 when not captured.
uint32_t rbCGShieldingWindowID(REALobject self)
{
    return CGShieldingWindowID(GetCGDirectDisplayID(self));
}

// The display's OpenGL display mask.
int32_t rbCGDisplayIDToOpenGLDisplayMask(REALobject self)
{
    return static_cast<int32_t>(CGDisplayIDToOpenGLDisplayMask(GetCGDirectDisplayID(self)));
}

// The physical width in millimetres.
double rbCGDisplayScreenSizeWidth(REALobject self)
{
    CGSize size = CGDisplayScreenSize(GetCGDirectDisplayID(self));
    return static_cast<double>(size.width);
}

// The physical height in millimetres.
double rbCGDisplayScreenSizeHeight(REALobject self)
{
    CGSize size = CGDisplayScreenSize(GetCGDirectDisplayID(self));
    return static_cast<double>(size.height);
}

// The rotation in degrees; 0.0 on systems before 10.5, which lack the function.
double rbCGDisplayRotation(REALobject self)
{
    CGDirectDisplayID display = GetCGDirectDisplayID(self);
    if (CGDisplayRotation == nullptr)
        return 0.0;
    return CGDisplayRotation(display);
}

// A new display object for the primary display of the receiver's mirror set.
REALobject rbCGDisplayPrimaryDisplay(REALobject self)
{
    return NewCGDisplayQZX(CGDisplayPrimaryDisplay(GetCGDirectDisplayID(self)));
}

// A new display object for the display the receiver mirrors; it holds 0 when it mirrors
// nothing.
REALobject rbCGDisplayMirrorsDisplay(REALobject self)
{
    return NewCGDisplayQZX(CGDisplayMirrorsDisplay(GetCGDirectDisplayID(self)));
}

// The display's logical unit number.
int32_t rbCGDisplayUnitNumber(REALobject self)
{
    return static_cast<int32_t>(CGDisplayUnitNumber(GetCGDirectDisplayID(self)));
}

// The vendor number from the display's EDID.
int32_t rbCGDisplayVendorNumber(REALobject self)
{
    return static_cast<int32_t>(CGDisplayVendorNumber(GetCGDirectDisplayID(self)));
}

// The model number from the display's EDID.
int32_t rbCGDisplayModelNumber(REALobject self)
{
    return static_cast<int32_t>(CGDisplayModelNumber(GetCGDirectDisplayID(self)));
}

// The serial number from the display's EDID.
int32_t rbCGDisplaySerialNumber(REALobject self)
{
    return static_cast<int32_t>(CGDisplaySerialNumber(GetCGDirectDisplayID(self)));
}

// The width of the current mode, in points.
int32_t rbCGDisplayPixelsWide(REALobject self)
{
    return static_cast<int32_t>(CGDisplayPixelsWide(GetCGDirectDisplayID(self)));
}

// The height of the current mode, in points.
int32_t rbCGDisplayPixelsHigh(REALobject self)
{
    return static_cast<int32_t>(CGDisplayPixelsHigh(GetCGDirectDisplayID(self)));
}

// A new CGRectQZX with the display's bounds in global coordinates, or nil.
REALobject rbCGDisplayBounds(REALobject self)
{
    return NewCGRectQZX(CGDisplayBounds(GetCGDirectDisplayID(self)));
}

// The scan line being drawn.
uint32_t rbCGDisplayBeamPosition(REALobject self)
{
    return CGDisplayBeamPosition(GetCGDirectDisplayID(self));
}

// The display's IOKit service port as a pointer value; the port stays the system's.
void *rbCGDisplayIOServicePort(REALobject self)
{
    io_service_t port = CGDisplayIOServicePort(GetCGDirectDisplayID(self));
    return reinterpret_cast<void *>(static_cast<uintptr_t>(port));
}
