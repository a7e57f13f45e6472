/*
 * Host values to CoreFoundation and Quartz values: any host Variant (numbers, Booleans,
 * colours, text, Dates, arrays, Dictionaries, memory blocks, folder items, the sibling
 * wrapper objects), with the converters for Dates, memory blocks and folder items.
 *
 * Every result is a new CF value owned by the caller, who releases it, or NULL. The host
 * value passed in is never consumed. Nested arrays and Dictionaries convert down to
 * kConversionDepthLimit levels; deeper values, and a container met again inside itself,
 * convert as NULL.
 */
#ifndef QZX_HOST_TO_CF_H
#define QZX_HOST_TO_CF_H

#include <stdint.h>

#include <CoreFoundation/CoreFoundation.h>

#include "REALplugin.h"

/* Any host Variant (HostToCF.cpp). */
/* Any host Variant (or nil) as a new CF value, or NULL. */
CFTypeRef CopyVariantAsCFType(REALobject v);

/* Host Dictionaries (HostDictionaryToCF.cpp). */
/* A new mutable CFDictionary of the converted entries of a host Dictionary, or NULL. */
CFDictionaryRef NewCFDictionary(REALobject d);

/* Host Dates (HostDateToCF.cpp). */
/* A new CFDate of a host Date's fields taken as GMT, or NULL. */
CFDateRef RBDate2CFDate(REALobject date);

/* Memory blocks (HostMemoryBlockToCF.cpp). */
/* A new CFData with a copy of a memory block's bytes, or NULL for nil. */
CFDataRef RBMemory2CFData(REALobject block);

/* Folder items (HostFolderItemToCF.cpp). */
/* A new file CFURL of a host FolderItem (its folder plus its name if it is missing), or NULL. */
CFURLRef MakeCFURLfromFolderItem(REALobject folderItem);

/* Host arrays convert through HostArraysToCF.h. */

#endif
