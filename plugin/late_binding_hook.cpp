// The start-up hook for looking up the optional Quartz mode functions by name. The mode-object
// members that use them are not built yet, so there is nothing to look up.
#include "plugin_state.h"

// Looks up the optional Quartz mode functions (none needed yet).
void LoadCGDisplayModeFunctions(void)
{
}
