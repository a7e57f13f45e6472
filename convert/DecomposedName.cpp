// Decomposed file names, for CFURL2RBFile and MakeCFURLfromFolderItem.
#include "DecomposedName.h"

// A normalised mutable copy of `name`, else `name` with one more retain.
CFStringRef CopyDecomposedName(CFStringRef name)
{
    CFMutableStringRef copy = CFStringCreateMutableCopy(kCFAllocatorDefault, 0, name);
    if (copy == nullptr)
        return static_cast<CFStringRef>(CFRetain(name));
    CFStringNormalize(copy, kCFStringNormalizationFormD);
    return copy;
}
