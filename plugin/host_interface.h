/*
 * The host runtime as the plug-in sees it.
 *
 * Every operation binds on first use to the entry that the resolver gives for its host name
 * and keeps it for the life of the process. When the host has no such entry the operation
 * does nothing and gives 0, false or nil. Host values given back belong to the caller, who
 * unlocks them or hands them on.
 *
 * The operations are inline: each checks its arguments and calls the host through the
 * entry's slot (host_binding.h), so a call costs the plug-in one indirect call.
 */
#ifndef QZX_HOST_INTERFACE_H
#define QZX_HOST_INTERFACE_H

#include <stdint.h>

#include <CoreFoundation/CoreFoundation.h>
#include <CoreServices/CoreServices.h>

#include "REALplugin.h"
#include "host_binding.h"

/* A host Boolean as the host passes and takes it: one signed byte. */
typedef signed char RBBoolean;

/* A host class, as the host names it for the is-a test. */
typedef struct REALclassRefStruct *REALclassRef;

/* Array element getters: read element `index` into `place`. */
typedef void (*REALArrayGetProc)(REALarray array, int32_t index, void *place);
/* Array element setter (object arrays): store `value` at `index`. */
typedef void (*REALArraySetProc)(REALarray array, REALobject value, int32_t index);
/* Array element inserter (object arrays): insert `value` before `index`. */
typedef void (*REALArrayInsertProc)(REALarray array, int32_t index, REALobject value);

/* The slots, one for each row of host_entries.def, defined in host_entries.cpp. */
#define HOST_ENTRY(...) DECLARE_HOST_ENTRY(__VA_ARGS__);
#include "host_entries.def"
#undef HOST_ENTRY

/* Start */

/* Hands a class definition to the host. */
inline void REALRegisterClass(REALclassDefinition *definition)
{
    gHostRegisterClass(definition);
}

/* True inside a built application, false in the development environment or when unknown. */
inline bool REALinRuntime(void)
{
    return gHostInRuntime();
}

/* Objects */

/* A new instance of the class named `className` (one reference for the caller); nil for a
 * null name or a class the host does not know. */
inline REALobject REALnewInstance(const char *className)
{
    return className ? gHostNewInstance(className) : nullptr;
}

/* Adds one reference to `object`. */
inline void REALLockObject(REALobject object)
{
    if (object)
        gHostLockObject(object);
}

/* Gives up one reference to `object`. */
inline void REALUnlockObject(REALobject object)
{
    if (object)
        gHostUnlockObject(object);
}

/* The host's class reference for `className`, or nil when it knows no such class. */
inline REALclassRef REALGetClassRef(const char *className)
{
    return className ? gHostGetClassRef(className) : nullptr;
}

/* The host's is-a test of `object` against `classRef`. */
inline bool REALObjectIsA(REALobject object, REALclassRef classRef)
{
    return object && classRef && gHostObjectIsA(object, classRef);
}

/* Marks `exception` pending; the host delivers it when the plug-in function returns. */
inline void REALRaiseException(REALobject exception)
{
    if (exception)
        gHostRaiseException(exception);
}

/* The method of `object` with `declaration`, or null. */
inline REALproc REALLoadObjectMethod(REALobject object, const char *declaration)
{
    return object && declaration ? gHostLoadObjectMethod(object, declaration) : nullptr;
}

/* The host framework method with `declaration`, or null. */
inline REALproc REALLoadFrameworkMethod(const char *declaration)
{
    return declaration ? gHostLoadFrameworkMethod(declaration) : nullptr;
}

/* Properties by name; true when the host read or wrote the property. A value is written only
 * when the host read it. */

inline bool REALGetPropValueInt32(REALobject object, const char *name, int32_t *value)
{
    return object && name && value && gHostGetPropValueInt32(object, name, value);
}

inline bool REALGetPropValueInt64(REALobject object, const char *name, int64_t *value)
{
    return object && name && value && gHostGetPropValueInt64(object, name, value);
}

inline bool REALGetPropValueSingle(REALobject object, const char *name, float *value)
{
    return object && name && value && gHostGetPropValueSingle(object, name, value);
}

