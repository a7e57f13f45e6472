// The class CGDisplayConfigQZX: one display configuration transaction. Making the object
// begins it; the change methods add a mode, stereo, mirroring or origin change for one
// display; Complete applies them all at the level its options name and Cancel drops them.
// No method gives a result: each leaves the system's answer in Lasterror, -1 when it made
// no system call. Each sets Lasterror to -1 before anything else, so that neither a method
// that returns without calling nor a handler looking from inside the call sees the answer of
// an earlier call. After Complete or Cancel the handle is null and every later call passes
// the null configuration to the system, which answers with its error.
#include "DisplayServices.h"
#include "HostToCF.h"

// The instance data of a configuration object.
static CGDisplayConfigData *ConfigData(REALobject self)
{
    return static_cast<CGDisplayConfigData *>(GetInstanceData(self));
}

// Takes the configuration out of the object, which is closed from then on. Complete and
// Cancel close it before they call the system: the system finishes the configuration inside
// the call and delivers reconfiguration notifications there, and a handler that uses this
// object must find it closed rather than hand the finished configuration back.
static CGDisplayConfigRef TakeConfig(CGDisplayConfigData *data)
{
    CGDisplayConfigRef config = data->config;
    data->config = nullptr;
    return config;
}

// Begins the object's transaction; Lasterror holds the begin's result, the handle stays
// null when it failed.
static void CGDisplayConfigConstructor(REALobject self)
{
    CGDisplayConfigData *data = ConfigData(self);
    data->lastError = -1;
    CGDisplayConfigRef config = nullptr;
    CGError result = CGBeginDisplayConfiguration(&config);
    data->config = config;
    data->lastError = result;
}

// Cancels a transaction that is still open, so none of its changes reach the displays.
static void CGDisplayConfigDestructor(REALobject self)
{
    CGDisplayConfigData *data = ConfigData(self);
    data->lastError = -1;
    CGDisplayConfigRef config = TakeConfig(data);
    if (config != nullptr)
        data->lastError = CGCancelDisplayConfiguration(config);
}

// Adds a switch of `display` to the mode a host Dictionary describes; with no dictionary
// to pass (nil, or nothing convertible) nothing is called and Lasterror stays -1.
static void rbCGConfigureDisplayMode(REALobject self, REALobject display, REALobject mode)
{
    CGDisplayConfigData *data = ConfigData(self);
    data->lastError = -1;
    CGDirectDisplayID id = GetCGDirectDisplayID(display);
    CFDictionaryRef dictionary = NewCFDictionary(mode);
    if (dictionary == nullptr)
        return;
    CGError result = CGConfigureDisplayMode(data->config, id, dictionary);
    CFRelease(dictionary);
    data->lastError = result;
}

// Adds a switch of `display` to a mode object's mode; where the system has no mode objects
// nothing is called and Lasterror stays -1.
static void rbCGConfigureDisplayWithDisplayMode(REALobject self, REALobject display,
                                                REALobject mode)
{
    CGDisplayConfigData *data = ConfigData(self);
    data->lastError = -1;
    CGDirectDisplayID id = GetCGDirectDisplayID(display);
    CGDisplayModeRef modeRef = GetCGDisplayModeRef(mode);
    if (CGConfigureDisplayWithDisplayMode == nullptr)
        return;
    data->lastError = CGConfigureDisplayWithDisplayMode(data->config, id, modeRef, nullptr);
}

// Adds a stereo change of `display`; the host's bytes are widened with their sign.
static void rbCGConfigureDisplayStereoOperation(REALobject self, REALobject display,
                                                RBBoolean stereo, RBBoolean forceBlueLine)
{
    CGDisplayConfigData *data = ConfigData(self);
    data->lastError = -1;
    CGDirectDisplayID id = GetCGDirectDisplayID(display);
    data->lastError = CGConfigureDisplayStereoOperation(
        data->config, id, static_cast<boolean_t>(stereo), static_cast<boolean_t>(forceBlueLine));
}

// Makes `display` a mirror of `master`; a nil master (display ID 0) ends its mirroring.
static void rbCGConfigureDisplayMirrorOfDisplay(REALobject self, REALobject display,
                                                REALobject master)
{
    CGDisplayConfigData *data = ConfigData(self);
    data->lastError = -1;
    CGDirectDisplayID id = GetCGDirectDisplayID(display);
    CGDirectDisplayID masterID = GetCGDirectDisplayID(master);
    data->lastError = CGConfigureDisplayMirrorOfDisplay(data->config, id, masterID);
}

// Moves `display` to (x, y) in global coordinates.
static void rbCGConfigureDisplayOrigin(REALobject self, REALobject display, int32_t x, int32_t y)
{
    CGDisplayConfigData *data = ConfigData(self);
    data->lastError = -1;
    CGDirectDisplayID id = GetCGDirectDisplayID(display);
    data->lastError = CGConfigureDisplayOrigin(data->config, id, x, y);
}

