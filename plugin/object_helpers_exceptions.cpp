// Host exceptions with a message.
#include "object_helpers.h"

#include <string.h>

#include "host_interface.h"

static const uint32_t kASCIIEncoding = 0x0600;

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
