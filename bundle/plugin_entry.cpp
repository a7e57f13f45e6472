// The bundle's one export and the start sequence: store the resolver, settle the SDK level
// with the host, then register the five classes. The frame keeps the state it sets
// (plugin_state.cpp); this file alone knows the display classes.
#include "plugin_state.h"

#include "DisplayClasses.h"
#include "class_registration.h"
#include "host_interface.h"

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
