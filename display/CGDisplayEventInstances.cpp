// The live instances of CGDisplayReconfigurationEventQZX, which the reconfiguration callback
// consults before it touches one. The system may hold the pair of an instance that is gone
// (its removal failed) and hand the freed address to the callback; an address that is not
// live here is never used. An entry counts the deliveries under way, so that after a failed
// removal the destructor can wait for them, as the system's removal does when it succeeds;
// the last of them, or the destructor, frees the entry. The list is guarded by a spin lock of
// the compiler's atomic operations, held for a few steps that call nothing and never while a
// handler runs: the 10.4 C library headers the bundle builds with list no thread functions.
#include "DisplayServices.h"

struct EventInstanceEntry {
    REALobject instance;
    bool released;  // the destructor is done with the entry, which the last delivery frees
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
    bool unused = --entry->deliveries == 0 && entry->released;
    UnlockEntries();
    if (unused)
        FreeMemoryNow(entry);
}

EventInstanceEntry *WithdrawEventInstance(REALobject instance)
{
    LockEntries();
    EventInstanceEntry **link = &gEntries;
    while (*link != nullptr && (*link)->instance != instance)
        link = &(*link)->next;
    EventInstanceEntry *entry = *link;
    if (entry != nullptr)
        *link = entry->next;
    UnlockEntries();
    return entry;
}

// Whether a delivery still holds `entry`; the lock is taken for the one read, so that the
// deliveries can end meanwhile.
static bool Delivering(EventInstanceEntry *entry)
{
    LockEntries();
    bool delivering = entry->deliveries > 0;
    UnlockEntries();
    return delivering;
}

void ReleaseEventInstance(EventInstanceEntry *entry, bool awaitDeliveries)
{
    if (entry == nullptr)
        return;
    while (awaitDeliveries && Delivering(entry)) {
    }
    LockEntries();
    entry->released = true;
    bool unused = entry->deliveries == 0;
    UnlockEntries();
    if (unused)
        FreeMemoryNow(entry);
}
