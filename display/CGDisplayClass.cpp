// The class CGDisplayQZX as the plug-in registers it: one display, known by its
// CGDirectDisplayID. Instance members forward to Quartz with the receiver's ID; the shared
// members list displays and act on all of them. The tables below map each host declaration
// to the function that implements it, in the order the host receives them.
#include "DisplayServices.h"

// Each member registered below has its line for users (what it does, the system function,
// how it fails) in CGDisplayClass.members.md;
// the member reference test fails for a member without one.
// clang-format off
// Instance data: the display ID, read by the host's standard getter as Handle.
static REALproperty CGDisplayProperties[] = {
    // group, name, type, flags, getter, setter, offset into the instance data, editor,
    // enumeration count and entries, attribute count and list
    {nullptr, "Handle", "Integer", 0, REALstandardGetter, nullptr, 0, nullptr, 0, nullptr, 0, nullptr},
};

// Each entry: function, setter function, declaration, flags, attribute count and list.
static REALmethodDefinition CGDisplayMethods[] = {
    {RB(rbIOServiceRequestProbe),                    nullptr, "SetRotation(angle as integer) as integer", 0, 0, nullptr},
    {RB(rbCGDisplaySetStereoOperation),              nullptr, "SetStereoOperation(stereo as boolean, forceBlueLine as boolean, option as integer) as integer", 0, 0, nullptr},
    {RB(rbCGDisplayCreateImageForRect),              nullptr, "CreateImageForRect(rect as CGRectQZX) as CGImageQZX", 0, 0, nullptr},
    {RB(rbCGDisplayCreateImage),                     nullptr, "CreateImage as CGImageQZX", 0, 0, nullptr},
    {RB(rbCGShieldingWindowID),                      nullptr, "ShieldingWindowID as UInt32", 0, 0, nullptr},
    {RB(rbCGDisplayGetDrawingContext),               nullptr, "DrawingContext as CGContextQZX", 0, 0, nullptr},
    {RB(rbCGDisplayCopyAllDisplayModes),             nullptr, "AllDisplayModes as CGDisplayModeQZX()", 0, 0, nullptr},
    {RB(rbCGDisplayCopyDisplayMode),                 nullptr, "DisplayMode as CGDisplayModeQZX", 0, 0, nullptr},
    {RB(rbCGDisplaySetDisplayMode),                  nullptr, "SetDisplayMode(mode as CGDisplayModeQZX) as integer", 0, 0, nullptr},
    {RB(rbCGDisplayIDToOpenGLDisplayMask),           nullptr, "OpenGLDisplayMask as integer", 0, 0, nullptr},
    {RB(rbCGDisplayScreenSizeWidth),                 nullptr, "ScreenSizeWidth as double", 0, 0, nullptr},
    {RB(rbCGDisplayScreenSizeHeight),                nullptr, "ScreenSizeHeight as double", 0, 0, nullptr},
    {RB(rbCGDisplayUsesOpenGLAcceleration),          nullptr, "UsesOpenGLAcceleration as boolean", 0, 0, nullptr},
    {RB(rbCGDisplayCopyColorSpace),                  nullptr, "ColorSpace as CGColorSpaceQZX", 0, 0, nullptr},
    {RB(rbCGDisplayRotation),                        nullptr, "Rotation as double", 0, 0, nullptr},
    {RB(rbCGDisplayPrimaryDisplay),                  nullptr, "PrimaryDisplay as CGDisplayQZX", 0, 0, nullptr},
    {RB(rbCGDisplayMirrorsDisplay),                  nullptr, "MirrorsDisplay as CGDisplayQZX", 0, 0, nullptr},
    {RB(rbCGDisplayUnitNumber),                      nullptr, "UnitNumber as integer", 0, 0, nullptr},
    {RB(rbCGDisplayVendorNumber),                    nullptr, "VendorNumber as integer", 0, 0, nullptr},
    {RB(rbCGDisplayModelNumber),                     nullptr, "ModelNumber as integer", 0, 0, nullptr},
    {RB(rbCGDisplaySerialNumber),                    nullptr, "SerialNumber as integer", 0, 0, nullptr},
    {RB(rbCGDisplayIsStereo),                        nullptr, "IsStereo as boolean", 0, 0, nullptr},
    {RB(rbCGDisplayIsInHWMirrorSet),                 nullptr, "IsInHWMirrorSet as boolean", 0, 0, nullptr},
    {RB(rbCGDisplayIsAlwaysInMirrorSet),             nullptr, "IsAlwaysInMirrorSet as boolean", 0, 0, nullptr},
    {RB(rbCGDisplayIsInMirrorSet),                   nullptr, "IsInMirrorSet as boolean", 0, 0, nullptr},
    {RB(rbCGDisplayIsOnline),                        nullptr, "IsOnline as boolean", 0, 0, nullptr},
    {RB(rbCGDisplayIsMain),                          nullptr, "IsMain as boolean", 0, 0, nullptr},
    {RB(rbCGDisplayIsBuiltin),                       nullptr, "IsBuiltin as boolean", 0, 0, nullptr},
    {RB(rbCGDisplayIsAsleep),                        nullptr, "IsAsleep as boolean", 0, 0, nullptr},
    {RB(rbCGDisplayIsActive),                        nullptr, "IsActive as boolean", 0, 0, nullptr},
    {RB(rbIODisplayCreateInfoDictionary),            nullptr, "Info as Dictionary", 0, 0, nullptr},
    {RB(rbCGDisplayPixelsWide),                      nullptr, "PixelsWide as integer", 0, 0, nullptr},
    {RB(rbCGDisplayPixelsHigh),                      nullptr, "PixelsHigh as integer", 0, 0, nullptr},
    {RB(rbCGDisplayBounds),                          nullptr, "Bounds as CGRectQZX", 0, 0, nullptr},
    {RB(rbCGDisplayAvailableModes),                  nullptr, "AvailableModes as Dictionary()", 0, 0, nullptr},
    {RB(rbCGDisplayCurrentMode),                     nullptr, "CurrentMode as Dictionary", 0, 0, nullptr},
    {RB(rbCGDisplayBestModeForParameters),           nullptr, "BestModeForParameters(BitsPerPixel as integer, Width as integer, Height as integer, byref ExactMatch as boolean) as Dictionary", 0, 0, nullptr},
    {RB(rbCGDisplayBestModeForParametersAndRefreshRate), nullptr, "BestModeForParametersAndRefreshRate(BitsPerPixel as integer, Width as integer, Height as integer, RefreshRate as integer, byref ExactMatch as boolean) as Dictionary", 0, 0, nullptr},
    {RB(rbCGDisplayBestModeForParametersAndRefreshRateWithProperty), nullptr, "BestModeForParametersAndRefreshRateWithProperty(BitsPerPixel as integer, Width as integer, Height as integer, RefreshRate as integer, propertyName as string, byref ExactMatch as boolean) as Dictionary", 0, 0, nullptr},
    {RB(rbCGDisplaySwitchToMode),                    nullptr, "SwitchToMode(Mode as Dictionary) as integer", 0, 0, nullptr},
    {RB(rbCGSetDisplayTransferByFormula),            nullptr, "SetDisplayTransferFormula(formula as CGDisplayTransferFormulaQZX) as integer", 0, 0, nullptr},
    {RB(rbCGGetDisplayTransferByFormula),            nullptr, "GetDisplayTransferFormula(byref formula as CGDisplayTransferFormulaQZX) as integer", 0, 0, nullptr},
    {RB(rbCGSetDisplayTransferByTable),              nullptr, "SetDisplayTransferByTable(count as integer, red as memoryblock, green as memoryblock, blue as memoryblock) as integer", 0, 0, nullptr},
    {RB(rbCGGetDisplayTransferByTable),              nullptr, "GetDisplayTransferByTable(capacity as integer, red as memoryblock, green as memoryblock, blue as memoryblock, byref samplecount as integer) as integer", 0, 0, nullptr},
    {RB(rbCGSetDisplayTransferByByteTable),          nullptr, "SetDisplayTransferByByteTable(count as integer, red as memoryblock, green as memoryblock, blue as memoryblock) as integer", 0, 0, nullptr},
    {RB(rbCGDisplayIsCaptured),                      nullptr, "IsCaptured as boolean", 0, 0, nullptr},
    {RB(rbCGDisplayCaptureWithOptions),              nullptr, "CaptureWithOptions(options as integer) as integer", 0, 0, nullptr},
    {RB(rbCGDisplayCapture),                         nullptr, "Capture as integer", 0, 0, nullptr},
    {RB(rbCGDisplayRelease),                         nullptr, "Release as integer", 0, 0, nullptr},
    {RB(rbCGDisplayHideCursor),                      nullptr, "HideCursor as integer", 0, 0, nullptr},
    {RB(rbCGDisplayShowCursor),                      nullptr, "ShowCursor as integer", 0, 0, nullptr},
    {RB(rbCGDisplayMoveCursorToPoint),               nullptr, "MoveCursorToPoint(x as double, y as double) as integer", 0, 0, nullptr},
    {RB(rbCGDisplayCanSetPalette),                   nullptr, "CanSetPalette as boolean", 0, 0, nullptr},
    {RB(rbCGDisplayWaitForBeamPositionOutsideLines), nullptr, "WaitForBeamPositionOutsideLines(upperScanLine as UInt32, lowerScanLine as UInt32) as integer", 0, 0, nullptr},
    {RB(rbCGDisplayBeamPosition),                    nullptr, "BeamPosition as UInt32", 0, 0, nullptr},
    {RB(rbCGDisplayIOServicePort),                   nullptr, "IOServicePort as ptr", 0, 0, nullptr},
};

