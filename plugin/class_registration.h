/*
 * Class registration: adapts a static class definition to the SDK level and hands it to the
 * host. Level 9 hosts take the legacy layout: a 25-word class record whose member tables use
 * shorter element records (the trailing attribute words left out).
 */
#ifndef QZX_CLASS_REGISTRATION_H
#define QZX_CLASS_REGISTRATION_H

#include <stdint.h>

#include "REALplugin.h"

/* Legacy property record: the first 10 words of REALproperty. */
typedef struct LegacyProperty {
    uint32_t words[kREALLegacyPropertyWords];
} LegacyProperty;

/* Legacy method record: function, setter function, declaration, flags. */
typedef struct LegacyMethod {
    uint32_t words[kREALLegacyMethodWords];
} LegacyMethod;

/* Legacy event record: declaration, forSystemUse. */
typedef struct LegacyEvent {
    const char *declaration;
    uint32_t forSystemUse;
} LegacyEvent;

/* Legacy constant record: declaration and the two words after it. */
typedef struct LegacyConstant {
    uint32_t words[kREALLegacyConstantWords];
} LegacyConstant;

/* Legacy class record: the fields of REALclassDefinition from version through
 * sharedMethodCount, same positions, tables of legacy element records. */
typedef struct LegacyClassDefinition {
    uint32_t version;
    const char *name;
    const char *superName;
    uint32_t dataSize;
    uint32_t forSystemUse;
    REALproc constructor;
    REALproc destructor;
    LegacyProperty *properties;
    uint32_t propertyCount;
    LegacyMethod *methods;
    uint32_t methodCount;
    LegacyEvent *events;
    uint32_t eventCount;
    void *eventInstances;
    uint32_t eventInstanceCount;
    const char *interfaces;
    REALattribute *attributes;
    uint32_t attributeCount;
    LegacyConstant *constants;
    uint32_t constantCount;
    uint32_t mFlags;
    LegacyProperty *sharedProperties;
    uint32_t sharedPropertyCount;
    LegacyMethod *sharedMethods;
    uint32_t sharedMethodCount;
} LegacyClassDefinition;

static_assert(sizeof(LegacyProperty) == kREALLegacyPropertyWords * 4, "legacy property words");
static_assert(sizeof(LegacyMethod) == kREALLegacyMethodWords * 4, "legacy method words");
static_assert(sizeof(LegacyEvent) == kREALLegacyEventWords * 4, "legacy event words");
static_assert(sizeof(LegacyConstant) == kREALLegacyConstantWords * 4, "legacy constant words");
static_assert(sizeof(LegacyClassDefinition) == kREALLegacyClassWords * 4, "legacy class words");

/* Rounds the instance-data size, adapts the definition to the SDK level and registers it. */
void MyREALRegisterClass(REALclassDefinition *definition);

/* A new zero-filled legacy record built from `definition` (caller frees it with free). Its
 * element tables are new heap blocks that live for the process. At the same time each static
 * event record's forSystemUse is pointed at its legacy copy. */
LegacyClassDefinition *FixClass(REALclassDefinition *definition);

/* A new table of `count` legacy property records, or null for a null table or count 0. */
LegacyProperty *FixProperties(const REALproperty *properties, uint32_t count);

#endif
