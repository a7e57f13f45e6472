// Conversions of text between host strings and CFStrings, and of CFData and CFURL text into
// host strings. Host strings made here are UTF-8 (from CFStrings) or untagged bytes (from
// CFData); CFStrings come from the host where it offers them, else from the string's bytes.
#include "TextBridge.h"

#include <string.h>

#include "host_interface.h"
#include "object_helpers.h"
#include "plugin_state.h"

// From this host version on, the host is asked for a CFString of its own first.
static const double kCopyCFStringVersion = 2012.0;
// CFStrings shorter than this many UTF-16 units are converted in a stack buffer.
static const CFIndex kHeapUnits = 100;
// UTF-8 never needs more than this many bytes for one UTF-16 unit.
static const int64_t kBytesPerUnit = 6;
// The stack buffer's capacity, the terminator included: enough for any string that uses it.
static const CFIndex kStackCapacity = kHeapUnits * kBytesPerUnit;

// A CFString that the host makes for `s` (the caller releases it), or null.
static CFStringRef CopyHostCFString(REALstring s)
{
    if (rbversion_rbversion >= kCopyCFStringVersion) {
        CFStringRef cf = REALCopyStringCFString(s);
        if (cf != nullptr)
            return cf;
    }
    return REALGetStringCFString(s, false);
}

// A new CFString decoded from every byte of `s` in its own encoding (untagged bytes as Mac
// OS Roman), or null. The system reads the bytes whatever their address and decodes zero
// bytes as text like any other, so wide encodings and text with U+0000 come through whole.
static CFStringRef CreateCFStringFromBytes(REALstring s)
{
    uint32_t encoding = REALGetStringEncoding(s);
    if (encoding == kRBStringEncodingNone)
        encoding = kCFStringEncodingMacRoman;
    rbData view(s);
    if (view.Length() == 0)
        return nullptr;
    return CFStringCreateWithBytes(kCFAllocatorDefault, view.Bytes(),
                                   static_cast<CFIndex>(view.Length()), encoding, false);
}

// A new CFString with the text of `s`, or null.
CFStringRef RBString2CFString(REALstring s)
{
    if (s == nullptr)
        return nullptr;
    CFStringRef cf = CopyHostCFString(s);
    if (cf != nullptr)
        return cf;
    return CreateCFStringFromBytes(s);
}

// The length of the text in `buffer` up to its first zero byte, at most `capacity`. It comes
// from memchr: strnlen is missing from the Mac's C library before 10.7.
static size_t TextLength(const char *buffer, size_t capacity)
{
    const void *end = memchr(buffer, 0, capacity);
    return end != nullptr ? static_cast<size_t>(static_cast<const char *>(end) - buffer) : capacity;
}

// A new UTF-8 host string of the text in `buffer` up to its first zero byte, or nil.
static REALstring BuildUTF8String(const char *buffer, size_t capacity)
{
    return REALBuildUnicodeString(buffer, static_cast<int64_t>(TextLength(buffer, capacity)),
                                  kCFStringEncodingUTF8);
}

// The same for the text that CFStringGetCString has just written into the stack buffer, with
// its zero byte inside the buffer: fewer than kStackCapacity bytes, far below the host's limit
// on a string's length, so the host is asked straight away, as REALBuildUnicodeString would
// ask it.
static REALstring BuildShortUTF8String(const char *buffer)
{
    size_t length = strlen(buffer);
    if (length == 0)
        return nullptr;
    REALstring string = REALBuildString(buffer, static_cast<int32_t>(length));
    if (string != nullptr)
        REALSetStringEncoding(string, kCFStringEncodingUTF8);
    return string;
}

// A new UTF-8 host string of `cf` through a zero-filled buffer of `size` bytes on the heap;
// nil when the size cannot be allocated (more than 32 bits hold) or the conversion fails.
static REALstring CFString2RBStringOnHeap(CFStringRef cf, int64_t size)
{
    char *buffer = static_cast<char *>(AllocateClearMemory(size));
    if (buffer == nullptr)
        return nullptr;
    REALstring result = nullptr;
    if (CFStringGetCString(cf, buffer, static_cast<CFIndex>(size), kCFStringEncodingUTF8))
        result = BuildUTF8String(buffer, static_cast<size_t>(size));
    FreeMemoryNow(buffer);
    return result;
}

// A new UTF-8 host string with the text of `cf`, or nil.
REALstring CFString2RBString(CFStringRef cf)
{
    if (cf == nullptr)
        return nullptr;
    CFIndex units = CFStringGetLength(cf);
    if (units <= 0)
        return nullptr;
    if (units >= kHeapUnits)
        return CFString2RBStringOnHeap(cf, static_cast<int64_t>(units) * kBytesPerUnit);
    // Not cleared: on success CFStringGetCString ends the text with a zero byte inside the
    // buffer, and on failure nothing is read from it.
    char buffer[kStackCapacity];
    if (!CFStringGetCString(cf, buffer, kStackCapacity, kCFStringEncodingUTF8))
        return nullptr;
    return BuildShortUTF8String(buffer);
}

// A new untagged host string holding every byte of `d`, or nil.
REALstring CFData2RBString(CFDataRef d)
{
    if (d == nullptr)
        return nullptr;
    const char *bytes = reinterpret_cast<const char *>(CFDataGetBytePtr(d));
    return REALBuildUnicodeString(bytes, static_cast<int64_t>(CFDataGetLength(d)),
                                  kRBStringEncodingNone);
}

// A new host string with the text of the absolute form of `u`, base resolved, or nil.
REALstring CFURL2RBString(CFURLRef u)
{
    if (u == nullptr)
        return nullptr;
    CFURLRef absolute = CFURLCopyAbsoluteURL(u);
    if (absolute == nullptr)
        return nullptr;
    REALstring text = CFString2RBString(CFURLGetString(absolute));
    CFRelease(absolute);
    return text;
}
