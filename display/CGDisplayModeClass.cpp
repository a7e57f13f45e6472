// The class CGDisplayModeQZX: one Quartz display mode (10.6 on), its instance data the
// retained CGDisplayModeRef, with read-only accessors for its sizes, refresh rate, pixel
// encoding and IOKit values. Every mode function may be absent on the running system, so
// each accessor tests its function first; a null handle or an absent function gives the
// accessor's default (0, 0.0, false or nil). Only NewCGDisplayModeQZX fills the handle.
#include "DisplayServices.h"

#include <stddef.h>

#include "TextBridge.h"

static_assert(offsetof(CGDisplayModeData, mode) == 0, "GetCGDisplayModeRef reads the first field");

// The instance data of a mode object.
static CGDisplayModeData *ModeData(REALobject self)
{
    return static_cast<CGDisplayModeData *>(GetInstanceData(self));
}

// A size of `mode` from `function`, or 0 for a null mode or an absent function.
static int32_t ModeSize(CGDisplayModeRef mode, CGDisplayModeSizeFunction function)
{
    if (mode == nullptr || function == nullptr)
        return 0;
    return static_cast<int32_t>(function(mode));
}

// A new CGDisplayModeQZX holding its own retain on `mode` (one reference for the caller), or
// nil for a null mode or when the host cannot make the object. `mode` is not consumed.
REALobject NewCGDisplayModeQZX(CGDisplayModeRef mode)
{
    if (mode == nullptr)
        return nullptr;
    REALobject object = REALnewInstance("CGDisplayModeQZX");
    if (object == nullptr)
        return nullptr;
    // Both callers reach here with a mode from a presence-tested mode function.
    ModeData(object)->mode = CGDisplayModeRetain(mode);
    return object;
}

// Width in pixels: the late-bound function where it was found, else the width in points.
int32_t rbCGDisplayModeGetPixelWidth(REALobject self)
{
    CGDisplayModeRef mode = GetCGDisplayModeRef(self);
    if (myCGDisplayModeGetPixelWidth != nullptr)
        return ModeSize(mode, myCGDisplayModeGetPixelWidth);
    return ModeSize(mode, CGDisplayModeGetWidth);
}

// Height in pixels: the late-bound function where it was found, else the height in points.
int32_t rbCGDisplayModeGetPixelHeight(REALobject self)
{
    CGDisplayModeRef mode = GetCGDisplayModeRef(self);
    if (myCGDisplayModeGetPixelHeight != nullptr)
        return ModeSize(mode, myCGDisplayModeGetPixelHeight);
    return ModeSize(mode, CGDisplayModeGetHeight);
}

// True when the mode suits the desktop.
RBBoolean rbCGDisplayModeIsUsableForDesktopGUI(REALobject self)
{
    CGDisplayModeRef mode = GetCGDisplayModeRef(self);
    if (mode == nullptr || CGDisplayModeIsUsableForDesktopGUI == nullptr)
        return false;
    return CGDisplayModeIsUsableForDesktopGUI(mode);
}

// Width in points.
int32_t rbCGDisplayModeGetWidth(REALobject self)
{
    return ModeSize(GetCGDisplayModeRef(self), CGDisplayModeGetWidth);
}

// Height in points.
int32_t rbCGDisplayModeGetHeight(REALobject self)
{
    return ModeSize(GetCGDisplayModeRef(self), CGDisplayModeGetHeight);
}

// Refresh rate in hertz (0 for built-in panels).
double rbCGDisplayModeGetRefreshRate(REALobject self)
{
    CGDisplayModeRef mode = GetCGDisplayModeRef(self);
    if (mode == nullptr || CGDisplayModeGetRefreshRate == nullptr)
        return 0.0;
    return CGDisplayModeGetRefreshRate(mode);
}

// The pixel encoding ("--------RRRRRRRRGGGGGGGGBBBBBBBB" ...) as a new host string, or nil.
REALstring rbCGDisplayModeCopyPixelEncoding(REALobject self)
{
    CGDisplayModeRef mode = GetCGDisplayModeRef(self);
    if (mode == nullptr || CGDisplayModeCopyPixelEncoding == nullptr)
        return nullptr;
    CFStringRef encoding = CGDisplayModeCopyPixelEncoding(mode);
    if (encoding == nullptr)
        return nullptr;
    REALstring text = CFString2RBString(encoding);
    CFRelease(encoding);
    return text;
}

// The IOKit mode flags.
uint32_t rbCGDisplayModeGetIOFlags(REALobject self)
{
    CGDisplayModeRef mode = GetCGDisplayModeRef(self);
    if (mode == nullptr || CGDisplayModeGetIOFlags == nullptr)
        return 0;
    return CGDisplayModeGetIOFlags(mode);
}

