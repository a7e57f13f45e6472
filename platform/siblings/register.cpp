// Class registration at the negotiated SDK level.
//
// Levels 10 to 12 take the static definition as it stands, with its version set to the level.
// Level 9 takes the legacy layout: the first 25 words of the definition with short element
// records (the trailing attribute words of each record dropped). The legacy copies are built in
// one zero-filled block per class, which the host keeps using for the life of the process; the
// blocks stay chained from a plain global so that they remain reachable.
#include "host_glue.h"

#include <cstdlib>
#include <cstring>

namespace qzx_siblings {
namespace {

using RegisterClassProc = void (*)(REALclassDefinition *);

// One legacy class record and its element tables, kept for the life of the process.
struct LegacyBlock {
  LegacyBlock *next;
  REALclassDefinition record;  // only the first 25 words are read at level 9
};

LegacyBlock *gLegacyBlocks = nullptr;

// Copies `count` records of `fromWords` words each, keeping the first `toWords` of each.
void *ShortRecords(const void *records, uint32_t count, size_t fromWords, size_t toWords) {
  if (!records || count == 0) return nullptr;
  auto *table = static_cast<uint32_t *>(std::calloc(count, toWords * sizeof(uint32_t)));
  if (!table) return nullptr;
  const auto *from = static_cast<const uint32_t *>(records);
  for (uint32_t i = 0; i < count; ++i)
    std::memcpy(table + i * toWords, from + i * fromWords, toWords * sizeof(uint32_t));
  return table;
}

template <typename Record>
void *ShortTable(const Record *records, uint32_t count, size_t toWords) {
  return ShortRecords(records, count, sizeof(Record) / sizeof(uint32_t), toWords);
}

// Builds the legacy record of a definition in a new block chained from gLegacyBlocks.
REALclassDefinition *LegacyRecord(const REALclassDefinition *def) {
  auto *block = static_cast<LegacyBlock *>(std::calloc(1, sizeof(LegacyBlock)));
  if (!block) return nullptr;
  block->next = gLegacyBlocks;
  gLegacyBlocks = block;
  REALclassDefinition *legacy = &block->record;
  std::memcpy(legacy, def, kREALLegacyClassWords * sizeof(uint32_t));
  legacy->version = 9;
  legacy->properties =
      static_cast<REALproperty *>(ShortTable(def->properties, def->propertyCount, kREALLegacyPropertyWords));
  legacy->methods =
      static_cast<REALmethodDefinition *>(ShortTable(def->methods, def->methodCount, kREALLegacyMethodWords));
  legacy->events = static_cast<REALevent *>(ShortTable(def->events, def->eventCount, kREALLegacyEventWords));
  legacy->constants =
      static_cast<REALconstant *>(ShortTable(def->constants, def->constantCount, kREALLegacyConstantWords));
  legacy->sharedProperties = static_cast<REALproperty *>(
      ShortTable(def->sharedProperties, def->sharedPropertyCount, kREALLegacyPropertyWords));
  legacy->sharedMethods = static_cast<REALmethodDefinition *>(
      ShortTable(def->sharedMethods, def->sharedMethodCount, kREALLegacyMethodWords));
  legacy->attributes = nullptr;
  legacy->attributeCount = 0;
  return legacy;
}

}  // namespace

// True when the host says it will make no object of that class (the stand-in host's own
// entry); such a class is left unregistered, as a set without that plug-in would leave it.
bool HostRefusesClass(const char *name) {
  auto refused = reinterpret_cast<bool (*)(const char *)>(HostEntry("QZXClassRefused"));
  return refused && refused(name);
}

void RegisterClassAtLevel(REALclassDefinition *definition, int level) {
  auto registerClass = reinterpret_cast<RegisterClassProc>(HostEntry("PluginRegisterClass"));
  if (!registerClass || HostRefusesClass(definition->name)) return;
  if (level > 9) {
    definition->version = static_cast<uint32_t>(level);
    registerClass(definition);
    return;
  }
  REALclassDefinition *legacy = LegacyRecord(definition);
  if (legacy) registerClass(legacy);
}

}  // namespace qzx_siblings
