// The live instances of CGDisplayReconfigurationEventQZX, which the reconfiguration callback
// consults before it touches one. The system may hold the pair of an instance that is gone
// (its removal failed) and hand the freed address to the callback; an address that is not
// live here is never used. An entry counts the deliveries that hold it, so that the last of
// them, or the destructor, frees it. The list is guarded by a spin lock of the compiler's
// atomic operations: its critical sections are a few steps long and call nothing, and the
// bundle links no thread library.
#include "DisplayServices.h"

struct EventInstanceEntry {
    REALobject instance;
    bool live;      // false from the start of the instance's destructor on
    int deliveries; // the deliveries under way that hold the entry
    EventInstanceEntry *next;
};

// The entries of the live instances; gEntriesBusy guards the list and every entry's fields.
static bool gEntriesBusy = false;
static EventInstanceEntry *gEntries = nullptr;

static void LockEntries(void)
{
    while (__atomic_test_and_set(&gEntriesBusy, __ATOMIC_ACQUIRE)) {
    }
}

static void UnlockEntries(void)
{
    __atomic_clear(&gEntriesBusy, __ATOMIC_RELEASE);
}

bool AddEventInstance(REALobject instance)
{
    EventInstanceEntry *entry =
        static_cast<EventInstanceEntry *>(AllocateClearMemory(sizeof(EventInstanceEntry)));
    if (entry == nullptr)
        return false;
    entry->instance = instance;
    entry->live = true;
    LockEntries();
    entry->next = gEntries;
    gEntries = entry;
    UnlockEntries();
    return true;
}

EventInstanceEntry *BeginEventDelivery(REALobject instance)
{
    LockEntries();
    EventInstanceEntry *entry = gEntries;
    while (entry != nullptr && entry->instance != instance)
        entry = entry->next;
    if (entry != nullptr)
        entry->deliveries++;
    UnlockEntries();
    return entry;
}

void EndEventDelivery(EventInstanceEntry *entry)
{
    LockEntries();
    bool unused = --entry->deliveries == 0 && !entry->live;
    UnlockEntries();
    if (unused)
        FreeMemoryNow(entry);
}

void WithdrawEventInstance(REALobject instance)
{
    LockEntries();
    EventInstanceEntry **link = &gEntries;
    while (*link != nullptr && (*link)->instance != instance)
        link = &(*link)->next;
    EventInstanceEntry *entry = *link;
    bool unused = false;
    if (entry != nullptr) {
        *link = entry->next;
        entry->live = false;
        unused = entry->deliveries == 0;
    }
    UnlockEntries();
    if (unused)
        FreeMemoryNow(entry);
}
