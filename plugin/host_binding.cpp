// Binding of host entry points through the resolver handed to REALPluginMain.
#include "host_binding.h"

#include "plugin_state.h"

// Asks the resolver for `hostName`; before start nothing is asked.
bool ResolveHostEntry(const char *hostName, void **address)
{
    if (gResolver == nullptr)
        return false;
    *address = gResolver(hostName);
    return true;
}