// These entries are called on the class itself, so unlike the instance table there is no receiver
// whose display ID could be used; what a call needs comes in through its parameters.
// GetDisplaysWithPoint and GetDisplaysWithRect each appear twice, told apart by parameter list
// alone: GetDisplaysWithPoint(x, y) runs rbCGGetDisplaysWithPoint, while the form taking a
// CGPointQZX runs rbCGGetDisplaysWithCGPoint. A declaration is plain text that the compiler can't
// compare with the function beside it, so a change to parameters, their order or the result has to
// be made in both places. A declaration without a result type, such as RestoreColorSyncSettings,
// returns nothing to the caller.
static REALmethodDefinition CGDisplaySharedMethods[] = {
    {RB(rbCGGetLastMouseDelta),                 nullptr, "GetLastMouseDelta(byref deltax as integer, byref deltay as integer)", 0, 0, nullptr},
    {RB(rbCGShieldingWindowLevel),              nullptr, "ShieldingWindowLevel as Int32", 0, 0, nullptr},
    {RB(rbCGGetDisplaysWithOpenGLDisplayMask),  nullptr, "GetDisplaysWithOpenGLDisplayMask(mask as integer) as CGDisplayQZX()", 0, 0, nullptr},
    {RB(rbCGGetDisplaysWithPoint),              nullptr, "GetDisplaysWithPoint(x as double, y as double) as CGDisplayQZX()", 0, 0, nullptr},
    {RB(rbCGGetDisplaysWithRect),               nullptr, "GetDisplaysWithRect(x as double, y as double, w as double, h as double) as CGDisplayQZX()", 0, 0, nullptr},
    {RB(rbCGGetDisplaysWithCGPoint),            nullptr, "GetDisplaysWithPoint(cgpoint as CGPointQZX) as CGDisplayQZX()", 0, 0, nullptr},
    {RB(rbCGGetDisplaysWithCGRect),             nullptr, "GetDisplaysWithRect(cgrect as CGRectQZX) as CGDisplayQZX()", 0, 0, nullptr},
    {RB(rbCGGetActiveDisplayList),              nullptr, "GetActiveDisplayList as CGDisplayQZX()", 0, 0, nullptr},
    {RB(rbCGGetOnlineDisplayList),              nullptr, "GetOnlineDisplayList as CGDisplayQZX()", 0, 0, nullptr},
    {RB(rbCGMainDisplayID),                     nullptr, "MainDisplay as CGDisplayQZX", 0, 0, nullptr},
    {RB(rbCGCaptureAllDisplaysWithOptions),     nullptr, "CaptureAllDisplaysWithOptions(options as integer) as integer", 0, 0, nullptr},
    {RB(rbCGCaptureAllDisplays),                nullptr, "CaptureAllDisplays as integer", 0, 0, nullptr},
    {RB(rbCGReleaseAllDisplays),                nullptr, "ReleaseAllDisplays as integer", 0, 0, nullptr},
    {RB(rbCGDisplayRestoreColorSyncSettings),   nullptr, "RestoreColorSyncSettings", 0, 0, nullptr},
};

