// Filling host object arrays with objects the plug-in has just made.
#include "object_helpers.h"

#include "host_interface.h"

// Appends `object` at `*filled` of `list` and counts it; nil is left out. The array keeps
// its own reference, so the caller's is given back here.
void AppendObjectToArray(REALarray list, int32_t *filled, REALobject object)
{
    if (object == nullptr)
        return;
    REALInsertArrayValue(list, (*filled)++, object);
    REALUnlockObject(object);
}
