// Host memory blocks to CFData: a copy of the block's bytes.
#include "HostToCF.h"

#include "TextBridge.h"

// A new CFData with a copy of the bytes of a memory block; an empty CFData when its bytes
// cannot be reached, null for nil.
CFDataRef RBMemory2CFData(REALobject block)
{
    if (block == nullptr)
        return nullptr;
    rbData view(block, 0, 0);
    return CFDataCreate(nullptr, view.Bytes(), static_cast<CFIndex>(view.Length()));
}
