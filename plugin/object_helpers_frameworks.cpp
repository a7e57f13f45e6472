// Loading of system framework bundles by name, for the functions bound at run time.
#include "object_helpers.h"

#include <CoreServices/CoreServices.h>

// True when every system call of the framework loader is present (each is linked weakly).
static bool FrameworkLoaderPresent(void)
{
    return FSFindFolder && CFURLCreateFromFSRef && CFURLCreateCopyAppendingPathComponent &&
           CFBundleCreate && CFBundleLoadExecutable && CFRelease && &kCFAllocatorDefault &&
           &kCFAllocatorSystemDefault;
}

// A file URL of the Frameworks folder of `domain` (the caller releases it), or null.
static CFURLRef CopyFrameworksFolderURL(short domain)
{
    FSRef folder;
    if (FSFindFolder(domain, kFrameworksFolderType, kCreateFolder, &folder) != noErr)
        return nullptr;
    return CFURLCreateFromFSRef(kCFAllocatorSystemDefault, &folder);
}

// The loaded bundle `name` inside the Frameworks folder of `domain` (owned by the caller).
CFBundleRef LoadFrameworkBundle(short domain, CFStringRef name)
{
    if (name == nullptr || !FrameworkLoaderPresent())
        return nullptr;
    CFURLRef folderURL = CopyFrameworksFolderURL(domain);
    if (folderURL == nullptr)
        return nullptr;
    CFURLRef bundleURL =
        CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, folderURL, name, false);
    if (bundleURL == nullptr) {
        CFRelease(folderURL);
        return nullptr;
    }
    CFBundleRef bundle = CFBundleCreate(kCFAllocatorDefault, bundleURL);
    if (bundle && !CFBundleLoadExecutable(bundle)) {
        CFRelease(bundle);
        bundle = nullptr;
    }
    CFRelease(bundleURL);
    CFRelease(folderURL);
    return bundle;
}

// The loaded bundle `name` from the system volume's Frameworks folder (owned by the caller).
CFBundleRef LoadFrameworkBundle(CFStringRef name)
{
    return LoadFrameworkBundle(kOnAppropriateDisk, name);
}
