// The host's event handler lookup, the one host operation that binds its entry without a
// slot of host_entries.def.
#include "host_interface.h"

#include "class_registration.h"
#include "plugin_state.h"

// The handler host code gave `object` for `event`, or null. At level 9 the host keeps its
// word in the legacy copy, which the static record's forSystemUse points to. Rarely called,
// so the entry is kept here rather than in a slot: it is asked for before the arguments are
// read, and without it the record's word is not followed.
REALproc REALGetEventInstance(REALobject object, REALevent *event)
{
    typedef REALproc (*GetEventInstanceFn)(REALobject, uint32_t);
    static void *entry;
    static bool bound;
    if (!bound)
        bound = ResolveHostEntry("GetEventInstance", &entry);
    GetEventInstanceFn fn = reinterpret_cast<GetEventInstanceFn>(entry);
    if (fn == nullptr || object == nullptr || event == nullptr)
        return nullptr;
    uint32_t hostWord = event->forSystemUse;
    if (CurrentREALControlVersion <= 9) {
        const LegacyEvent *copy =
            reinterpret_cast<const LegacyEvent *>(static_cast<uintptr_t>(hostWord));
        if (copy == nullptr)
            return nullptr;
        hostWord = copy->forSystemUse;
    }
    return fn(object, hostWord);
}
