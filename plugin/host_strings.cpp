// Host runtime operations on strings and the makers of new Variants.
#include "host_interface.h"

#include "host_binding.h"

// A new host string holding `length` bytes copied from `bytes` (one reference), or nil.
REALstring REALBuildString(const char *bytes, int32_t length)
{
    BIND_HOST_ENTRY(REALstring (*)(const char *, int32_t), "REALBuildString");
    if (fn == nullptr || length < 0 || (bytes == nullptr && length > 0))
        return nullptr;
    return fn(bytes, length);
}

// Adds one reference to `string`.
void REALLockString(REALstring string)
{
    BIND_HOST_ENTRY(void (*)(REALstring), "REALLockString");
    if (fn && string)
        fn(string);
}

// Gives up one reference to `string`.
void REALUnlockString(REALstring string)
{
    BIND_HOST_ENTRY(void (*)(REALstring), "REALUnlockString");
    if (fn && string)
        fn(string);
}

// The CFStringEncoding tag of `string` (0xFFFF: bytes without encoding); 0 without the entry.
uint32_t REALGetStringEncoding(REALstring string)
{
    BIND_HOST_ENTRY(uint32_t (*)(REALstring), "REALGetStringEncoding");
    return fn ? fn(string) : 0;
}

// Tags `string` with `encoding`, leaving its bytes as they are.
void REALSetStringEncoding(REALstring string, uint32_t encoding)
{
    BIND_HOST_ENTRY(void (*)(REALstring, uint32_t), "REALSetStringEncoding");
    if (fn && string)
        fn(string, encoding);
}

// A new host string with the text of `string` in `encoding` (one reference), or nil.
REALstring REALConvertString(REALstring string, uint32_t encoding)
{
    BIND_HOST_ENTRY(REALstring (*)(REALstring, uint32_t), "REALConvertString");
    if (fn == nullptr || string == nullptr)
        return nullptr;
    return fn(string, encoding);
}

// Both CFString operations reach the same host entry.
static HostEntry gStringCFStringEntry = {"REALGetStringCFString", nullptr, false};

// A CFString for `string` that the caller releases, or null.
CFStringRef REALGetStringCFString(REALstring string, bool stripAmpersands)
{
    typedef CFStringRef (*Fn)(REALstring, bool);
    Fn fn = reinterpret_cast<Fn>(BindHostEntry(&gStringCFStringEntry));
    if (fn == nullptr || string == nullptr)
        return nullptr;
    return fn(string, stripAmpersands);
}

// A CFString for `string` that the caller releases, or null.
CFStringRef REALCopyStringCFString(REALstring string)
{
    return REALGetStringCFString(string, false);
}

// Points `outData` at the bytes of `string` in `encoding` (0xFFFF: unconverted); give the
// record back with REALDisposeStringData.
bool REALGetStringData(REALstring string, uint32_t encoding, REALstringData *outData)
{
    BIND_HOST_ENTRY(bool (*)(REALstring, uint32_t, REALstringData *), "PluginGetStringData");
    if (fn == nullptr || string == nullptr || outData == nullptr)
        return false;
    return fn(string, encoding, outData);
}

// Gives back a record filled by REALGetStringData.
void REALDisposeStringData(REALstringData *data)
{
    BIND_HOST_ENTRY(void (*)(REALstringData *), "PluginDisposeStringData");
    if (fn && data)
        fn(data);
}

// A new String Variant (one reference), or nil.
REALobject REALNewVariantString(REALstring value)
{
    BIND_HOST_ENTRY(REALobject (*)(REALstring), "StringToVariant");
    return fn ? fn(value) : nullptr;
}

// A new Integer Variant (one reference), or nil.
REALobject REALNewVariantInteger(int32_t value)
{
    BIND_HOST_ENTRY(REALobject (*)(int32_t), "Int32ToVariant");
    return fn ? fn(value) : nullptr;
}

// A new Int64 Variant (one reference), or nil.
REALobject REALNewVariantInt64(int64_t value)
{
    BIND_HOST_ENTRY(REALobject (*)(int64_t), "Int64ToVariant");
    return fn ? fn(value) : nullptr;
}

// A new Double Variant (one reference), or nil.
REALobject REALNewVariantDouble(double value)
{
    BIND_HOST_ENTRY(REALobject (*)(double), "DoubleToVariant");
    return fn ? fn(value) : nullptr;
}

// A new Boolean Variant (one reference), or nil.
REALobject REALNewVariantBoolean(bool value)
{
    BIND_HOST_ENTRY(REALobject (*)(bool), "BooleanToVariant");
    return fn ? fn(value) : nullptr;
}
