// Host FolderItems to file CFURLs. An existing item gives its own URL; a missing item in an
// existing folder gives the folder's URL with the item's name appended, in decomposed form
// as the file system stores names; the FSSpec route is the last resort.
#include "HostToCF.h"

#include <string.h>

#include <CoreServices/CoreServices.h>

#include "host_interface.h"

// A new CFString of `name`, normalised to decomposed form where a mutable copy can be made;
// NULL for an empty name.
static CFStringRef CopyDecomposedName(const HFSUniStr255 *name)
{
    CFIndex length = name->length < 255 ? name->length : 255;
    if (length == 0)
        return NULL;
    CFStringRef string = CFStringCreateWithCharacters(NULL, name->unicode, length);
    if (string == NULL)
        return NULL;
    CFMutableStringRef decomposed = CFStringCreateMutableCopy(NULL, 0, string);
    if (decomposed == NULL)
        return string;
    CFStringNormalize(decomposed, kCFStringNormalizationFormD);
    CFRelease(string);
    return decomposed;
}

// The URL of the item itself, which must exist; NULL otherwise.
static CFURLRef CopyURLOfItem(REALfolderItem item)
{
    FSRef ref;
    memset(&ref, 0, sizeof ref);
    if (!REALFSRefFromFolderItem(item, &ref, NULL))
        return NULL;
    return CFURLCreateFromFSRef(NULL, &ref);
}

// The URL of the item's folder with its name appended, into `result` (NULL included); false
// when the folder or the name cannot be had, so the caller tries the next route.
static bool CopyURLInFolder(REALfolderItem item, CFURLRef *result)
{
    FSRef folder;
    HFSUniStr255 name;
    memset(&folder, 0, sizeof folder);
    memset(&name, 0, sizeof name);
    if (!REALFSRefFromFolderItem(item, &folder, &name))
        return false;
    CFURLRef folderURL = CFURLCreateFromFSRef(NULL, &folder);
    if (folderURL == NULL)
        return false;
    CFStringRef itemName = CopyDecomposedName(&name);
    if (itemName == NULL) {
        CFRelease(folderURL);
        return false;
    }
    *result = CFURLCreateCopyAppendingPathComponent(NULL, folderURL, itemName, false);
    CFRelease(folderURL);
    CFRelease(itemName);
    return true;
}

// The URL of the item's FSSpec, or NULL.
static CFURLRef CopyURLOfFSSpec(REALfolderItem item)
{
    FSSpec spec;
    FSRef ref;
    memset(&spec, 0, sizeof spec);
    memset(&ref, 0, sizeof ref);
    if (!REALFSSpecFromFolderItem(&spec, item) || FSpMakeFSRef(&spec, &ref) != noErr)
        return NULL;
    return CFURLCreateFromFSRef(NULL, &ref);
}

// A new file CFURL of a host FolderItem, or NULL.
CFURLRef MakeCFURLfromFolderItem(REALobject folderItem)
{
    if (folderItem == NULL)
        return NULL;
    REALfolderItem item = reinterpret_cast<REALfolderItem>(folderItem);
    CFURLRef url = CopyURLOfItem(item);
    if (url)
        return url;
    if (CopyURLInFolder(item, &url))
        return url;
    return CopyURLOfFSSpec(item);
}
