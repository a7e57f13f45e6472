// The resolver's table: entry-point name to the host function behind it.
#ifndef QZX_HOST_ENTRIES_H
#define QZX_HOST_ENTRIES_H

#include <map>
#include <string>

namespace qzx_host {

using EntryTable = std::map<std::string, void *>;

// Each file of entry points adds its own.
void AddStringEntries(EntryTable &t);
void AddObjectEntries(EntryTable &t);
void AddPropertyEntries(EntryTable &t);
void AddArrayEntries(EntryTable &t);
void AddVariantEntries(EntryTable &t);
void AddMemoryBlockEntries(EntryTable &t);
void AddFolderItemEntries(EntryTable &t);

}  // namespace qzx_host

#endif