// The IOKit mode ID.
int32_t rbCGDisplayModeGetIODisplayModeID(REALobject self)
{
    CGDisplayModeRef mode = GetCGDisplayModeRef(self);
    if (mode == nullptr || CGDisplayModeGetIODisplayModeID == nullptr)
        return 0;
    return CGDisplayModeGetIODisplayModeID(mode);
}

// Host code's "New CGDisplayModeQZX": the handle stays null, so the object wraps no mode.
void CGDisplayModeConstructor(REALobject self)
{
    (void)self;
}

// Gives back the object's retain on its mode (release accepts null) and clears the handle.
void CGDisplayModeDestructor(REALobject self)
{
    CGDisplayModeData *data = ModeData(self);
    if (CGDisplayModeRelease != nullptr)
        CGDisplayModeRelease(data->mode);
    data->mode = nullptr;
}

// Method flags: the accessors are console safe; the constructor carries the host's own set
// for constructors, bit 7 (0x80) with console safe: 132.
enum {
    kHostConstructorBit = 0x80,
    kAccessorFlags = REALconsoleSafe,
    kConstructorFlags = kHostConstructorBit | REALconsoleSafe
};
static_assert(kConstructorFlags == 132, "the constructor's flag word");

// Each member registered below has its line for users (what it does, the system function,
// how it fails) in CGDisplayModeClass.members.md;
// the member reference test fails for a member without one.
// clang-format off
// The mode handle, read by the host's standard getter.
static REALproperty CGDisplayModeProperties[] = {
    // group, name, type, flags, getter, setter, offset into the instance data, editor,
    // enumeration count and entries, attribute count and list
    {nullptr, "Handle", "Integer", 0, REALstandardGetter, nullptr, offsetof(CGDisplayModeData, mode), nullptr, 0, nullptr, 0, nullptr},
};

// Each entry: function, setter function, declaration, flags, attribute count and list.
static REALmethodDefinition CGDisplayModeMethods[] = {
    {RB(rbCGDisplayModeGetPixelWidth),          nullptr, "PixelWidth as integer",             kAccessorFlags,    0, nullptr},
    {RB(rbCGDisplayModeGetPixelHeight),         nullptr, "PixelHeight as integer",            kAccessorFlags,    0, nullptr},
    {RB(rbCGDisplayModeIsUsableForDesktopGUI),  nullptr, "IsUsableForDesktopGUI as boolean",  kAccessorFlags,    0, nullptr},
    {RB(rbCGDisplayModeGetWidth),               nullptr, "Width as integer",                  kAccessorFlags,    0, nullptr},
    {RB(rbCGDisplayModeGetHeight),              nullptr, "Height as integer",                 kAccessorFlags,    0, nullptr},
    {RB(rbCGDisplayModeGetRefreshRate),         nullptr, "RefreshRate as double",             kAccessorFlags,    0, nullptr},
    {RB(rbCGDisplayModeCopyPixelEncoding),      nullptr, "PixelEncoding as string",           kAccessorFlags,    0, nullptr},
    {RB(rbCGDisplayModeGetIOFlags),             nullptr, "IOFlags as UInt32",                 kAccessorFlags,    0, nullptr},
    {RB(rbCGDisplayModeGetIODisplayModeID),     nullptr, "IODisplayModeID as Int32",          kAccessorFlags,    0, nullptr},
    {RB(CGDisplayModeConstructor),              nullptr, "Constructor",                       kConstructorFlags, 0, nullptr},
};

REALclassDefinition CGDisplayModeClass = {
    12,                                   // version; registration sets the SDK level
    "CGDisplayModeQZX",                   // name
    nullptr,                              // superName
    sizeof(CGDisplayModeData),            // dataSize
    0,                                    // forSystemUse: the host's instance-data offset
    nullptr,                              // constructor: the "Constructor" method instead
    RB(CGDisplayModeDestructor),          // destructor
    CGDisplayModeProperties,              // properties
    COUNT(CGDisplayModeProperties),       // propertyCount
    CGDisplayModeMethods,                 // methods
    COUNT(CGDisplayModeMethods),          // methodCount
    nullptr,                              // events
    0,                                    // eventCount
    nullptr,                              // eventInstances
    0,                                    // eventInstanceCount
    nullptr,                              // interfaces
    nullptr,                              // attributes
    0,                                    // attributeCount
    nullptr,                              // constants
    0,                                    // constantCount
    REALconsoleSafe,                      // mFlags
    nullptr,                              // sharedProperties
    0,                                    // sharedPropertyCount
    nullptr,                              // sharedMethods
    0,                                    // sharedMethodCount
    nullptr,                              // delegates
    0,                                    // delegateCount
    nullptr,                              // enums
    0,                                    // enumCount
};
// clang-format on