inline bool REALGetPropValueDouble(REALobject object, const char *name, double *value)
{
    return object && name && value && gHostGetPropValueDouble(object, name, value);
}

/* The string read belongs to the caller. */
inline bool REALGetPropValueString(REALobject object, const char *name, REALstring *value)
{
    return object && name && value && gHostGetPropValueString(object, name, value);
}

inline bool REALSetPropValueInt32(REALobject object, const char *name, int32_t value)
{
    return object && name && gHostSetPropValueInt32(object, name, value);
}

/* `value` may be nil; the caller keeps its string. */
inline bool REALSetPropValueString(REALobject object, const char *name, REALstring value)
{
    return object && name && gHostSetPropValueString(object, name, value);
}

/* Strings */

/* A new host string holding `length` bytes copied from `bytes` (one reference), or nil. */
inline REALstring REALBuildString(const char *bytes, int32_t length)
{
    if (length < 0 || (bytes == nullptr && length > 0))
        return nullptr;
    return gHostBuildString(bytes, length);
}

/* Adds one reference to `string`. */
inline void REALLockString(REALstring string)
{
    if (string)
        gHostLockString(string);
}

/* Gives up one reference to `string`. */
inline void REALUnlockString(REALstring string)
{
    if (string)
        gHostUnlockString(string);
}

/* The CFStringEncoding tag of `string` (0xFFFF: bytes without encoding); 0 without the entry. */
inline uint32_t REALGetStringEncoding(REALstring string)
{
    return gHostGetStringEncoding(string);
}

/* Tags `string` with `encoding`, leaving its bytes as they are. */
inline void REALSetStringEncoding(REALstring string, uint32_t encoding)
{
    if (string)
        gHostSetStringEncoding(string, encoding);
}

/* A new host string with the text of `string` in `encoding` (one reference), or nil. */
inline REALstring REALConvertString(REALstring string, uint32_t encoding)
{
    return string ? gHostConvertString(string, encoding) : nullptr;
}

/* A CFString for `string` that the caller releases, or null. Both CFString operations reach
 * the same host entry. */
inline CFStringRef REALGetStringCFString(REALstring string, bool stripAmpersands)
{
    return string ? gHostGetStringCFString(string, stripAmpersands) : nullptr;
}

inline CFStringRef REALCopyStringCFString(REALstring string)
{
    return REALGetStringCFString(string, false);
}

/* Points `outData` at the bytes of `string` in `encoding` (0xFFFF: unconverted); give the
 * record back with REALDisposeStringData. */
inline bool REALGetStringData(REALstring string, uint32_t encoding, REALstringData *outData)
{
    return string && outData && gHostGetStringData(string, encoding, outData);
}

/* Gives back a record filled by REALGetStringData. */
inline void REALDisposeStringData(REALstringData *data)
{
    if (data)
        gHostDisposeStringData(data);
}

/* New Variants, each owned by the caller, or nil */

inline REALobject REALNewVariantString(REALstring value)
{
    return gHostNewVariantString(value);
}

inline REALobject REALNewVariantInteger(int32_t value)
{
    return gHostNewVariantInteger(value);
}

inline REALobject REALNewVariantInt64(int64_t value)
{
    return gHostNewVariantInt64(value);
}

inline REALobject REALNewVariantDouble(double value)
{
    return gHostNewVariantDouble(value);
}

inline REALobject REALNewVariantBoolean(bool value)
{
    return gHostNewVariantBoolean(value);
}

/* Arrays. Element access goes through procedures that the host gives per array (by its
 * element type), so each call asks for the array's own procedure. */

/* A new one-dimensional array of `elementType` with `upperBound` (-1: empty), or nil. */
inline REALarray REALCreateArray(int32_t elementType, int32_t upperBound)
{
    return gHostCreateArray(elementType, upperBound);
}

/* The upper bound of `array` (-1 when empty); -1 for nil or without the entry, so a loop over
 * the elements runs no step. */
inline int32_t REALGetArrayUBound(REALarray array)
{
    return array ? gHostGetArrayUBound(array) : -1;
}

/* A new array of objects with `upperBound`, or nil. */
inline REALarray REALCreateArrayObject(int32_t upperBound)
{
    return REALCreateArray(REALArrayTypeObject, upperBound);
}

