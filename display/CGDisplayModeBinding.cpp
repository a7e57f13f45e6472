// Late binding of the optional Quartz mode functions, run once at start inside a built
// application. No mode member uses a late-bound function yet, so there is nothing to look up.
#include "DisplayServices.h"

// Looks up the optional Quartz mode functions by name (none needed yet).
void LoadCGDisplayModeFunctions(void)
{
}
