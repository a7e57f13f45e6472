// rbData: a borrowed view of the bytes of a host string or of a stretch of a memory block,
// for the length of one call. The view holds what it reads (a string or block reference, or
// the host's copy of a string's bytes) and gives it back when destroyed.
#include "TextBridge.h"

#include "host_interface.h"
#include "plugin_state.h"

// From this host version on, the host copies a string's bytes out for the view.
static const double kStringDataVersion = 2013.0;

// True when `length` bytes from `offset` lie inside a block of `size` bytes.
static bool StretchInBlock(int32_t offset, int32_t length, int32_t size)
{
    return offset >= 0 && length >= 0 &&
           static_cast<int64_t>(offset) + static_cast<int64_t>(length) <=
               static_cast<int64_t>(size);
}

// A view of a host string's bytes in its own encoding: through the host's string data on
// newer hosts, else straight from the string record, which the view then holds.
rbData::rbData(REALstring s)
    : heldString(nullptr), heldBlock(nullptr), record(), recordHeld(false), viewBytes(nullptr),
      viewLength(0)
{
    if (s == nullptr)
        return;
    if (rbversion_rbversion >= kStringDataVersion) {
        if (!REALGetStringData(s, kRBStringEncodingNone, &record))
            return;
        recordHeld = true;
        SetView(record.data, static_cast<int64_t>(record.length));
        return;
    }
    REALLockString(s);
    heldString = s;
    // The record's second word points one byte before the text, its fourth is the length.
    if (s->privateData != nullptr)
        SetView(s->privateData + 1, s->length);
}

// A view of `length` bytes of a memory block from `offset` (0: the whole block). The block
// is held until the view goes, even when the view is empty.
rbData::rbData(REALobject memoryBlock, int32_t offset, int32_t length)
    : heldString(nullptr), heldBlock(nullptr), record(), recordHeld(false), viewBytes(nullptr),
      viewLength(0)
{
    if (memoryBlock == nullptr)
        return;
    REALLockObject(memoryBlock);
    heldBlock = memoryBlock;
    REALmemoryBlock block = reinterpret_cast<REALmemoryBlock>(memoryBlock);
    int32_t size = REALMemoryBlockGetSize(block);
    if (length == 0)
        length = size;
    const unsigned char *bytes = static_cast<const unsigned char *>(REALMemoryBlockGetPtr(block));
    if (bytes == nullptr || !StretchInBlock(offset, length, size))
        return;
    SetView(bytes + offset, length);
}

// Gives back the held string, block or string data.
rbData::~rbData()
{
    if (heldString != nullptr)
        REALUnlockString(heldString);
    if (heldBlock != nullptr)
        REALUnlockObject(heldBlock);
    if (recordHeld)
        REALDisposeStringData(&record);
    heldString = nullptr;
    heldBlock = nullptr;
    recordHeld = false;
    viewBytes = nullptr;
    viewLength = 0;
}

// Points the view at `count` bytes; no bytes, or more than 32 bits count, leave it empty.
void rbData::SetView(const void *bytes, int64_t count)
{
    if (bytes == nullptr || count <= 0 || count > static_cast<int64_t>(UINT32_MAX))
        return;
    viewBytes = static_cast<const unsigned char *>(bytes);
    viewLength = static_cast<uint32_t>(count);
}

// The first byte of the view, or null when it is empty.
const unsigned char *rbData::Bytes() const
{
    return viewBytes;
}

// The byte length of the view, 0 when it is empty.
uint32_t rbData::Length() const
{
    return viewLength;
}
