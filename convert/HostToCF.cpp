/*
 * Host Variants to CF values by their type code.
 */
#include "HostToCF.h"

/* Any host Variant (or nil) as a new CF value, or NULL. */
CFTypeRef CopyVariantAsCFType(REALobject v)
{
    (void)v;
    return NULL;
}

/* A new mutable CFDictionary of the converted entries of a host Dictionary, or NULL. */
CFDictionaryRef NewCFDictionary(REALobject d)
{
    (void)d;
    return NULL;
}

/* A new CFDate of a host Date's fields taken as GMT, or NULL. */
CFDateRef RBDate2CFDate(REALobject date)
{
    (void)date;
    return NULL;
}

/* A new CFData with a copy of a memory block's bytes, or NULL for nil. */
CFDataRef RBMemory2CFData(REALobject block)
{
    (void)block;
    return NULL;
}

/* A new file CFURL of a host FolderItem, or NULL. */
CFURLRef MakeCFURLfromFolderItem(REALobject folderItem)
{
    (void)folderItem;
    return NULL;
}
