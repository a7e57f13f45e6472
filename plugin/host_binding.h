/*
 * Host entry points reached through slots, one per entry, called inline where the plug-in
 * uses them. A slot starts at a binder of the entry's own type: its first call asks the
 * resolver for the entry and leaves in the slot the entry or, when the host has none, a stub
 * that gives what a missing entry gives (nothing done, 0, false or nil). Every later call goes
 * straight through the slot, with no test and no binder. Before start (no resolver) the binder
 * gives the missing result and leaves the slot as it is.
 */
#ifndef QZX_HOST_BINDING_H
#define QZX_HOST_BINDING_H

/* Asks the resolver for `hostName`, into *address (null when the host has none); false before
 * start, when there is no resolver to ask. */
bool ResolveHostEntry(const char *hostName, void **address);

/* Both macros take a row of host_entries.def. */

/* Declares the slot gHost<name>, of type Host<name>Fn. Hidden, so that position-independent
 * code reaches it from its own base, without first loading its address. */
#define DECLARE_HOST_ENTRY(name, hostName, Ret, Params, Args, missing) \
    typedef Ret(*Host##name##Fn) Params;                               \
    extern Host##name##Fn gHost##name __attribute__((visibility("hidden")))

/* Defines the slot gHost<name> for the resolver's entry `hostName`, with its binder and its
 * stub; `missing` is the stub's result, `(void)0` for an entry that gives nothing. The stub
 * takes the entry's parameters and uses none, so host_entries.cpp leaves the unused parameter
 * warning out. */
#define DEFINE_HOST_ENTRY(name, hostName, Ret, Params, Args, missing)                          \
    static Ret HostMissing##name Params                                                        \
    {                                                                                          \
        return missing;                                                                        \
    }                                                                                          \
    static Ret HostBind##name Params                                                           \
    {                                                                                          \
        void *address;                                                                         \
        if (!ResolveHostEntry(hostName, &address))                                             \
            return missing;                                                                    \
        gHost##name = address ? reinterpret_cast<Host##name##Fn>(address) : HostMissing##name; \
        return gHost##name Args;                                                               \
    }                                                                                          \
    Host##name##Fn gHost##name = HostBind##name

#endif
