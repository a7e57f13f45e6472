// The mode-object members of CGDisplayQZX: the display's modes, its current mode and the
// switch to a mode, each as CGDisplayModeQZX objects. The functions exist from 10.6 on and
// are tested before use; without them the list is empty, the current mode nil and the switch
// -1. What Quartz copied is released here; each mode object takes its own retain.
#include "DisplayServices.h"

// Every mode of the display, in the system's order, as a new host array (empty where the
// function is absent or the system gives no list; nil only when the host makes no array).
REALarray rbCGDisplayCopyAllDisplayModes(REALobject self)
{
    REALarray list = REALCreateArrayObject(-1);
    if (list == nullptr || CGDisplayCopyAllDisplayModes == nullptr)
        return list;
    CFArrayRef modes = CGDisplayCopyAllDisplayModes(GetCGDirectDisplayID(self), nullptr);
    if (modes == nullptr)
        return list;
    int32_t filled = 0;
    CFIndex count = CFArrayGetCount(modes);
    for (CFIndex i = 0; i < count; i++) {
        CGDisplayModeRef mode =
            static_cast<CGDisplayModeRef>(const_cast<void *>(CFArrayGetValueAtIndex(modes, i)));
        if (mode != nullptr)
            AppendObjectToArray(list, &filled, NewCGDisplayModeQZX(mode));
    }
    CFRelease(modes);
    return list;
}

// The display's current mode as a new CGDisplayModeQZX, or nil.
REALobject rbCGDisplayCopyDisplayMode(REALobject self)
{
    if (CGDisplayCopyDisplayMode == nullptr)
        return nullptr;
    CGDisplayModeRef mode = CGDisplayCopyDisplayMode(GetCGDirectDisplayID(self));
    if (mode == nullptr)
        return nullptr;
    REALobject object = NewCGDisplayModeQZX(mode);
    CGDisplayModeRelease(mode); // the object holds its own retain
    return object;
}

// Switches the display to the mode of `mode` (nil: a null mode, which the system refuses);
// the CGError, or -1 where the function is absent.
int32_t rbCGDisplaySetDisplayMode(REALobject self, REALobject mode)
{
    if (CGDisplaySetDisplayMode == nullptr)
        return -1;
    return CGDisplaySetDisplayMode(GetCGDirectDisplayID(self), GetCGDisplayModeRef(mode), nullptr);
}
