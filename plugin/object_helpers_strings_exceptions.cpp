// Host strings from bytes and host exceptions with a message.
#include "object_helpers.h"

#include <string.h>

#include "host_interface.h"

enum { kMaxStringBytes = 0x7FFFFFFE };
static const uint32_t kASCIIEncoding = 0x0600;

// A new host string of `length` bytes from `bytes` tagged with `encoding`, or nil. The bytes
// are not converted: the tag says how the host reads them.
REALstring REALBuildUnicodeString(const char *bytes, int64_t length, uint32_t encoding)
{
    if (bytes == nullptr || length < 1 || length > kMaxStringBytes)
        return nullptr;
    REALstring string = REALBuildString(bytes, static_cast<int32_t>(length));
    if (string == nullptr)
        return nullptr;
    REALSetStringEncoding(string, encoding);
    return string;
}

// Raises an exception of `className`, or a RuntimeException when that class cannot be made,
// with `message` (nil for null or empty). The host delivers it when the plug-in returns.
void RaiseException(const char *className, const char *message)
{
    REALstring text = nullptr;
    if (message)
        text =
            REALBuildUnicodeString(message, static_cast<int64_t>(strlen(message)), kASCIIEncoding);
    REALobject exception = REALnewInstance(className);
    if (exception == nullptr)
        exception = REALnewInstance("RuntimeException");
    if (exception) {
        REALSetPropValueString(exception, "Message", text);
        REALRaiseException(exception);
        REALUnlockObject(exception);
    }
    if (text)
        REALUnlockString(text);
}
