/*
 * CoreFoundation and Quartz values to host values: Variants, Dictionaries, object arrays,
 * Dates, FolderItems, the sibling wrapper objects, and the CF wrapper family for values
 * without a host counterpart.
 *
 * Every result is a new host object owned by the caller, or nil; the CF value passed in is
 * never consumed.
 */
#ifndef QZX_CF_TO_HOST_H
#define QZX_CF_TO_HOST_H

#include <stdint.h>

#include <CoreFoundation/CoreFoundation.h>
#include <CoreServices/CoreServices.h>

#include "REALplugin.h"

/* Any value, numbers, arrays and dictionaries (CFToHost.cpp). */
/* Any CF or Quartz value (or null) as a new host value, or nil. */
REALobject GetCFTypeAsVariant(CFTypeRef v);
/* A new host Dictionary with every entry converted; nil for null or when none can be made. */
REALobject CFDictionaryRB(CFDictionaryRef d);
/* A new Variant holding an Int32, an Int64 or a Double, or nil. */
REALobject ConvertCFNumber(CFNumberRef n);
/* A new host object array, one element per CF element (nil elements keep their index). */
REALarray ConvertCFArray(CFArrayRef a);
/* The applier that stores one converted pair into the host Dictionary `context`. */
void MyCFDictionaryApplierFunction(const void *key, const void *value, void *context);

/* Dates (CFDateToHost.cpp). */
/* A new host Date with the GMT calendar fields of `d` to the whole second, or nil. */
REALobject CFDate2RBDate(CFDateRef d);

/* File URLs and FSRefs (CFURLToHost.cpp). */
/* A new FolderItem for a file URL naming an item of an existing folder, or nil. */
REALobject CFURL2RBFile(CFURLRef u);
/* A new FolderItem for the item of `ref`, or nil. */
REALobject REALFolderItemFromFSRef(const FSRef *ref);

/* The CF wrapper family (CFObjectQZX.cpp). */
/* Kind tag of the family, in the third word of their instance data ('RBCF'). */
enum { kCFObjectQZXKindTag = 0x52424346 };
/* A new CF wrapper object holding a retained `v`, or nil. */
REALobject NewCFObjectQZX(CFTypeRef v);
/* The value a CF wrapper object holds (borrowed); null for nil and for any object that is not
 * a tagged instance of "CFObjectQZX" or one of its subclasses. */
CFTypeRef GetCFTypeRef(REALobject o);

/* The host array element writer REALSetArrayValue is declared in HostArrayAccess.h. */

#endif
