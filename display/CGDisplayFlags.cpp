// Yes-or-no questions about one display. Quartz answers with a 32-bit boolean_t; the host
// Boolean is true when its low byte is non-zero, as a byte-wide read of the answer sees it.
#include "DisplayServices.h"

// The host Boolean for a system boolean: its low byte, non-zero meaning true.
static RBBoolean RBBooleanFromSystem(boolean_t value)
{
    return (value & 0xFF) != 0 ? 1 : 0;
}

// True when Quartz draws the display through OpenGL.
RBBoolean rbCGDisplayUsesOpenGLAcceleration(REALobject self)
{
    return RBBooleanFromSystem(CGDisplayUsesOpenGLAcceleration(GetCGDirectDisplayID(self)));
}

// True when the display runs in stereo.
RBBoolean rbCGDisplayIsStereo(REALobject self)
{
    return RBBooleanFromSystem(CGDisplayIsStereo(GetCGDirectDisplayID(self)));
}

// True when the display is in a hardware mirror set.
RBBoolean rbCGDisplayIsInHWMirrorSet(REALobject self)
{
    return RBBooleanFromSystem(CGDisplayIsInHWMirrorSet(GetCGDirectDisplayID(self)));
}

// True when the display is always mirrored.
RBBoolean rbCGDisplayIsAlwaysInMirrorSet(REALobject self)
{
    return RBBooleanFromSystem(CGDisplayIsAlwaysInMirrorSet(GetCGDirectDisplayID(self)));
}

// True when the display is in a mirror set.
RBBoolean rbCGDisplayIsInMirrorSet(REALobject self)
{
    return RBBooleanFromSystem(CGDisplayIsInMirrorSet(GetCGDirectDisplayID(self)));
}

// True when the display is connected.
RBBoolean rbCGDisplayIsOnline(REALobject self)
{
    return RBBooleanFromSystem(CGDisplayIsOnline(GetCGDirectDisplayID(self)));
}

// True for the main display.
RBBoolean rbCGDisplayIsMain(REALobject self)
{
    return RBBooleanFromSystem(CGDisplayIsMain(GetCGDirectDisplayID(self)));
}

// True for a built-in display.
RBBoolean rbCGDisplayIsBuiltin(REALobject self)
{
    return RBBooleanFromSystem(CGDisplayIsBuiltin(GetCGDirectDisplayID(self)));
}

// True when the display sleeps.
RBBoolean rbCGDisplayIsAsleep(REALobject self)
{
    return RBBooleanFromSystem(CGDisplayIsAsleep(GetCGDirectDisplayID(self)));
}

// True when the display is connected, awake and drawable.
RBBoolean rbCGDisplayIsActive(REALobject self)
{
    return RBBooleanFromSystem(CGDisplayIsActive(GetCGDirectDisplayID(self)));
}

// True when the display is captured.
RBBoolean rbCGDisplayIsCaptured(REALobject self)
{
    return RBBooleanFromSystem(CGDisplayIsCaptured(GetCGDirectDisplayID(self)));
}

// True when the display's palette can be set.
RBBoolean rbCGDisplayCanSetPalette(REALobject self)
{
    return RBBooleanFromSystem(CGDisplayCanSetPalette(GetCGDirectDisplayID(self)));
}
