// Host runtime operations on classes and objects: registration, instances, class tests,
// exceptions, method lookups, properties by name and event handlers.
#include "host_interface.h"

#include "class_registration.h"
#include "host_binding.h"
#include "plugin_state.h"

// Hands a class definition to the host.
void REALRegisterClass(REALclassDefinition *definition)
{
    BIND_HOST_ENTRY(void (*)(REALclassDefinition *), "PluginRegisterClass");
    if (fn)
        fn(definition);
}

// True inside a built application, false in the development environment or when unknown.
bool REALinRuntime(void)
{
    BIND_HOST_ENTRY(bool (*)(void), "REALinRuntime");
    return fn ? fn() : false;
}

// A new instance of the class named `className` (one reference for the caller), or nil.
REALobject REALnewInstance(const char *className)
{
    BIND_HOST_ENTRY(REALobject (*)(const char *), "PluginNewInstance");
    if (fn == nullptr || className == nullptr)
        return nullptr;
    return fn(className);
}

// Adds one reference to `object`.
void REALLockObject(REALobject object)
{
    BIND_HOST_ENTRY(void (*)(REALobject), "REALLockObject");
    if (fn && object)
        fn(object);
}

// Gives up one reference to `object`.
void REALUnlockObject(REALobject object)
{
    BIND_HOST_ENTRY(void (*)(REALobject), "REALUnlockObject");
    if (fn && object)
        fn(object);
}

// The host's class reference for `className`, or nil when it knows no such class.
REALclassRef REALGetClassRef(const char *className)
{
    BIND_HOST_ENTRY(REALclassRef (*)(const char *), "pluginObjectType");
    if (fn == nullptr || className == nullptr)
        return nullptr;
    return fn(className);
}

// The host's is-a test of `object` against `classRef`.
bool REALObjectIsA(REALobject object, REALclassRef classRef)
{
    BIND_HOST_ENTRY(bool (*)(REALobject, REALclassRef), "RuntimeObjectIsa");
    if (fn == nullptr || object == nullptr || classRef == nullptr)
        return false;
    return fn(object, classRef);
}

// Marks `exception` pending; the host delivers it when the plug-in function returns.
void REALRaiseException(REALobject exception)
{
    BIND_HOST_ENTRY(void (*)(REALobject), "RuntimeRaiseException");
    if (fn && exception)
        fn(exception);
}

// The method of `object` with `declaration`, or null.
REALproc REALLoadObjectMethod(REALobject object, const char *declaration)
{
    BIND_HOST_ENTRY(REALproc (*)(REALobject, const char *), "REALLoadObjectMethod");
    if (fn == nullptr || object == nullptr || declaration == nullptr)
        return nullptr;
    return fn(object, declaration);
}

// The host framework method with `declaration`, or null.
REALproc REALLoadFrameworkMethod(const char *declaration)
{
    BIND_HOST_ENTRY(REALproc (*)(const char *), "REALLoadGlobalMethod");
    if (fn == nullptr || declaration == nullptr)
        return nullptr;
    return fn(declaration);
}

// Reads the Integer property `name` of `object`.
bool REALGetPropValueInt32(REALobject object, const char *name, int32_t *value)
{
    BIND_HOST_ENTRY(bool (*)(REALobject, const char *, int32_t *), "REALGetPropValueInt");
    if (fn == nullptr || object == nullptr || name == nullptr || value == nullptr)
        return false;
    return fn(object, name, value);
}

// Reads the Int64 property `name` of `object`.
bool REALGetPropValueInt64(REALobject object, const char *name, int64_t *value)
{
    BIND_HOST_ENTRY(bool (*)(REALobject, const char *, int64_t *), "REALGetPropValueInt64");
    if (fn == nullptr || object == nullptr || name == nullptr || value == nullptr)
        return false;
    return fn(object, name, value);
}

// Reads the Single property `name` of `object`.
bool REALGetPropValueSingle(REALobject object, const char *name, float *value)
{
    BIND_HOST_ENTRY(bool (*)(REALobject, const char *, float *), "REALGetPropValueSingle");
    if (fn == nullptr || object == nullptr || name == nullptr || value == nullptr)
        return false;
    return fn(object, name, value);
}

// Reads the Double property `name` of `object`.
bool REALGetPropValueDouble(REALobject object, const char *name, double *value)
{
    BIND_HOST_ENTRY(bool (*)(REALobject, const char *, double *), "REALGetPropValueDouble");
    if (fn == nullptr || object == nullptr || name == nullptr || value == nullptr)
        return false;
    return fn(object, name, value);
}

// Reads the String property `name` of `object`; the string belongs to the caller.
bool REALGetPropValueString(REALobject object, const char *name, REALstring *value)
{
    BIND_HOST_ENTRY(bool (*)(REALobject, const char *, REALstring *), "REALGetPropValueString");
    if (fn == nullptr || object == nullptr || name == nullptr || value == nullptr)
        return false;
    return fn(object, name, value);
}

// Writes the Integer property `name` of `object`.
bool REALSetPropValueInt32(REALobject object, const char *name, int32_t value)
{
    BIND_HOST_ENTRY(bool (*)(REALobject, const char *, int32_t), "REALSetPropValueInt");
    if (fn == nullptr || object == nullptr || name == nullptr)
        return false;
    return fn(object, name, value);
}

// Writes the String property `name` of `object` (nil allowed); the caller keeps its string.
bool REALSetPropValueString(REALobject object, const char *name, REALstring value)
{
    BIND_HOST_ENTRY(bool (*)(REALobject, const char *, REALstring), "REALSetPropValueString");
    if (fn == nullptr || object == nullptr || name == nullptr)
        return false;
    return fn(object, name, value);
}

// The handler host code gave `object` for `event`, or null. At level 9 the host keeps its
// word in the legacy copy, which the static record's forSystemUse points to.
REALproc REALGetEventInstance(REALobject object, REALevent *event)
{
    BIND_HOST_ENTRY(REALproc (*)(REALobject, uint32_t), "GetEventInstance");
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
