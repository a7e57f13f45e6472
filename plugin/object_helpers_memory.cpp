// Scratch memory for the conversion library.
#include "object_helpers.h"

#include <stdlib.h>
#include <string.h>

static const int64_t kMaxAllocation = 0x7FFFFFFF;

// Zero-filled memory of `size` bytes, or null.
void *AllocateClearMemory(int64_t size)
{
    if (size < 1 || size > kMaxAllocation)
        return nullptr;
    return calloc(1, static_cast<size_t>(size));
}

// Frees memory from AllocateClearMemory.
void FreeMemoryNow(void *memory)
{
    free(memory);
}

// Sets `length` bytes at `memory` to zero.
void ClearMemory(void *memory, size_t length)
{
    if (memory && length)
        memset(memory, 0, length);
}
