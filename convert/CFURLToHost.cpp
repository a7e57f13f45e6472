// File URLs and FSRefs to host FolderItems.
//
// An existing item is made from its FSRef; a missing item of an existing folder from the
// folder's FSRef and the item's name (decomposed, at most 255 UTF-16 units). A volume root
// has no parent folder and goes through its FSSpec.
#include "CFToHost.h"

#include <string.h>

#include "DecomposedName.h"
#include "host_interface.h"

// Node ID of the root folder of a volume.
enum { kRootFolderNodeID = 2 };

// The last path component of `u` in decomposed form (the caller releases it), or null.
static CFStringRef CopyDecomposedLastComponent(CFURLRef u)
{
    CFStringRef component = CFURLCopyLastPathComponent(u);
    if (component == nullptr)
        return nullptr;
    CFStringRef name = CopyDecomposedName(component);
    CFRelease(component);
    return name;
}

// Fills `name` with the first (at most 255) UTF-16 units of `text`.
static void FillHFSName(CFStringRef text, HFSUniStr255 *name)
{
    CFIndex length = CFStringGetLength(text);
    if (length < 0)
        length = 0;
    if (length > 255)
        length = 255;
    name->length = static_cast<UInt16>(length);
    CFStringGetCharacters(text, CFRangeMake(0, length), name->unicode);
}

// A FolderItem for the item named by the last component of `u` inside the folder `parent`.
static REALobject FolderItemInParent(CFURLRef u, const FSRef *parent)
{
    CFStringRef component = CopyDecomposedLastComponent(u);
    if (component == nullptr)
        return nullptr;
    HFSUniStr255 name;
    memset(&name, 0, sizeof(name));
    FillHFSName(component, &name);
    CFRelease(component);
    return reinterpret_cast<REALobject>(REALFolderItemFromParentFSRef(parent, &name));
}

// A new FolderItem for a URL of an existing item, or of a missing item in an existing
// folder; nil otherwise (another scheme, or no such folder).
REALobject CFURL2RBFile(CFURLRef u)
{
    if (u == nullptr)
        return nullptr;
    FSRef ref;
    if (CFURLGetFSRef(u, &ref))
        return REALFolderItemFromFSRef(&ref);
    CFURLRef parentURL = CFURLCreateCopyDeletingLastPathComponent(kCFAllocatorDefault, u);
    if (parentURL == nullptr)
        return nullptr;
    REALobject result = nullptr;
    FSRef parent;
    if (CFURLGetFSRef(parentURL, &parent))
        result = FolderItemInParent(u, &parent);
    CFRelease(parentURL);
    return result;
}

// A new FolderItem for the existing item `ref`: from its parent and name, or, for a volume
// root or when that fails, from its FSSpec; nil when neither works.
REALobject REALFolderItemFromFSRef(const FSRef *ref)
{
    if (ref == nullptr)
        return nullptr;
    FSCatalogInfo info;
    FSRef parent;
    HFSUniStr255 name;
    memset(&info, 0, sizeof(info));
    if (FSGetCatalogInfo(ref, kFSCatInfoNodeID, &info, nullptr, nullptr, &parent) == noErr) {
        if (info.nodeID == kRootFolderNodeID)
            memset(&parent, 0, sizeof(parent));
        bool named =
            FSGetCatalogInfo(ref, kFSCatInfoNone, nullptr, &name, nullptr, nullptr) == noErr;
        bool parentExists =
            FSGetCatalogInfo(&parent, kFSCatInfoNone, nullptr, nullptr, nullptr, nullptr) == noErr;
        if (named && parentExists)
            return reinterpret_cast<REALobject>(REALFolderItemFromParentFSRef(&parent, &name));
    }
    FSSpec spec;
    if (FSGetCatalogInfo(ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr) != noErr)
        return nullptr;
    return reinterpret_cast<REALobject>(REALFolderItemFromFSSpec(&spec));
}
