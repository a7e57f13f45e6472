// The bundle's one export and the start sequence: store the resolver, settle the SDK level
// with the host, then register the five classes.
#include "plugin_state.h"

#include "DisplayClasses.h"
#include "class_registration.h"
#include "host_interface.h"

REALresolver gResolver = nullptr;
double rbversion_rbversion = 0.0;
int32_t CurrentREALControlVersion = 12;

// The SDK level for a host version; NaN and 0.0 (no version) give 9.
int32_t SDKLevelForHostVersion(double version)
{
    if (version >= 2013.03)
        return 12;
    if (version >= 2013.0)
        return 11;
    if (version >= 2012.0)
        return 10;
    return 9;
}

// Registers the classes, after the late binding of the mode functions in a built application.
void PluginEntry(void)
{
    if (REALinRuntime())
        LoadCGDisplayModeFunctions();
    MyREALRegisterClass(&CGDisplayTransferFormularClass);
    MyREALRegisterClass(&CGDisplayClass);
    MyREALRegisterClass(&CGDisplayConfigClass);
    MyREALRegisterClass(&CGDisplayModeClass);
    MyREALRegisterClass(&CGDisplayReconfigurationCallBackeClass);
}

// Called once by the host. A second call would rewrite the level-9 records a second time,
// reading legacy tables as current ones, so it does nothing.
extern "C" void REALPluginMain(REALresolver resolver)
{
    static bool started = false;
    if (started)
        return;
    started = true;
    gResolver = resolver;
    if (resolver == nullptr)
        return;

    typedef void (*RegisterVersionFn)(int32_t);
    typedef double (*GetVersionFn)(void);
    RegisterVersionFn registerVersion =
        reinterpret_cast<RegisterVersionFn>(resolver("RegisterPluginVersion"));
    GetVersionFn getVersion = reinterpret_cast<GetVersionFn>(resolver("REALGetRBVersion"));
    if (getVersion)
        rbversion_rbversion = getVersion();
    CurrentREALControlVersion = SDKLevelForHostVersion(rbversion_rbversion);
    if (registerVersion)
        registerVersion(CurrentREALControlVersion);
    PluginEntry();
}
