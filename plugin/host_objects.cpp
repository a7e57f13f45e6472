// The slots of the host operations on classes and objects: registration, instances, class
// tests, exceptions, method lookups and properties by name; and the event handler lookup.
#include "host_interface.h"

#include "class_registration.h"
#include "plugin_state.h"

// A missing entry's stub takes the entry's parameters and uses none.
#pragma GCC diagnostic ignored "-Wunused-parameter"

// clang-format off
DEFINE_HOST_ENTRY(RegisterClass, "PluginRegisterClass", void, (REALclassDefinition *d), (d), (void)0);
DEFINE_HOST_ENTRY(InRuntime, "REALinRuntime", bool, (void), (), false);
DEFINE_HOST_ENTRY(NewInstance, "PluginNewInstance", REALobject, (const char *c), (c), nullptr);
DEFINE_HOST_ENTRY(LockObject, "REALLockObject", void, (REALobject o), (o), (void)0);
DEFINE_HOST_ENTRY(UnlockObject, "REALUnlockObject", void, (REALobject o), (o), (void)0);
DEFINE_HOST_ENTRY(GetClassRef, "pluginObjectType", REALclassRef, (const char *c), (c), nullptr);
DEFINE_HOST_ENTRY(ObjectIsA, "RuntimeObjectIsa", bool, (REALobject o, REALclassRef c), (o, c), false);
DEFINE_HOST_ENTRY(RaiseException, "RuntimeRaiseException", void, (REALobject o), (o), (void)0);
DEFINE_HOST_ENTRY(LoadObjectMethod, "REALLoadObjectMethod", REALproc,
                  (REALobject o, const char *d), (o, d), nullptr);
DEFINE_HOST_ENTRY(LoadFrameworkMethod, "REALLoadGlobalMethod", REALproc, (const char *d), (d), nullptr);
DEFINE_HOST_ENTRY(GetPropValueInt32, "REALGetPropValueInt", bool,
                  (REALobject o, const char *n, int32_t *v), (o, n, v), false);
DEFINE_HOST_ENTRY(GetPropValueInt64, "REALGetPropValueInt64", bool,
                  (REALobject o, const char *n, int64_t *v), (o, n, v), false);
DEFINE_HOST_ENTRY(GetPropValueSingle, "REALGetPropValueSingle", bool,
                  (REALobject o, const char *n, float *v), (o, n, v), false);
DEFINE_HOST_ENTRY(GetPropValueDouble, "REALGetPropValueDouble", bool,
                  (REALobject o, const char *n, double *v), (o, n, v), false);
DEFINE_HOST_ENTRY(GetPropValueString, "REALGetPropValueString", bool,
                  (REALobject o, const char *n, REALstring *v), (o, n, v), false);
DEFINE_HOST_ENTRY(SetPropValueInt32, "REALSetPropValueInt", bool,
                  (REALobject o, const char *n, int32_t v), (o, n, v), false);
DEFINE_HOST_ENTRY(SetPropValueString, "REALSetPropValueString", bool,
                  (REALobject o, const char *n, REALstring v), (o, n, v), false);
// clang-format on

// The handler host code gave `object` for `event`, or null. At level 9 the host keeps its
// word in the legacy copy, which the static record's forSystemUse points to. Rarely called,
// so the entry is kept here rather than in a slot: it is asked for before the arguments are
// read, as every other operation is on its first call.
REALproc REALGetEventInstance(REALobject object, REALevent *event)
{
    typedef REALproc (*GetEventInstanceFn)(REALobject, uint32_t);
    static void *entry;
    static bool bound;
    if (!bound)
        bound = ResolveHostEntry("GetEventInstance", &entry);
    GetEventInstanceFn fn = reinterpret_cast<GetEventInstanceFn>(entry);
    if (fn == nullptr || object == nullptr || event == nullptr)
        return nullptr;
    uint32_t hostWord = event->forSystemUse;
    if (CurrentREALControlVersion <= 9) {
        const LegacyEvent *copy =
            reinterpret_cast<const LegacyEvent *>(static_cast<uintptr_t>(hostWord));
        if (copy == nullptr)
            return nullptr;
        hostWord = copy->forSystemUse;
    }
    return fn(object, hostWord);
}
