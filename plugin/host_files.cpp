// Host runtime operations on memory blocks and folder items.
#include "host_interface.h"

#include "host_binding.h"

// The data pointer of `block`, or null.
void *REALMemoryBlockGetPtr(REALmemoryBlock block)
{
    BIND_HOST_ENTRY(void *(*)(REALmemoryBlock), "memoryBlockGetPtr");
    if (fn == nullptr || block == nullptr)
        return nullptr;
    return fn(block);
}

// The byte size of `block`, or 0.
int32_t REALMemoryBlockGetSize(REALmemoryBlock block)
{
    BIND_HOST_ENTRY(int32_t (*)(REALmemoryBlock), "memoryBlockGetSize");
    if (fn == nullptr || block == nullptr)
        return 0;
    return fn(block);
}

// A new FolderItem for `spec` (one reference), or nil.
REALfolderItem REALFolderItemFromFSSpec(const FSSpec *spec)
{
    BIND_HOST_ENTRY(REALfolderItem (*)(const FSSpec *), "FolderItemFromFSSpec");
    if (fn == nullptr || spec == nullptr)
        return nullptr;
    return fn(spec);
}

// Fills `spec` for `item`; true on success.
bool REALFSSpecFromFolderItem(FSSpec *spec, REALfolderItem item)
{
    BIND_HOST_ENTRY(bool (*)(FSSpec *, REALfolderItem), "REALFSSpecFromFolderItem");
    if (fn == nullptr || spec == nullptr || item == nullptr)
        return false;
    return fn(spec, item);
}

// Without `name`: the FSRef of the existing item. With `name`: the parent folder's FSRef
// and the item's name. True on success.
bool REALFSRefFromFolderItem(REALfolderItem item, FSRef *ref, HFSUniStr255 *name)
{
    BIND_HOST_ENTRY(bool (*)(REALfolderItem, FSRef *, HFSUniStr255 *), "REALFSRefFromFolderItem");
    if (fn == nullptr || item == nullptr || ref == nullptr)
        return false;
    return fn(item, ref, name);
}

// A new FolderItem for the item `name` inside the folder `parent` (one reference), or nil.
REALfolderItem REALFolderItemFromParentFSRef(const FSRef *parent, const HFSUniStr255 *name)
{
    BIND_HOST_ENTRY(REALfolderItem (*)(const FSRef *, const HFSUniStr255 *),
                    "REALFolderItemFromParentFSRef");
    if (fn == nullptr || parent == nullptr || name == nullptr)
        return nullptr;
    return fn(parent, name);
}
