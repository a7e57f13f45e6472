// Class registration and the conversion of a class definition into the legacy layout that
// level-9 hosts read. The legacy element tables live for the process: the host keeps using
// them after registration.
#include "class_registration.h"

#include <stdlib.h>
#include <string.h>

#include "host_interface.h"
#include "plugin_state.h"

// `count` zero-filled records of `wordsEach` words, or null for a null table or count 0.
static void *NewLegacyTable(const void *table, uint32_t count, size_t wordsEach)
{
    if (table == nullptr || count == 0)
        return nullptr;
    return calloc(count, wordsEach * sizeof(uint32_t));
}

// Copies the leading `legacyWords` of each `currentWords`-word record into `legacy`.
static void CopyLeadingWords(void *legacy, const void *current, uint32_t count, size_t legacyWords,
                             size_t currentWords)
{
    char *to = static_cast<char *>(legacy);
    const char *from = static_cast<const char *>(current);
    for (uint32_t i = 0; i < count; i++)
        memcpy(to + i * legacyWords * 4, from + i * currentWords * 4, legacyWords * 4);
}

// A new legacy table for a table of current records, or null (also when out of memory).
static void *FixTable(const void *table, uint32_t count, size_t legacyWords, size_t currentWords)
{
    void *legacy = NewLegacyTable(table, count, legacyWords);
    if (legacy)
        CopyLeadingWords(legacy, table, count, legacyWords, currentWords);
    return legacy;
}

// A new table of legacy property records, or null.
LegacyProperty *FixProperties(const REALproperty *properties, uint32_t count)
{
    return static_cast<LegacyProperty *>(
        FixTable(properties, count, kREALLegacyPropertyWords, sizeof(REALproperty) / 4));
}

// A new legacy method table, or null.
static LegacyMethod *FixMethods(const REALmethodDefinition *methods, uint32_t count)
{
    return static_cast<LegacyMethod *>(
        FixTable(methods, count, kREALLegacyMethodWords, sizeof(REALmethodDefinition) / 4));
}

// A new legacy constant table, or null.
static LegacyConstant *FixConstants(const REALconstant *constants, uint32_t count)
{
    return static_cast<LegacyConstant *>(
        FixTable(constants, count, kREALLegacyConstantWords, sizeof(REALconstant) / 4));
}

// A new legacy event table, or null. Each static event record's forSystemUse is pointed at
// its copy, since the host keeps its own word in the record it received.
static LegacyEvent *FixEvents(REALevent *events, uint32_t count)
{
    LegacyEvent *legacy =
        static_cast<LegacyEvent *>(NewLegacyTable(events, count, kREALLegacyEventWords));
    if (legacy == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < count; i++) {
        legacy[i].declaration = events[i].declaration;
        legacy[i].forSystemUse = events[i].forSystemUse;
        events[i].forSystemUse = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&legacy[i]));
    }
    return legacy;
}

// True when a table that should exist could not be allocated.
static bool TableMissing(const void *current, uint32_t count, const void *legacy)
{
    return current != nullptr && count != 0 && legacy == nullptr;
}

// Frees the element tables of a legacy record that could not be completed.
static void FreeLegacyTables(LegacyClassDefinition *record)
{
    free(record->properties);
    free(record->methods);
    free(record->constants);
    free(record->sharedProperties);
    free(record->sharedMethods);
}

// Fills the member tables of `record` from `definition`; false when out of memory (the
// event records are linked only once everything else has been allocated).
static bool FixMemberTables(LegacyClassDefinition *record, REALclassDefinition *definition)
{
    record->properties = FixProperties(definition->properties, definition->propertyCount);
    record->methods = FixMethods(definition->methods, definition->methodCount);
    record->constants = FixConstants(definition->constants, definition->constantCount);
    record->sharedProperties =
        FixProperties(definition->sharedProperties, definition->sharedPropertyCount);
    record->sharedMethods = FixMethods(definition->sharedMethods, definition->sharedMethodCount);
    bool missing =
        TableMissing(definition->properties, definition->propertyCount, record->properties) ||
        TableMissing(definition->methods, definition->methodCount, record->methods) ||
        TableMissing(definition->constants, definition->constantCount, record->constants) ||
        TableMissing(definition->sharedProperties, definition->sharedPropertyCount,
                     record->sharedProperties) ||
        TableMissing(definition->sharedMethods, definition->sharedMethodCount,
                     record->sharedMethods);
    if (!missing) {
        record->events = FixEvents(definition->events, definition->eventCount);
        missing = TableMissing(definition->events, definition->eventCount, record->events);
    }
    if (missing)
        FreeLegacyTables(record);
    return !missing;
}

// A new legacy class record for `definition`, or null when out of memory.
LegacyClassDefinition *FixClass(REALclassDefinition *definition)
{
    LegacyClassDefinition *record =
        static_cast<LegacyClassDefinition *>(calloc(1, sizeof(LegacyClassDefinition)));
    if (record == nullptr)
        return nullptr;
    record->version = static_cast<uint32_t>(CurrentREALControlVersion);
    record->name = definition->name;
    record->superName = definition->superName;
    record->dataSize = definition->dataSize;
    record->forSystemUse = definition->forSystemUse;
    record->constructor = definition->constructor;
    record->destructor = definition->destructor;
    if (!FixMemberTables(record, definition)) {
        free(record);
        return nullptr;
    }
    record->propertyCount = definition->propertyCount;
    record->methodCount = definition->methodCount;
    record->eventCount = definition->eventCount;
    record->eventInstances = definition->eventInstances;
    record->eventInstanceCount = definition->eventInstanceCount;
    record->interfaces = definition->interfaces;
    record->attributes = nullptr;
    record->attributeCount = 0;
    record->constantCount = definition->constantCount;
    record->mFlags = definition->mFlags;
    record->sharedPropertyCount = definition->sharedPropertyCount;
    record->sharedMethodCount = definition->sharedMethodCount;
    return record;
}

// Rounds an instance-data size up to a multiple of 16 (0 stays 0).
static uint32_t RoundDataSize(uint32_t size)
{
    uint32_t rest = size % 16;
    return rest == 0 ? size : size + (16 - rest);
}

// Adapts `definition` to the SDK level and hands it to the host.
void MyREALRegisterClass(REALclassDefinition *definition)
{
    if (definition == nullptr)
        return;
    definition->dataSize = RoundDataSize(definition->dataSize);
    if (CurrentREALControlVersion > 9) {
        definition->version = static_cast<uint32_t>(CurrentREALControlVersion);
        REALRegisterClass(definition);
        return;
    }
    // The legacy record goes over the head of the static definition itself; its later
    // fields keep their values. Without memory the class is not registered.
    LegacyClassDefinition *legacy = FixClass(definition);
    if (legacy == nullptr)
        return;
    memcpy(definition, legacy, sizeof(LegacyClassDefinition));
    REALRegisterClass(definition);
    free(legacy);
}
