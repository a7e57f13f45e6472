// The containers a host-to-CF conversion is inside, outermost first. Conversions run on the
// host's thread only, so one process-wide stack serves them; it is empty between calls.
#include "HostToCFNesting.h"

#include "ConversionLimits.h"

static REALobject gOpenContainers[kConversionDepthLimit];
static int32_t gOpenCount;

// Opens `container` unless the stack is full or the container is open already.
bool EnterHostContainer(REALobject container)
{
    if (gOpenCount >= kConversionDepthLimit)
        return false;
    for (int32_t i = 0; i < gOpenCount; i++)
        if (gOpenContainers[i] == container)
            return false;
    gOpenContainers[gOpenCount++] = container;
    return true;
}

// Closes the innermost open container.
void LeaveHostContainer(void)
{
    if (gOpenCount > 0)
        gOpenCount--;
}
