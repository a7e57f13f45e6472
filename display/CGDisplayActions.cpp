// Actions on one display: rotation through IOKit, stereo, capture and release, the cursor and
// the beam. Each returns the system's error code unchanged, 0 meaning success. The plug-in
// keeps no record of what it asked for.
#include <IOKit/IOKitLib.h>

#include "DisplayServices.h"

// Bit 10 asks the framebuffer to apply a new transform, carried from bit 16 up.
enum { kSetTransformOption = 0x400 };

// The IOServiceRequestProbe option word for each quarter turn clockwise.
static const uint32_t anglebits[4] = {
    kSetTransformOption | (0x00 << 16), //   0: no transform
    kSetTransformOption | (0x30 << 16), //  90: swap axes, invert X
    kSetTransformOption | (0x60 << 16), // 180: invert X, invert Y
    kSetTransformOption | (0x50 << 16), // 270: swap axes, invert Y
};

// The option word for `angle` degrees: a negative angle is taken modulo 360 first; an angle
// that is not a multiple of 90 gives the unrotated transform.
static uint32_t RotationProbeOption(int32_t angle)
{
    if (angle < 0) {
        angle %= 360; // -360 ... 0
        if (angle < 0)
            angle += 360;
    }
    if (angle % 90 != 0)
        return anglebits[0];
    return anglebits[(angle / 90) % 4];
}

// Asks the display's framebuffer to turn to `angle` degrees; the IOKit result code.
int32_t rbIOServiceRequestProbe(REALobject self, int32_t angle)
{
    CGDirectDisplayID display = GetCGDirectDisplayID(self);
    uint32_t option = RotationProbeOption(angle);
    io_service_t service = CGDisplayIOServicePort(display);
    return IOServiceRequestProbe(service, option);
}

// Turns stereo on or off; the host's bytes are widened with their sign.
int32_t rbCGDisplaySetStereoOperation(REALobject self, RBBoolean stereo, RBBoolean forceBlueLine,
                                      int32_t option)
{
    return CGDisplaySetStereoOperation(GetCGDirectDisplayID(self), static_cast<boolean_t>(stereo),
                                       static_cast<boolean_t>(forceBlueLine),
                                       static_cast<uint32_t>(option));
}

// Captures the display with the capture options given unchanged.
int32_t rbCGDisplayCaptureWithOptions(REALobject self, int32_t options)
{
    return CGDisplayCaptureWithOptions(GetCGDirectDisplayID(self),
                                       static_cast<CGCaptureOptions>(options));
}

// Captures the display, filling it with black.
int32_t rbCGDisplayCapture(REALobject self)
{
    return CGDisplayCapture(GetCGDirectDisplayID(self));
}

// Releases the captured display.
int32_t rbCGDisplayRelease(REALobject self)
{
    return CGDisplayRelease(GetCGDirectDisplayID(self));
}

// Hides the cursor (the system keeps a counter).
int32_t rbCGDisplayHideCursor(REALobject self)
{
    return CGDisplayHideCursor(GetCGDirectDisplayID(self));
}

// Shows the cursor again.
int32_t rbCGDisplayShowCursor(REALobject self)
{
    return CGDisplayShowCursor(GetCGDirectDisplayID(self));
}

// Moves the cursor to (x, y) relative to the display's upper left corner, narrowed to floats.
int32_t rbCGDisplayMoveCursorToPoint(REALobject self, double x, double y)
{
    CGDirectDisplayID display = GetCGDirectDisplayID(self);
    CGPoint point = CGPointMake(static_cast<CGFloat>(x), static_cast<CGFloat>(y));
    return CGDisplayMoveCursorToPoint(display, point);
}

// Waits until the beam is outside the given scan lines; holds the thread meanwhile.
int32_t rbCGDisplayWaitForBeamPositionOutsideLines(REALobject self, uint32_t upperScanLine,
                                                   uint32_t lowerScanLine)
{
    return CGDisplayWaitForBeamPositionOutsideLines(GetCGDirectDisplayID(self), upperScanLine,
                                                    lowerScanLine);
}
