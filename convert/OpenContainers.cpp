// The open containers of the present conversion: a stack for the order, and beside it a set
// of the same pointers for the test "open already", so neither test walks the stack.
//
// The set is a table of open addressing with linear probing, four times the depth limit, so
// it is never more than a quarter full; a removal shifts the entries after it back into place
// rather than leaving a marker, so the table never fills with removed slots however many
// containers a conversion opens and closes.
#include "OpenContainers.h"

#include <stdint.h>

#include "ConversionLimits.h"

enum { kSetBits = 10, kSetSlots = 1 << kSetBits };
static_assert(kSetSlots >= 4 * kConversionDepthLimit, "the set is never more than a quarter full");

static const void *gOpenStack[kConversionDepthLimit];
static int gOpenCount;
static const void *gOpenSet[kSetSlots]; // null: a free slot

// The slot where the search for `container` starts: the address times the golden ratio's
// fraction of 2^32, whose top bits spread even neighbouring addresses over the table.
static uint32_t HomeSlot(const void *container)
{
    uint32_t product = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(container)) * 2654435769u;
    return product >> (32 - kSetBits);
}

// The slot holding `container`, or the free slot where it would go.
static uint32_t SlotOf(const void *container)
{
    uint32_t slot = HomeSlot(container);
    while (gOpenSet[slot] != nullptr && gOpenSet[slot] != container)
        slot = (slot + 1) & (kSetSlots - 1);
    return slot;
}

// Empties `slot`, moving back each later entry of the run whose search would pass it. The
// containers leave in the reverse order of entering, so no entry moves today: each one left
// was placed before the leaving one, while this slot was free. The shift keeps the set sound
// for any order.
static void RemoveSlot(uint32_t slot)
{
    uint32_t hole = slot;
    gOpenSet[hole] = nullptr;
    for (uint32_t next = (hole + 1) & (kSetSlots - 1); gOpenSet[next] != nullptr;
         next = (next + 1) & (kSetSlots - 1)) {
        uint32_t home = HomeSlot(gOpenSet[next]);
        // The entry stays when its home lies cyclically after the hole, up to its own slot.
        bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (stays)
            continue;
        gOpenSet[hole] = gOpenSet[next];
        gOpenSet[next] = nullptr;
        hole = next;
    }
}

// Opens `container` unless the stack is full or the container is open already.
bool EnterOpenContainer(const void *container)
{
    if (gOpenCount >= kConversionDepthLimit)
        return false;
    uint32_t slot = SlotOf(container);
    if (gOpenSet[slot] != nullptr)
        return false;
    gOpenSet[slot] = container;
    gOpenStack[gOpenCount++] = container;
    return true;
}

// Closes the innermost open container.
void LeaveOpenContainer(void)
{
    if (gOpenCount <= 0)
        return;
    const void *container = gOpenStack[--gOpenCount];
    RemoveSlot(SlotOf(container));
}