// The capture options, then the keys of the legacy mode dictionaries.
static REALconstant CGDisplayConstants[] = {
    {"kCGCaptureNoOptions = 0",                                              0, 0, 0, nullptr},
    {"kCGCaptureNoFill = 1",                                                 0, 0, 0, nullptr},
    {"kCGDisplayWidth = \"Width\"",                                          0, 0, 0, nullptr},
    {"kCGDisplayHeight = \"Height\"",                                        0, 0, 0, nullptr},
    {"kCGDisplayMode = \"Mode\"",                                            0, 0, 0, nullptr},
    {"kCGDisplayBitsPerPixel = \"BitsPerPixel\"",                            0, 0, 0, nullptr},
    {"kCGDisplayBitsPerSample = \"BitsPerSample\"",                          0, 0, 0, nullptr},
    {"kCGDisplaySamplesPerPixel = \"SamplesPerPixel\"",                      0, 0, 0, nullptr},
    {"kCGDisplayRefreshRate = \"RefreshRate\"",                              0, 0, 0, nullptr},
    {"kCGDisplayModeUsableForDesktopGUI = \"UsableForDesktopGUI\"",          0, 0, 0, nullptr},
    {"kCGDisplayIOFlags = \"IOFlags\"",                                      0, 0, 0, nullptr},
    {"kCGDisplayBytesPerRow = \"kCGDisplayBytesPerRow\"",                    0, 0, 0, nullptr},
    {"kCGIODisplayModeID = \"IODisplayModeID\"",                             0, 0, 0, nullptr},
    {"kCGDisplayModeIsSafeForHardware = \"kCGDisplayModeIsSafeForHardware\"",   0, 0, 0, nullptr},
    {"kCGDisplayModeIsInterlaced = \"kCGDisplayModeIsInterlaced\"",             0, 0, 0, nullptr},
    {"kCGDisplayModeIsStretched = \"kCGDisplayModeIsStretched\"",               0, 0, 0, nullptr},
    {"kCGDisplayModeIsTelevisionOutput = \"kCGDisplayModeIsTelevisionOutput\"", 0, 0, 0, nullptr},
};

