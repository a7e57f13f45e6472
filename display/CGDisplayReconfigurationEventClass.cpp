// The class CGDisplayReconfigurationEventQZX: while an instance lives, each display
// reconfiguration notification is raised as its DisplayReconfiguration event. The instance
// registers the callback with its own address as the user info when it is made and removes
// that pair when it is destroyed. The class carries the change-summary flags as constants and
// has no instance data.
//
// The destructor relies on the system's removal waiting for a delivery of the same pair that
// runs on another thread (and returning at once inside the callback itself), so that once it
// returns no callback is still using the instance. A removal can fail, unreported, and leave
// the system holding the pair of a freed object; so the callback also checks the user info
// against the live instances (CGDisplayEventInstances.cpp), which the destructor leaves first:
// the deliveries after it reach nothing, and the destructor waits there for those already
// under way. The plug-in cannot tell threads apart, so after a failed removal it also waits
// for a delivery on its own thread: a destructor that its instance's own handler brings about
// on the delivering thread, with a removal that fails, does not return.
#include "DisplayServices.h"

// The host's function for an instance's DisplayReconfiguration event.
typedef void (*DisplayReconfigurationHandler)(REALobject instance, int32_t displayID,
                                              int32_t flags);

// The class's one event. Not const: at level 9 registration links the record to its legacy
// copy through forSystemUse.
static REALevent CGDisplayReconfigurationEvents[] = {
    {"DisplayReconfiguration(DisplayID as integer, flags as integer)", 0, 0, nullptr},
};

// Raises one notification as the event of the instance in `userInfo`, on the thread that
// delivers it; the display ID and the flags reach the handler bit for bit. Nothing happens
// for a user info that is no live instance or an instance without a handler.
void MyCGDisplayReconfigurationCallBack(CGDirectDisplayID display,
                                        CGDisplayChangeSummaryFlags flags, void *userInfo)
{
    REALobject instance = static_cast<REALobject>(userInfo);
    EventInstanceEntry *entry = BeginEventDelivery(instance);
    if (entry == nullptr)
        return;
    DisplayReconfigurationHandler handler = reinterpret_cast<DisplayReconfigurationHandler>(
        REALGetEventInstance(instance, &CGDisplayReconfigurationEvents[0]));
    if (handler != nullptr)
        handler(instance, static_cast<int32_t>(display), static_cast<int32_t>(flags));
    EndEventDelivery(entry);
}

// Registers the callback for a new instance; a refusal (or no memory to list the instance)
// leaves an instance without events.
void CGDisplayReconfigurationCallBackeConstructor(REALobject self)
{
    if (AddEventInstance(self))
        CGDisplayRegisterReconfigurationCallback(MyCGDisplayReconfigurationCallBack, self);
}

// Removes the instance's pair before the host frees it. A failed removal is not reported:
// the instance is no longer live, so the pair the system keeps reaches nothing, and the
// deliveries under way, which the system then did not wait for, are waited for here.
void CGDisplayReconfigurationCallBackeDestructor(REALobject self)
{
    EventInstanceEntry *entry = WithdrawEventInstance(self);
    CGError removed =
        CGDisplayRemoveReconfigurationCallback(MyCGDisplayReconfigurationCallBack, self);
    ReleaseEventInstance(entry, removed != kCGErrorSuccess);
}

// clang-format off
// The change-summary flags. Each entry: declaration, two reserved words, attribute count and
// list.
static REALconstant CGDisplayReconfigurationConstants[] = {
    {"kCGDisplayBeginConfigurationFlag = 1",     0, 0, 0, nullptr},
    {"kCGDisplayMovedFlag = 2",                  0, 0, 0, nullptr},
    {"kCGDisplaySetMainFlag = 4",                0, 0, 0, nullptr},
    {"kCGDisplaySetModeFlag = 8",                0, 0, 0, nullptr},
    {"kCGDisplayAddFlag = 16",                   0, 0, 0, nullptr},
    {"kCGDisplayRemoveFlag = 32",                0, 0, 0, nullptr},
    {"kCGDisplayEnabledFlag = 256",              0, 0, 0, nullptr},
    {"kCGDisplayDisabledFlag = 512",             0, 0, 0, nullptr},
    {"kCGDisplayMirrorFlag = 1024",              0, 0, 0, nullptr},
    {"kCGDisplayUnMirrorFlag = 2048",            0, 0, 0, nullptr},
    {"kCGDisplayDesktopShapeChangedFlag = 4096", 0, 0, 0, nullptr},
};

REALclassDefinition CGDisplayReconfigurationCallBackeClass = {
    12,                                               // version; registration sets the SDK level
    "CGDisplayReconfigurationEventQZX",               // name
    nullptr,                                          // superName
    0,                                                // dataSize: no instance data
    0,                                                // forSystemUse: the host's instance-data offset
    RB(CGDisplayReconfigurationCallBackeConstructor), // constructor
    RB(CGDisplayReconfigurationCallBackeDestructor),  // destructor
    nullptr,                                          // properties
    0,                                                // propertyCount
    nullptr,                                          // methods
    0,                                                // methodCount
    CGDisplayReconfigurationEvents,                   // events
    COUNT(CGDisplayReconfigurationEvents),            // eventCount
    nullptr,                                          // eventInstances
    0,                                                // eventInstanceCount
    nullptr,                                          // interfaces
    nullptr,                                          // attributes
    0,                                                // attributeCount
    CGDisplayReconfigurationConstants,                // constants
    COUNT(CGDisplayReconfigurationConstants),         // constantCount
    REALconsoleSafe,                                  // mFlags
    nullptr,                                          // sharedProperties
    0,                                                // sharedPropertyCount
    nullptr,                                          // sharedMethods
    0,                                                // sharedMethodCount
    nullptr,                                          // delegates
    0,                                                // delegateCount
    nullptr,                                          // enums
    0,                                                // enumCount
};
// clang-format on
