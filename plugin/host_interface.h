/*
 * The host runtime as the plug-in sees it.
 *
 * Every operation binds on first use to the entry that the resolver gives for its host name
 * and keeps it for the life of the process. When the host has no such entry the operation
 * does nothing and gives 0, false or nil. Host values given back belong to the caller, who
 * unlocks them or hands them on.
 */
#ifndef QZX_HOST_INTERFACE_H
#define QZX_HOST_INTERFACE_H

#include <stdint.h>

#include <CoreFoundation/CoreFoundation.h>
#include <CoreServices/CoreServices.h>

#include "REALplugin.h"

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

/* Start */
void REALRegisterClass(REALclassDefinition *definition);
bool REALinRuntime(void);

/* Objects */
/* nil for a null name or a class the host does not know. */
REALobject REALnewInstance(const char *className);
void REALLockObject(REALobject object);
void REALUnlockObject(REALobject object);
REALclassRef REALGetClassRef(const char *className);
bool REALObjectIsA(REALobject object, REALclassRef classRef);
void REALRaiseException(REALobject exception);
REALproc REALLoadObjectMethod(REALobject object, const char *declaration);
REALproc REALLoadFrameworkMethod(const char *declaration);

/* Properties by name; true when the host read or wrote the property. */
bool REALGetPropValueInt32(REALobject object, const char *name, int32_t *value);
bool REALGetPropValueInt64(REALobject object, const char *name, int64_t *value);
bool REALGetPropValueSingle(REALobject object, const char *name, float *value);
bool REALGetPropValueDouble(REALobject object, const char *name, double *value);
bool REALGetPropValueString(REALobject object, const char *name, REALstring *value);
bool REALSetPropValueInt32(REALobject object, const char *name, int32_t value);
bool REALSetPropValueString(REALobject object, const char *name, REALstring value);

/* Strings */
REALstring REALBuildString(const char *bytes, int32_t length);
void REALLockString(REALstring string);
void REALUnlockString(REALstring string);
uint32_t REALGetStringEncoding(REALstring string);
void REALSetStringEncoding(REALstring string, uint32_t encoding);
REALstring REALConvertString(REALstring string, uint32_t encoding);
CFStringRef REALGetStringCFString(REALstring string, bool stripAmpersands);
CFStringRef REALCopyStringCFString(REALstring string);
bool REALGetStringData(REALstring string, uint32_t encoding, REALstringData *outData);
void REALDisposeStringData(REALstringData *data);

/* New Variants, each owned by the caller */
REALobject REALNewVariantString(REALstring value);
REALobject REALNewVariantInteger(int32_t value);
REALobject REALNewVariantInt64(int64_t value);
REALobject REALNewVariantDouble(double value);
REALobject REALNewVariantBoolean(bool value);

/* Arrays */
REALarray REALCreateArray(int32_t elementType, int32_t upperBound);
/* -1 (empty) for nil or without the entry, so a loop over the elements runs no step. */
int32_t REALGetArrayUBound(REALarray array);
REALarray REALCreateArrayObject(int32_t upperBound);
REALarray REALCreateArrayDictionary(int32_t upperBound);
void REALSetArrayValueObject(REALarray array, REALobject value, int32_t index);
void REALInsertArrayValueObject(REALarray array, int32_t index, REALobject value);
void REALInsertArrayValue(REALarray array, int32_t index, REALobject value);
void REALGetArrayValueObject(REALarray array, int32_t index, REALobject *value);
void REALGetArrayValueString(REALarray array, int32_t index, REALstring *value);
void REALGetArrayValueInt32(REALarray array, int32_t index, int32_t *value);
void REALGetArrayValueUInt8(REALarray array, int32_t index, uint8_t *value);
void REALGetArrayValueDouble(REALarray array, int32_t index, double *value);
void REALGetArrayValueSingle(REALarray array, int32_t index, float *value);
void REALGetArrayValueInt64(REALarray array, int32_t index, int64_t *value);

/* Memory blocks */
void *REALMemoryBlockGetPtr(REALmemoryBlock block);
int32_t REALMemoryBlockGetSize(REALmemoryBlock block);

/* Folder items */
REALfolderItem REALFolderItemFromFSSpec(const FSSpec *spec);
bool REALFSSpecFromFolderItem(FSSpec *spec, REALfolderItem item);
bool REALFSRefFromFolderItem(REALfolderItem item, FSRef *ref, HFSUniStr255 *name);
REALfolderItem REALFolderItemFromParentFSRef(const FSRef *parent, const HFSUniStr255 *name);

/* Events: the handler host code gave `object` for `event` (the static record), or null.
 * At level 9 the host's word is in the legacy copy that the static record links to. */
REALproc REALGetEventInstance(REALobject object, REALevent *event);

#endif
