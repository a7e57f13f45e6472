// The plug-in's process-wide state, which REALPluginMain sets once, and the host version's SDK
// level.
#include "plugin_state.h"

REALresolver gResolver = nullptr;
double rbversion_rbversion = 0.0;
int32_t CurrentREALControlVersion = 12;

// The SDK level for a host version; NaN and 0.0 (no version) give 9.
int32_t SDKLevelForHostVersion(double version)
{
    if (version >= 2013.03)
        return 12;
    if (version >= 2013.0)
        return 11;
    if (version >= 2012.0)
        return 10;
    return 9;
}