// Drops the transaction's changes; the transaction is closed whatever the result.
static void rbCGCancelDisplayConfiguration(REALobject self)
{
    CGDisplayConfigData *data = ConfigData(self);
    data->lastError = -1;
    CGDisplayConfigRef config = TakeConfig(data);
    data->lastError = CGCancelDisplayConfiguration(config);
}

// Applies the changes for the app, the session or permanently (`options` unchanged); the
// transaction is closed whatever the result.
static void rbCGCompleteDisplayConfiguration(REALobject self, int32_t options)
{
    CGDisplayConfigData *data = ConfigData(self);
    data->lastError = -1;
    CGDisplayConfigRef config = TakeConfig(data);
    data->lastError =
        CGCompleteDisplayConfiguration(config, static_cast<CGConfigureOption>(options));
}

// Puts every display back to its permanent configuration.
static void rbCGRestorePermanentDisplayConfiguration(void)
{
    CGRestorePermanentDisplayConfiguration();
}

// Each member registered below has its line for users (what it does, the system function,
// how it fails) in CGDisplayConfigClass.members.md;
// the member reference test fails for a member without one.
// clang-format off
// Instance data: the last error, then the configuration handle; both read-only.
static REALproperty CGDisplayConfigProperties[] = {
    // group, name, type, flags, getter, setter, offset into the instance data, editor,
    // enumeration count and entries, attribute count and list
    {nullptr, "Handle",    "Integer", 0, REALstandardGetter, nullptr, offsetof(CGDisplayConfigData, config),    nullptr, 0, nullptr, 0, nullptr},
    {nullptr, "Lasterror", "Integer", 0, REALstandardGetter, nullptr, offsetof(CGDisplayConfigData, lastError), nullptr, 0, nullptr, 0, nullptr},
};

// Each entry: function, setter function, declaration, flags, attribute count and list.
static REALmethodDefinition CGDisplayConfigMethods[] = {
    {RB(rbCGConfigureDisplayMode),               nullptr, "Mode(display as CGDisplayQZX, mode as Dictionary)", 0, 0, nullptr},
    {RB(rbCGConfigureDisplayWithDisplayMode),    nullptr, "DisplayMode(display as CGDisplayQZX, mode as CGDisplayModeQZX)", 0, 0, nullptr},
    {RB(rbCGConfigureDisplayStereoOperation),    nullptr, "StereoOperation(display as CGDisplayQZX, stereo as Boolean, forceBlueLine as Boolean)", 0, 0, nullptr},
    {RB(rbCGConfigureDisplayMirrorOfDisplay),    nullptr, "MirrorOfDisplay(display as CGDisplayQZX, master as CGDisplayQZX)", 0, 0, nullptr},
    {RB(rbCGConfigureDisplayOrigin),             nullptr, "Origin(display as CGDisplayQZX, x as integer, y as integer)", 0, 0, nullptr},
    {RB(rbCGCancelDisplayConfiguration),         nullptr, "Cancel", 0, 0, nullptr},
    {RB(rbCGCompleteDisplayConfiguration),       nullptr, "Complete(options as integer)", 0, 0, nullptr},
};

static REALmethodDefinition CGDisplayConfigSharedMethods[] = {
    {RB(rbCGRestorePermanentDisplayConfiguration), nullptr, "RestorePermanentDisplayConfiguration", 0, 0, nullptr},
};

// The options of Complete.
static REALconstant CGDisplayConfigConstants[] = {
    {"kCGConfigureForAppOnly = 0",  0, 0, 0, nullptr},
    {"kCGConfigureForSession = 1",  0, 0, 0, nullptr},
    {"kCGConfigurePermanently = 2", 0, 0, 0, nullptr},
};

REALclassDefinition CGDisplayConfigClass = {
    12,                                   // version; registration sets the SDK level
    "CGDisplayConfigQZX",                 // name
    nullptr,                              // superName
    sizeof(CGDisplayConfigData),          // dataSize
    0,                                    // forSystemUse: the host's instance-data offset
    RB(CGDisplayConfigConstructor),       // constructor
    RB(CGDisplayConfigDestructor),        // destructor
    CGDisplayConfigProperties,            // properties
    COUNT(CGDisplayConfigProperties),     // propertyCount
    CGDisplayConfigMethods,               // methods
    COUNT(CGDisplayConfigMethods),        // methodCount
    nullptr,                              // events
    0,                                    // eventCount
    nullptr,                              // eventInstances
    0,                                    // eventInstanceCount
    nullptr,                              // interfaces
    nullptr,                              // attributes
    0,                                    // attributeCount
    CGDisplayConfigConstants,             // constants
    COUNT(CGDisplayConfigConstants),      // constantCount
    REALconsoleSafe,                      // mFlags
    nullptr,                              // sharedProperties
    0,                                    // sharedPropertyCount
    CGDisplayConfigSharedMethods,         // sharedMethods
    COUNT(CGDisplayConfigSharedMethods),  // sharedMethodCount
    nullptr,                              // delegates
    0,                                    // delegateCount
    nullptr,                              // enums
    0,                                    // enumCount
};
// clang-format on
