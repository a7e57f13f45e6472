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

// Text that must be copied before the system can read it is copied on the stack up to this
// many bytes.
static const uint32_t kStackCopyBytes = 256;

// Whether `encoding` is one whose text holds zero bytes inside, so that its every byte
// counts (UTF-16 in the machine's order aside, which goes as units).
static bool IsWideEncoding(CFStringEncoding encoding)
{
    return encoding == kCFStringEncodingUTF16BE || encoding == kCFStringEncodingUTF16LE ||
           encoding == kCFStringEncodingUTF32 || encoding == kCFStringEncodingUTF32BE ||
           encoding == kCFStringEncodingUTF32LE;
}

// The encoding the system decodes the wide encodings in: UTF-32 in the machine's order is
// named by that order, as the others name theirs, so that no byte-order mark is read from
// the text and every unit is kept.
static CFStringEncoding ExplicitOrder(CFStringEncoding encoding)
{
    if (encoding != kCFStringEncodingUTF32)
        return encoding;
    const uint16_t probe = 1;
    bool little = *reinterpret_cast<const unsigned char *>(&probe) == 1;
    return little ? kCFStringEncodingUTF32LE : kCFStringEncodingUTF32BE;
}

// Whether the system can read `length` bytes at `bytes` where they are: UTF-16 units need an
// address aligned for UniChar, the C-string encodings a zero byte inside the view (a view
// need not end with one).
static bool ReadableInPlace(const unsigned char *bytes, uint32_t length, CFStringEncoding encoding)
{
    if (encoding == kCFStringEncodingUnicode)
        return reinterpret_cast<uintptr_t>(bytes) % alignof(UniChar) == 0;
    return IsWideEncoding(encoding) || memchr(bytes, 0, length) != nullptr;
}

// A new CFString of text the system can read where it is, or null: UTF-16 as byte length / 2
// units (an odd last byte is lost), the wide encodings from every byte, any other encoding
// as a C string, up to its first zero byte. Every unit is kept: no byte-order mark is read.
static CFStringRef CreateFromReadableBytes(const unsigned char *bytes, uint32_t length,
                                           CFStringEncoding encoding)
{
    if (encoding == kCFStringEncodingUnicode)
        return CFStringCreateWithCharacters(kCFAllocatorDefault,
                                            reinterpret_cast<const UniChar *>(bytes), length / 2);
    if (IsWideEncoding(encoding))
        return CFStringCreateWithBytes(kCFAllocatorDefault, bytes, static_cast<CFIndex>(length),
                                       ExplicitOrder(encoding), false);
    return CFStringCreateWithCString(kCFAllocatorDefault, reinterpret_cast<const char *>(bytes),
                                     encoding);
}

// The same for any text: what the system cannot read where it is goes through a copy that is
// aligned and ends with a zero byte, on the stack when it is short. Null when the copy has no
// room.
static CFStringRef CreateFromBytes(const unsigned char *bytes, uint32_t length,
                                   CFStringEncoding encoding)
{
    if (ReadableInPlace(bytes, length, encoding))
        return CreateFromReadableBytes(bytes, length, encoding);
    alignas(UniChar) unsigned char stackCopy[kStackCopyBytes + 1];
    unsigned char *copy = stackCopy;
    if (length > kStackCopyBytes)
        copy = static_cast<unsigned char *>(AllocateClearMemory(static_cast<int64_t>(length) + 1));
    if (copy == nullptr)
        return nullptr;
    memcpy(copy, bytes, length);
    copy[length] = 0;
    CFStringRef cf = CreateFromReadableBytes(copy, length, encoding);
    if (copy != stackCopy)
        FreeMemoryNow(copy);
    return cf;
}

// A new CFString decoded from the bytes of `s` in its own encoding (untagged bytes as Mac OS
// Roman), or null.
static CFStringRef CreateCFStringFromView(REALstring s)
{
    uint32_t encoding = REALGetStringEncoding(s);
    if (encoding == kRBStringEncodingNone)
        encoding = kCFStringEncodingMacRoman;
    rbData view(s);
    if (view.Length() == 0)
        return nullptr;
    return CreateFromBytes(view.Bytes(), view.Length(), encoding);
}

// A new CFString with the text of `s`, or null.
CFStringRef RBString2CFString(REALstring s)
{
    if (s == nullptr)
        return nullptr;
    CFStringRef cf = CopyHostCFString(s);
    if (cf != nullptr)
        return cf;
    return CreateCFStringFromView(s);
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
