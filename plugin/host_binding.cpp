// Binding of host entry points through the resolver handed to REALPluginMain.
#include "host_binding.h"

#include "plugin_state.h"

// Asks the resolver once per entry; before start (no resolver) nothing is remembered.
void *BindHostEntry(HostEntry *entry)
{
    if (entry->bound)
        return entry->address;
    if (gResolver == nullptr)
        return nullptr;
    entry->address = gResolver(entry->name);
    entry->bound = true;
    return entry->address;
}
