/*
 * One host entry point, looked up through the resolver on first use and kept for the life
 * of the process (a missing entry is remembered as missing).
 */
#ifndef QZX_HOST_BINDING_H
#define QZX_HOST_BINDING_H

typedef struct HostEntry {
    const char *name; /* the name the resolver knows the entry by */
    void *address;    /* the entry, or null when the host has none */
    bool bound;       /* the resolver has been asked */
} HostEntry;

/* The entry's address, asking the resolver the first time; null when the host has none. */
void *BindHostEntry(HostEntry *entry);

/* Declares `fn`, the host entry `hostName` as a function of type `FnType` (null if missing),
 * bound once for the enclosing operation. Once bound, the entry is read in place, without a
 * call: every host operation of the plug-in passes through here. */
#define BIND_HOST_ENTRY(FnType, hostName)                    \
    static HostEntry hostEntry = {hostName, nullptr, false}; \
    using HostFn = FnType;                                   \
    HostFn fn =                                              \
        reinterpret_cast<HostFn>(hostEntry.bound ? hostEntry.address : BindHostEntry(&hostEntry))

#endif
