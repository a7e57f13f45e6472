// The live instances of CGDisplayReconfigurationEventQZX, which the reconfiguration callback
// consults before it touches one. The system may hold the pair of an instance that is gone
// (its removal failed) and hand the freed address to the callback; an address that is not
// live here is never used. Each delivery is recorded in its instance's entry for as long as
// it runs, so that after a failed removal the destructor can wait for the deliveries on
// other threads, as the system's removal does when it succeeds; one on the destructor's own
// thread (the handler dropped the last reference) is not waited for. Deliveries never wait
// for each other.
#include "DisplayServices.h"

struct EventInstanceEntry {
    REALobject instance;
    bool live;                 // false from the start of the instance's destructor on
    bool destructorHolds;      // the destructor still uses the entry
    EventDelivery *deliveries; // the deliveries under way
    EventInstanceEntry *next;
};

// The lock guards the list of live entries and every entry's fields; the condition is
// signalled whenever a delivery ends.
static pthread_mutex_t gEntriesLock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t gDeliveryEnded = PTHREAD_COND_INITIALIZER;
static EventInstanceEntry *gEntries = nullptr;

// The live entry of `instance`, or null; needs gEntriesLock.
static EventInstanceEntry *FindLiveEntry(REALobject instance)
{
    for (EventInstanceEntry *e = gEntries; e != nullptr; e = e->next)
        if (e->instance == instance)
            return e;
    return nullptr;
}

// Whether a delivery of `entry` runs on a thread other than this one; needs gEntriesLock.
static bool DeliveredElsewhere(const EventInstanceEntry *entry)
{
    for (const EventDelivery *d = entry->deliveries; d != nullptr; d = d->next)
        if (!pthread_equal(d->thread, pthread_self()))
            return true;
    return false;
}

// Whether a withdrawn entry is no longer used by anyone; needs gEntriesLock.
static bool Unused(const EventInstanceEntry *entry)
{
    return !entry->live && !entry->destructorHolds && entry->deliveries == nullptr;
}

bool AddEventInstance(REALobject instance)
{
    EventInstanceEntry *entry =
        static_cast<EventInstanceEntry *>(AllocateClearMemory(sizeof(EventInstanceEntry)));
    if (entry == nullptr)
        return false;
    entry->instance = instance;
    entry->live = true;
    pthread_mutex_lock(&gEntriesLock);
    entry->next = gEntries;
    gEntries = entry;
    pthread_mutex_unlock(&gEntriesLock);
    return true;
}

EventInstanceEntry *BeginEventDelivery(REALobject instance, EventDelivery *delivery)
{
    pthread_mutex_lock(&gEntriesLock);
    EventInstanceEntry *entry = FindLiveEntry(instance);
    if (entry != nullptr) {
        delivery->thread = pthread_self();
        delivery->next = entry->deliveries;
        entry->deliveries = delivery;
    }
    pthread_mutex_unlock(&gEntriesLock);
    return entry;
}

void EndEventDelivery(EventInstanceEntry *entry, EventDelivery *delivery)
{
    pthread_mutex_lock(&gEntriesLock);
    EventDelivery **link = &entry->deliveries;
    while (*link != delivery)
        link = &(*link)->next;
    *link = delivery->next;
    bool unused = Unused(entry);
    pthread_cond_broadcast(&gDeliveryEnded);
    pthread_mutex_unlock(&gEntriesLock);
    if (unused)
        FreeMemoryNow(entry);
}

EventInstanceEntry *WithdrawEventInstance(REALobject instance)
{
    pthread_mutex_lock(&gEntriesLock);
    EventInstanceEntry **link = &gEntries;
    while (*link != nullptr && (*link)->instance != instance)
        link = &(*link)->next;
    EventInstanceEntry *entry = *link;
    if (entry != nullptr) {
        *link = entry->next;
        entry->live = false;
        entry->destructorHolds = true;
    }
    pthread_mutex_unlock(&gEntriesLock);
    return entry;
}

void ReleaseEventInstance(EventInstanceEntry *entry, bool awaitDeliveries)
{
    if (entry == nullptr)
        return;
    pthread_mutex_lock(&gEntriesLock);
    while (awaitDeliveries && DeliveredElsewhere(entry))
        pthread_cond_wait(&gDeliveryEnded, &gEntriesLock);
    entry->destructorHolds = false;
    bool unused = Unused(entry);
    pthread_mutex_unlock(&gEntriesLock);
    if (unused)
        FreeMemoryNow(entry);
}