/* A new array for Dictionary objects with `upperBound`, or nil. */
inline REALarray REALCreateArrayDictionary(int32_t upperBound)
{
    return REALCreateArray(REALArrayTypeObject, upperBound);
}

/* Stores `value` at `index` of an object array; the array takes its own reference. */
inline void REALSetArrayValueObject(REALarray array, REALobject value, int32_t index)
{
    REALArraySetProc setProc = array ? gHostArraySetProc(array) : nullptr;
    if (setProc)
        setProc(array, value, index);
}

/* Inserts `value` before `index` of an object array; the array takes its own reference. */
inline void REALInsertArrayValueObject(REALarray array, int32_t index, REALobject value)
{
    REALArrayInsertProc insertProc = array ? gHostArrayInsertProc(array) : nullptr;
    if (insertProc)
        insertProc(array, index, value);
}

/* Inserts `value` at `index`; the caller then unlocks its own reference. */
inline void REALInsertArrayValue(REALarray array, int32_t index, REALobject value)
{
    REALInsertArrayValueObject(array, index, value);
}

/* Reads element `index` into `place` through the array's own getter. */
inline void GetHostArrayElement(REALarray array, int32_t index, void *place)
{
    REALArrayGetProc getProc = array ? gHostArrayGetProc(array) : nullptr;
    if (getProc && place)
        getProc(array, index, place);
}

/* Element readers by type; object and string elements are references for the caller. */

inline void REALGetArrayValueObject(REALarray array, int32_t index, REALobject *value)
{
    GetHostArrayElement(array, index, value);
}

inline void REALGetArrayValueString(REALarray array, int32_t index, REALstring *value)
{
    GetHostArrayElement(array, index, value);
}

inline void REALGetArrayValueInt32(REALarray array, int32_t index, int32_t *value)
{
    GetHostArrayElement(array, index, value);
}

inline void REALGetArrayValueUInt8(REALarray array, int32_t index, uint8_t *value)
{
    GetHostArrayElement(array, index, value);
}

inline void REALGetArrayValueDouble(REALarray array, int32_t index, double *value)
{
    GetHostArrayElement(array, index, value);
}

inline void REALGetArrayValueSingle(REALarray array, int32_t index, float *value)
{
    GetHostArrayElement(array, index, value);
}

inline void REALGetArrayValueInt64(REALarray array, int32_t index, int64_t *value)
{
    GetHostArrayElement(array, index, value);
}

/* Memory blocks */

/* The data pointer of `block`, or null. */
inline void *REALMemoryBlockGetPtr(REALmemoryBlock block)
{
    return block ? gHostMemoryBlockGetPtr(block) : nullptr;
}

/* The byte size of `block`, or 0. */
inline int32_t REALMemoryBlockGetSize(REALmemoryBlock block)
{
    return block ? gHostMemoryBlockGetSize(block) : 0;
}

/* Folder items */

/* A new FolderItem for `spec` (one reference), or nil. */
inline REALfolderItem REALFolderItemFromFSSpec(const FSSpec *spec)
{
    return spec ? gHostFolderItemFromFSSpec(spec) : nullptr;
}

/* Fills `spec` for `item`; true on success. */
inline bool REALFSSpecFromFolderItem(FSSpec *spec, REALfolderItem item)
{
    return spec && item && gHostFSSpecFromFolderItem(spec, item);
}

/* Without `name`: the FSRef of the existing item. With `name`: the parent folder's FSRef and
 * the item's name. True on success. */
inline bool REALFSRefFromFolderItem(REALfolderItem item, FSRef *ref, HFSUniStr255 *name)
{
    return item && ref && gHostFSRefFromFolderItem(item, ref, name);
}

/* A new FolderItem for the item `name` inside the folder `parent` (one reference), or nil. */
inline REALfolderItem REALFolderItemFromParentFSRef(const FSRef *parent, const HFSUniStr255 *name)
{
    return parent && name ? gHostFolderItemFromParentFSRef(parent, name) : nullptr;
}

/* Events: the handler host code gave `object` for `event` (the static record), or null.
 * At level 9 the host's word is in the legacy copy that the static record links to. */
REALproc REALGetEventInstance(REALobject object, REALevent *event);

#endif
