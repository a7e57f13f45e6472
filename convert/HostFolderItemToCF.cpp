// Host FolderItems to file CFURLs. An existing item gives its own URL; a missing item in an
// existing folder gives the folder's URL with the item's name appended, in decomposed form
// as the file system stores names; the FSSpec route is the last resort.
#include "HostToCF.h"

#include <string.h>

#include <CoreServices/CoreServices.h>

#include "DecomposedName.h"
#include "host_interface.h"

// A new CFString of `name` in decomposed form; null for an empty name.
static CFStringRef CopyDecomposedItemName(const HFSUniStr255 *name)
{
    CFIndex length = name->length < 255 ? name->length : 255;
    if (length == 0)
        return nullptr;
    CFStringRef string = CFStringCreateWithCharacters(nullptr, name->unicode, length);
    if (string == nullptr)
        return nullptr;
    CFStringRef decomposed = CopyDecomposedName(string);
    CFRelease(string);
    return decomposed;
}

// The URL of the item itself, which must exist; null otherwise.
static CFURLRef CopyURLOfItem(REALfolderItem item)
{
    FSRef ref;
    memset(&ref, 0, sizeof ref);
    if (!REALFSRefFromFolderItem(item, &ref, nullptr))
        return nullptr;
    return CFURLCreateFromFSRef(nullptr, &ref);
}

// The URL of the item's folder with its name appended, into `result` (null included); false
// when the folder or the name cannot be had, so the caller tries the next route.
static bool CopyURLInFolder(REALfolderItem item, CFURLRef *result)
{
    FSRef folder;
    HFSUniStr255 name;
    memset(&folder, 0, sizeof folder);
    memset(&name, 0, sizeof name);
    if (!REALFSRefFromFolderItem(item, &folder, &name))
        return false;
    CFURLRef folderURL = CFURLCreateFromFSRef(nullptr, &folder);
    if (folderURL == nullptr)
        return false;
    CFStringRef itemName = CopyDecomposedItemName(&name);
    if (itemName == nullptr) {
        CFRelease(folderURL);
        return false;
    }
    *result = CFURLCreateCopyAppendingPathComponent(nullptr, folderURL, itemName, false);
    CFRelease(folderURL);
    CFRelease(itemName);
    return true;
}

// The URL of the item's FSSpec, or null.
static CFURLRef CopyURLOfFSSpec(REALfolderItem item)
{
    FSSpec spec;
    FSRef ref;
    memset(&spec, 0, sizeof spec);
    memset(&ref, 0, sizeof ref);
    if (!REALFSSpecFromFolderItem(&spec, item) || FSpMakeFSRef(&spec, &ref) != noErr)
        return nullptr;
    return CFURLCreateFromFSRef(nullptr, &ref);
}

// A new file CFURL of a host FolderItem, or null.
CFURLRef MakeCFURLfromFolderItem(REALobject folderItem)
{
    if (folderItem == nullptr)
        return nullptr;
    REALfolderItem item = reinterpret_cast<REALfolderItem>(folderItem);
    CFURLRef url = CopyURLOfItem(item);
    if (url)
        return url;
    if (CopyURLInFolder(item, &url))
        return url;
    return CopyURLOfFSSpec(item);
}
