// The live instances of CGDisplayReconfigurationEventQZX, which the reconfiguration callback
// consults before it touches one. The system may hold the pair of an instance that is gone
// (its removal failed) and hand the freed address to the callback; an address that is not
// here is never used. A delivery holds its instance's entry while it raises the event, and
// the destructor waits for the deliveries on other threads to leave before the host frees
// the object; a delivery on the destructor's own thread (the handler dropped the last
// reference) is let through, the entry lock being recursive.
#include "DisplayServices.h"

#include <pthread.h>

struct EventInstanceEntry {
    REALobject instance;
    bool live;              // false from the start of the instance's destructor on
    int holders;            // deliveries and the destructor that still use the entry
    pthread_mutex_t inUse;  // held by each delivery while it uses the instance
    EventInstanceEntry *next;
};

// The entries of live instances; the lock guards the list and every entry's live and holders.
static pthread_mutex_t gEntriesLock = PTHREAD_MUTEX_INITIALIZER;
static EventInstanceEntry *gEntries = nullptr;

// The live entry of `instance`, or null; needs gEntriesLock.
static EventInstanceEntry *FindLiveEntry(REALobject instance)
{
    for (EventInstanceEntry *e = gEntries; e != nullptr; e = e->next)
        if (e->instance == instance)
            return e;
    return nullptr;
}

// Gives up one hold; the last holder of a withdrawn entry frees it.
static void ReleaseEntry(EventInstanceEntry *entry)
{
    pthread_mutex_lock(&gEntriesLock);
    bool last = --entry->holders == 0 && !entry->live;
    pthread_mutex_unlock(&gEntriesLock);
    if (!last)
        return;
    pthread_mutex_destroy(&entry->inUse);
    FreeMemoryNow(entry);
}

bool AddEventInstance(REALobject instance)
{
    EventInstanceEntry *entry =
        static_cast<EventInstanceEntry *>(AllocateClearMemory(sizeof(EventInstanceEntry)));
    if (entry == nullptr)
        return false;
    pthread_mutexattr_t recursive;
    pthread_mutexattr_init(&recursive);
    pthread_mutexattr_settype(&recursive, PTHREAD_MUTEX_RECURSIVE);
    int failed = pthread_mutex_init(&entry->inUse, &recursive);
    pthread_mutexattr_destroy(&recursive);
    if (failed) {
        FreeMemoryNow(entry);
        return false;
    }
    entry->instance = instance;
    entry->live = true;
    pthread_mutex_lock(&gEntriesLock);
    entry->next = gEntries;
    gEntries = entry;
    pthread_mutex_unlock(&gEntriesLock);
    return true;
}

EventInstanceEntry *BeginEventDelivery(REALobject instance)
{
    pthread_mutex_lock(&gEntriesLock);
    EventInstanceEntry *entry = FindLiveEntry(instance);
    if (entry != nullptr)
        entry->holders++;
    pthread_mutex_unlock(&gEntriesLock);
    if (entry == nullptr)
        return nullptr;
    pthread_mutex_lock(&entry->inUse);
    // The destructor may have begun and left again while this delivery waited for the entry.
    pthread_mutex_lock(&gEntriesLock);
    bool live = entry->live;
    pthread_mutex_unlock(&gEntriesLock);
    if (live)
        return entry;
    pthread_mutex_unlock(&entry->inUse);
    ReleaseEntry(entry);
    return nullptr;
}

void EndEventDelivery(EventInstanceEntry *entry)
{
    pthread_mutex_unlock(&entry->inUse);
    ReleaseEntry(entry);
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
        entry->holders++;
    }
    pthread_mutex_unlock(&gEntriesLock);
    return entry;
}

void AwaitEventDeliveries(EventInstanceEntry *entry)
{
    if (entry == nullptr)
        return;
    pthread_mutex_lock(&entry->inUse);
    pthread_mutex_unlock(&entry->inUse);
    ReleaseEntry(entry);
}
