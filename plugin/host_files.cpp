// The slots of the host operations on memory blocks and folder items.
#include "host_interface.h"

// A missing entry's stub takes the entry's parameters and uses none.
#pragma GCC diagnostic ignored "-Wunused-parameter"

// clang-format off
DEFINE_HOST_ENTRY(MemoryBlockGetPtr, "memoryBlockGetPtr", void *, (REALmemoryBlock b), (b), nullptr);
DEFINE_HOST_ENTRY(MemoryBlockGetSize, "memoryBlockGetSize", int32_t, (REALmemoryBlock b), (b), 0);
DEFINE_HOST_ENTRY(FolderItemFromFSSpec, "FolderItemFromFSSpec", REALfolderItem,
                  (const FSSpec *s), (s), nullptr);
DEFINE_HOST_ENTRY(FSSpecFromFolderItem, "REALFSSpecFromFolderItem", bool,
                  (FSSpec *s, REALfolderItem i), (s, i), false);
DEFINE_HOST_ENTRY(FSRefFromFolderItem, "REALFSRefFromFolderItem", bool,
                  (REALfolderItem i, FSRef *r, HFSUniStr255 *n), (i, r, n), false);
DEFINE_HOST_ENTRY(FolderItemFromParentFSRef, "REALFolderItemFromParentFSRef", REALfolderItem,
                  (const FSRef *p, const HFSUniStr255 *n), (p, n), nullptr);
// clang-format on
