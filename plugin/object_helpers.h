/*
 * Helpers shared by the display classes and the conversion library: making and reading the
 * sibling wrapper objects, filling object arrays, class tests, host strings from bytes, host
 * exceptions, scratch memory and loading a system framework bundle. Each group names the
 * object_helpers_*.cpp file that defines it.
 */
#ifndef QZX_OBJECT_HELPERS_H
#define QZX_OBJECT_HELPERS_H

#include <stddef.h>
#include <stdint.h>

#include <ApplicationServices/ApplicationServices.h>
#include <CoreFoundation/CoreFoundation.h>

#include "REALplugin.h"

/* The sibling wrapper objects (object_helpers_wrappers.cpp). */

/* Object makers: a new wrapper holding a retained reference (one host reference for the
 * caller), or nil for a null reference or when the class is not registered. The caller's
 * own reference is not consumed. */
REALobject NewCGImageQZX(CGImageRef image);
REALobject NewCGContextQZX(CGContextRef context);
REALobject NewCGColorSpaceQZX(CGColorSpaceRef colorSpace);
REALobject NewCGColorQZX(CGColorRef color);
REALobject NewCGLayerQZX(CGLayerRef layer);

/* Reference readers: the wrapped reference (borrowed from the object), or null for nil.
 * They do not test the object's class. */
CGImageRef GetCGImageRef(REALobject object);
CGColorSpaceRef GetCGColorSpaceRef(REALobject object);
CGColorRef GetCGColorRef(REALobject object);
CGDataProviderRef GetCGDataProviderRef(REALobject object);
CGDataConsumerRef GetCGDataConsumerRef(REALobject object);
CGDisplayModeRef GetCGDisplayModeRef(REALobject object);

/* Object arrays (object_helpers_arrays.cpp). */

/* Appends `object` (a new reference, which this consumes) at `*filled` of the object array
 * `list` and counts it; nil is left out, so later objects move up. */
void AppendObjectToArray(REALarray list, int32_t *filled, REALobject object);

/* Class tests (object_helpers_class_tests.cpp). */

/* True when `object` is non-nil and an instance of the host class named `className`. */
bool REALObjectIsA(REALobject object, const char *className);
/* True when the host's folder-item class is behind `object` (non-nil). */
bool IsFolderItem(REALobject object);
/* True when the host's memory-block class is behind `object` (non-nil). */
bool IsMemoryBlock(REALobject object);

/* Host strings (object_helpers_strings.cpp). */

/* A new host string of `length` bytes tagged with `encoding`, or nil (null bytes, a length
 * below 1 or above 0x7FFFFFFE). */
REALstring REALBuildUnicodeString(const char *bytes, int64_t length, uint32_t encoding);

/* Host exceptions (object_helpers_exceptions.cpp). */

/* Raises a host exception of `className` (else RuntimeException) with `message`. */
void RaiseException(const char *className, const char *message);

/* Scratch memory (object_helpers_memory.cpp). */

/* Zero-filled scratch memory (free with FreeMemoryNow), or null for a size below 1 or above
 * 0x7FFFFFFF or when the allocation fails. */
void *AllocateClearMemory(int64_t size);
/* Frees memory from AllocateClearMemory; null is allowed. */
void FreeMemoryNow(void *memory);
/* Sets `length` bytes at `memory` to zero. */
void ClearMemory(void *memory, size_t length);

/* System framework bundles (object_helpers_frameworks.cpp). */

/* The loaded framework bundle `name` ("ApplicationServices.framework") from the Frameworks
 * folder of `domain`, or null. The caller owns the bundle. */
CFBundleRef LoadFrameworkBundle(short domain, CFStringRef name);
/* The same from the system's Frameworks folder. */
CFBundleRef LoadFrameworkBundle(CFStringRef name);

#endif
