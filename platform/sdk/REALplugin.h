/*
 * The host's plug-in records and opaque types, written from the field lists we were given.
 *
 * Every record is a run of 32-bit words on the target (32-bit Intel), which is why the
 * project builds for i386: pointers and longs here are 32 bits too. The static_asserts at the
 * end hold the word counts, so a slip in a field list fails the build, not a registration.
 */
#ifndef REALPLUGIN_H
#define REALPLUGIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Opaque host values. The plug-in sees only pointers to them. */
typedef struct REALobjectStruct *REALobject;
typedef struct REALstringStruct *REALstring;
typedef struct REALarrayStruct *REALarray;
typedef struct REALmemoryBlockStruct *REALmemoryBlock;
typedef struct REALfolderItemStruct *REALfolderItem;

/* The host string record as the host lays it out: the second word points one byte before the
 * text, the fourth word is the text's byte length. The other words are the host's own. */
struct REALstringStruct {
  int32_t refCount;        /* host's reference count */
  const char *privateData; /* one byte before the first byte of text */
  int32_t reserved;        /* host's own */
  int32_t length;          /* byte length of the text */
  uint32_t encoding;       /* CFStringEncoding number; 0xFFFF: bytes without encoding */
};

/* The record that "PluginGetStringData" fills: the string's bytes in a requested encoding. */
typedef struct REALstringData {
  const void *data;
  size_t length;
  uint32_t encoding;
} REALstringData;

/* Any plug-in function handed to the host. Its real signature comes from its declaration. */
typedef void (*REALproc)(void);

/* The resolver handed to REALPluginMain: entry-point name to address, or null. */
typedef void *(*REALresolver)(const char *entryName);

/* Marks a property read (or written) by the host's standard accessor at the offset given in
 * the property's `param` word. */
#define REALstandardGetter ((REALproc)(intptr_t)-1)
#define REALstandardSetter ((REALproc)(intptr_t)-1)

typedef struct REALattribute {
  const char *name;
  const char *value;
} REALattribute;

/* Property record: 12 words. The legacy layout (level 9) keeps the first 10. */
typedef struct REALproperty {
  const char *group;
  const char *name;
  const char *type;
  uint32_t flags;
  REALproc getter; /* a function, REALstandardGetter, or null */
  REALproc setter; /* a function, REALstandardSetter, or null */
  uint32_t param;  /* instance-data offset for the standard accessors */
  REALproc editor;
  uint32_t enumCount;
  const char **enumEntries;
  uint32_t attributeCount; /* not in the legacy record */
  REALattribute *attributes;
} REALproperty;

/* Method record: 6 words. The legacy layout keeps the first 4. */
typedef struct REALmethodDefinition {
  REALproc function;
  REALproc setterFunction;
  const char *declaration;
  uint32_t mFlags;
  uint32_t attributeCount; /* not in the legacy record */
  REALattribute *attributes;
} REALmethodDefinition;

/* Event record: 4 words. The legacy layout keeps the first 2. The host keeps its own value
 * in forSystemUse of the record it was given. */
typedef struct REALevent {
  const char *declaration;
  uint32_t forSystemUse;
  uint32_t attributeCount; /* not in the legacy record */
  REALattribute *attributes;
} REALevent;

/* Constant record: 5 words. The legacy layout keeps the first 3. */
typedef struct REALconstant {
  const char *declaration;
  uint32_t reserved1;
  uint32_t reserved2;
  uint32_t attributeCount; /* not in the legacy record */
  REALattribute *attributes;
} REALconstant;

/* Class definition. The first 25 words are the legacy layout (level 9); the last four words
 * exist only in the current layout (levels 10 to 12). */
typedef struct REALclassDefinition {
  uint32_t version;
  const char *name;
  const char *superName;
  uint32_t dataSize;
  uint32_t forSystemUse; /* the host writes the instance-data offset here */
  REALproc constructor;
  REALproc destructor;
  REALproperty *properties;
  uint32_t propertyCount;
  REALmethodDefinition *methods;
  uint32_t methodCount;
  REALevent *events;
  uint32_t eventCount;
  void *eventInstances;
  uint32_t eventInstanceCount;
  const char *interfaces;
  REALattribute *attributes;
  uint32_t attributeCount;
  REALconstant *constants;
  uint32_t constantCount;
  uint32_t mFlags;
  REALproperty *sharedProperties;
  uint32_t sharedPropertyCount;
  REALmethodDefinition *sharedMethods;
  uint32_t sharedMethodCount;
  /* current layout only */
  void *delegates;
  uint32_t delegateCount;
  void *enums;
  uint32_t enumCount;
} REALclassDefinition;

/* Word counts of the legacy (level 9) records. */
enum {
  kREALLegacyClassWords = 25,
  kREALLegacyPropertyWords = 10,
  kREALLegacyMethodWords = 4,
  kREALLegacyEventWords = 2,
  kREALLegacyConstantWords = 3
};

/* Class flags. */
#define REALconsoleSafe 4 /* the class may be used in console and built applications */

/* Array element type for arrays of objects. */
#define REALArrayTypeObject 4

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#define REAL_STATIC_ASSERT static_assert
#else
#define REAL_STATIC_ASSERT _Static_assert
#endif
REAL_STATIC_ASSERT(sizeof(void *) == 4, "plug-in records are 32-bit words: build with -m32");
REAL_STATIC_ASSERT(sizeof(REALproperty) == 12 * 4, "REALproperty is 12 words");
REAL_STATIC_ASSERT(sizeof(REALmethodDefinition) == 6 * 4, "method record is 6 words");
REAL_STATIC_ASSERT(sizeof(REALevent) == 4 * 4, "REALevent is 4 words");
REAL_STATIC_ASSERT(sizeof(REALconstant) == 5 * 4, "constant record is 5 words");
REAL_STATIC_ASSERT(sizeof(REALclassDefinition) == 29 * 4, "class definition is 29 words");
REAL_STATIC_ASSERT(offsetof(REALclassDefinition, delegates) == 25 * 4, "legacy part is 25 words");
REAL_STATIC_ASSERT(sizeof(REALstringData) == 3 * 4, "REALstringData is 3 words");

#endif