// The values are positional, so their order has to follow the fields of the SDK's structure:
// leaving one out moves every later value into the wrong field, and the null or 0 entries hold the
// places of features this class doesn't use. The definition isn't const because registration and
// the host write into it. Each COUNT is taken from its array, so a new table row is included
// without editing a number here. The dataSize value reserves a CGDisplayData for each instance,
// and Handle reads at offset 0 of it, so the display ID must stay its first field. With no
// constructor registered, code that creates an instance must store the ID itself.
REALclassDefinition CGDisplayClass = {
    12,                                   // version; registration sets the SDK level
    "CGDisplayQZX",                       // name
    nullptr,                              // superName
    sizeof(CGDisplayData),                // dataSize
    0,                                    // forSystemUse: the host's instance-data offset
    nullptr,                              // constructor
    RB(CGDisplayDestructor),              // destructor
    CGDisplayProperties,                  // properties
    COUNT(CGDisplayProperties),           // propertyCount
    CGDisplayMethods,                     // methods
    COUNT(CGDisplayMethods),              // methodCount
    nullptr,                              // events
    0,                                    // eventCount
    nullptr,                              // eventInstances
    0,                                    // eventInstanceCount
    nullptr,                              // interfaces
    nullptr,                              // attributes
    0,                                    // attributeCount
    CGDisplayConstants,                   // constants
    COUNT(CGDisplayConstants),            // constantCount
    REALconsoleSafe,                      // mFlags
    nullptr,                              // sharedProperties
    0,                                    // sharedPropertyCount
    CGDisplaySharedMethods,               // sharedMethods
    COUNT(CGDisplaySharedMethods),        // sharedMethodCount
    nullptr,                              // delegates
    0,                                    // delegateCount
    nullptr,                              // enums
    0,                                    // enumCount
};
// clang-format on
