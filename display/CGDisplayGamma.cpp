// The gamma transfer of one display, as a formula or as sampled tables. A formula travels in a
// CGDisplayTransferFormulaQZX object whose doubles are narrowed to the system's 32-bit floats
// on the way in and widened on the way out. A table travels in three host memory blocks, one
// a channel, whose data the system reads or writes in place: before the call each block must
// hold as many entries as the count or capacity names, so that the system never runs past it.
#include "DisplayServices.h"

// Entry sizes of the system's tables: 32-bit floats, or bytes for the byte table.
enum { kFloatEntrySize = 4, kByteEntrySize = 1 };

// The exception message for a channel whose block is nil or has no data.
static const char *const kNilTableMessages[3] = {
    "redTable memoryblock is nil",
    "greenTable memoryblock is nil",
    "blueTable memoryblock is nil",
};

// False, after raising NilObjectException for the first nil block (red, green, blue).
static bool TablesPresent(const REALmemoryBlock blocks[3])
{
    for (int channel = 0; channel < 3; channel++) {
        if (blocks[channel] == nullptr) {
            RaiseException("NilObjectException", kNilTableMessages[channel]);
            return false;
        }
    }
    return true;
}

// Fills `data` with the three blocks' data pointers; false, after raising
// NilObjectException for the first null pointer (red, green, blue).
static bool TablePointers(const REALmemoryBlock blocks[3], void *data[3])
{
    for (int channel = 0; channel < 3; channel++)
        data[channel] = REALMemoryBlockGetPtr(blocks[channel]);
    for (int channel = 0; channel < 3; channel++) {
        if (data[channel] == nullptr) {
            RaiseException("NilObjectException", kNilTableMessages[channel]);
            return false;
        }
    }
    return true;
}

// True when `entries` is not negative and each block holds that many entries of
// `entrySize` bytes (the product is taken in 64 bits, so it cannot wrap).
static bool TablesHold(const REALmemoryBlock blocks[3], int32_t entries, int32_t entrySize)
{
    if (entries < 0)
        return false;
    int64_t needed = static_cast<int64_t>(entries) * entrySize;
    for (int channel = 0; channel < 3; channel++) {
        if (static_cast<int64_t>(REALMemoryBlockGetSize(blocks[channel])) < needed)
            return false;
    }
    return true;
}

// The checks both table setters make. True with the three data pointers in `data`; else
// false with the member's result in `result`: 0 after an exception, kCGErrorRangeCheck for
// a negative count or a block shorter than `count` entries of `entrySize` bytes.
static bool CheckTablesToSet(const REALmemoryBlock blocks[3], int32_t count, int32_t entrySize,
                             void *data[3], int32_t *result)
{
    *result = 0;
    if (!TablesPresent(blocks) || !TablePointers(blocks, data))
        return false;
    if (!TablesHold(blocks, count, entrySize)) {
        *result = kCGErrorRangeCheck;
        return false;
    }
    return true;
}

// Sets the display's formula from the object's nine values, each narrowed to a float; -1
// for a nil formula, with no system call.
int32_t rbCGSetDisplayTransferByFormula(REALobject self, REALobject formula)
{
    CGDirectDisplayID display = GetCGDirectDisplayID(self);
    if (formula == nullptr)
        return -1;
    const CGDisplayTransferFormulaData *f = GetCGDisplayTransferFormulaData(formula);
    return CGSetDisplayTransferByFormula(
        display, static_cast<CGGammaValue>(f->redMin), static_cast<CGGammaValue>(f->redMax),
        static_cast<CGGammaValue>(f->redGamma), static_cast<CGGammaValue>(f->greenMin),
        static_cast<CGGammaValue>(f->greenMax), static_cast<CGGammaValue>(f->greenGamma),
        static_cast<CGGammaValue>(f->blueMin), static_cast<CGGammaValue>(f->blueMax),
        static_cast<CGGammaValue>(f->blueGamma));
}

