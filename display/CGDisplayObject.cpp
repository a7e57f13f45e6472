// Display objects: a CGDisplayQZX host object holds one CGDirectDisplayID as its instance
// data and nothing else. It owns no system resource, so its destructor has nothing to do.
#include "DisplayServices.h"

// A new CGDisplayQZX holding `display` (one reference for the caller), or nil when the host
// cannot make the object. Any ID is accepted, 0 included.
REALobject NewCGDisplayQZX(CGDirectDisplayID display)
{
    REALobject object = REALnewInstance("CGDisplayQZX");
    if (object == nullptr)
        return nullptr;
    static_cast<CGDisplayData *>(GetInstanceData(object))->display = display;
    return object;
}

// The display ID held by a CGDisplayQZX object, or 0 for nil.
CGDirectDisplayID GetCGDirectDisplayID(REALobject object)
{
    if (object == nullptr)
        return 0;
    return static_cast<const CGDisplayData *>(GetInstanceData(object))->display;
}

// Destroys a display object: it holds only an ID, so there is nothing to give back.
void CGDisplayDestructor(REALobject self)
{
    (void)self;
}
