// Host strings from bytes.
#include "object_helpers.h"

#include "host_interface.h"

enum { kMaxStringBytes = 0x7FFFFFFE };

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