// Reads the display's formula into a new object that replaces the one in `formula` (whose
// reference is given up; the old object is never written to). The new object is made
// whatever the system answered, and its reference passes to the variable; the variable stays
// nil only when the host cannot make it.
int32_t rbCGGetDisplayTransferByFormula(REALobject self, REALobject *formula)
{
    CGDirectDisplayID display = GetCGDirectDisplayID(self);
    if (*formula != nullptr) {
        REALUnlockObject(*formula);
        *formula = nullptr;
    }
    CGGammaValue v[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    CGError err = CGGetDisplayTransferByFormula(display, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                                                &v[6], &v[7], &v[8]);
    REALobject made = REALnewInstance("CGDisplayTransferFormulaQZX");
    if (made == nullptr)
        return err;
    CGDisplayTransferFormulaData *f = GetCGDisplayTransferFormulaData(made);
    f->redMin = v[0];
    f->redMax = v[1];
    f->redGamma = v[2];
    f->greenMin = v[3];
    f->greenMax = v[4];
    f->greenGamma = v[5];
    f->blueMin = v[6];
    f->blueMax = v[7];
    f->blueGamma = v[8];
    *formula = made;
    return err;
}

// Sets the display's tables from `count` floats in each block; 0 after an exception.
int32_t rbCGSetDisplayTransferByTable(REALobject self, int32_t count, REALmemoryBlock red,
                                      REALmemoryBlock green, REALmemoryBlock blue)
{
    CGDirectDisplayID display = GetCGDirectDisplayID(self);
    const REALmemoryBlock blocks[3] = {red, green, blue};
    void *data[3];
    int32_t result;
    if (!CheckTablesToSet(blocks, count, kFloatEntrySize, data, &result))
        return result;
    return CGSetDisplayTransferByTable(
        display, static_cast<uint32_t>(count), static_cast<const CGGammaValue *>(data[0]),
        static_cast<const CGGammaValue *>(data[1]), static_cast<const CGGammaValue *>(data[2]));
}

// Sets the display's tables from `count` bytes in each block; 0 after an exception.
int32_t rbCGSetDisplayTransferByByteTable(REALobject self, int32_t count, REALmemoryBlock red,
                                          REALmemoryBlock green, REALmemoryBlock blue)
{
    CGDirectDisplayID display = GetCGDirectDisplayID(self);
    const REALmemoryBlock blocks[3] = {red, green, blue};
    void *data[3];
    int32_t result;
    if (!CheckTablesToSet(blocks, count, kByteEntrySize, data, &result))
        return result;
    return CGSetDisplayTransferByByteTable(
        display, static_cast<uint32_t>(count), static_cast<const CGByteValue *>(data[0]),
        static_cast<const CGByteValue *>(data[1]), static_cast<const CGByteValue *>(data[2]));
}

// Reads up to `capacity` floats a channel into the blocks and the number read into
// `samplecount`: left alone for a nil block, 0 after a null pointer, a negative capacity or a
// short block (kCGErrorRangeCheck, no system call), else the system's count.
int32_t rbCGGetDisplayTransferByTable(REALobject self, int32_t capacity, REALmemoryBlock red,
                                      REALmemoryBlock green, REALmemoryBlock blue,
                                      int32_t *samplecount)
{
    CGDirectDisplayID display = GetCGDirectDisplayID(self);
    const REALmemoryBlock blocks[3] = {red, green, blue};
    if (!TablesPresent(blocks))
        return 0;
    *samplecount = 0;
    void *data[3];
    if (!TablePointers(blocks, data))
        return 0;
    if (!TablesHold(blocks, capacity, kFloatEntrySize))
        return kCGErrorRangeCheck;
    uint32_t written = 0;
    CGError err = CGGetDisplayTransferByTable(
        display, static_cast<uint32_t>(capacity), static_cast<CGGammaValue *>(data[0]),
        static_cast<CGGammaValue *>(data[1]), static_cast<CGGammaValue *>(data[2]), &written);
    *samplecount = static_cast<int32_t>(written);
    return err;
}
