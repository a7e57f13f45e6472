// The resolver handed to REALPluginMain: entry-point name to host function, honouring the
// host's configuration (withheld names, no version entry) and counting every lookup.
#include "entries.h"
#include "runtime.h"

namespace qzx_host {
namespace {

// A destroyed instance (or anything but a live object) is recorded by the object lookup.
void *GetEventInstanceEntry(REALobject o, uint32_t word) {
  EntryScope entry("GetEventInstance");
  return EventInstance(o, word);
}

const EntryTable &Table() {
  static const EntryTable table = [] {
    EntryTable t;
    AddStringEntries(t);
    AddObjectEntries(t);
    AddPropertyEntries(t);
    AddArrayEntries(t);
    AddVariantEntries(t);
    AddMemoryBlockEntries(t);
    AddFolderItemEntries(t);
    t["GetEventInstance"] = (void *)&GetEventInstanceEntry;
    return t;
  }();
  return table;
}

}  // namespace

void *ResolveEntry(const char *name) {
  Host::Impl *live = Live();
  if (!name || !live) return nullptr;
  CountLookup(name);
  if (live->config.withheld.count(name)) return nullptr;
  if (!live->config.version && std::string(name) == "REALGetRBVersion") return nullptr;
  auto it = Table().find(name);
  return it == Table().end() ? nullptr : it->second;
}

}  // namespace qzx_host
