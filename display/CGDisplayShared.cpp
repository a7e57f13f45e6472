// The shared methods of CGDisplayQZX that are not lists: the main display, capturing and
// releasing every display, the shielding window level, the last mouse movement and the
// ColorSync settings. Each forwards to one Quartz call without a presence test.
#include "DisplayServices.h"

// The mouse movement since the last read; both outputs are 0 if Quartz writes nothing.
void rbCGGetLastMouseDelta(int32_t *deltax, int32_t *deltay)
{
    int32_t dx = 0, dy = 0;
    CGGetLastMouseDelta(&dx, &dy);
    *deltax = dx;
    *deltay = dy;
}

// The window level of the shielding windows of captured displays.
int32_t rbCGShieldingWindowLevel(void)
{
    return CGShieldingWindowLevel();
}

// A new display object for the main display, or nil when the host cannot make it.
REALobject rbCGMainDisplayID(void)
{
    return NewCGDisplayQZX(CGMainDisplayID());
}

// Captures every display with the capture options given unchanged; the CGError.
int32_t rbCGCaptureAllDisplaysWithOptions(int32_t options)
{
    return CGCaptureAllDisplaysWithOptions(static_cast<CGCaptureOptions>(options));
}

// Captures every display; the CGError.
int32_t rbCGCaptureAllDisplays(void)
{
    return CGCaptureAllDisplays();
}

// Releases every captured display; the CGError.
int32_t rbCGReleaseAllDisplays(void)
{
    return CGReleaseAllDisplays();
}

// Resets every display's gamma to its ColorSync profile.
void rbCGDisplayRestoreColorSyncSettings(void)
{
    CGDisplayRestoreColorSyncSettings();
}
