// The File Manager's process-wide table of item paths: an FSRef holds an index into it and a
// check word; node IDs are the table index plus an offset (the file system's root is 2, its
// parent 1), so an FSSpec's parent directory ID maps back to a path.
#pragma once

#include <CoreServices/CoreServices.h>

#include <string>

namespace qzx_cf {

constexpr FSVolumeRefNum kVolumeRefNum = -100;  // the one volume: the whole file system
constexpr UInt32 kRootNodeID = 2;
constexpr UInt32 kRootParentID = 1;

// The canonical absolute path of an existing item, or false. A name is found in composed or
// decomposed form, as HFS+ finds it, and the canonical path has the name as it is on disk.
bool CanonicalPath(const std::string &path, std::string *canonical);
// Fills an FSRef for a canonical path.
void MakeRef(const std::string &canonical, FSRef *ref);
// The path an FSRef names; false for a value that is no FSRef of this process.
bool RefPath(const FSRef *ref, std::string *path);
// The node ID of a canonical path.
UInt32 NodeID(const std::string &canonical);
// The path of a node ID; false for an unknown ID.
bool NodePath(UInt32 nodeID, std::string *path);

// The parent folder of a canonical path ("/" for "/") and the last component.
std::string ParentPath(const std::string &canonical);
std::string LeafName(const std::string &canonical);
// Joins a folder and a name.
std::string JoinPath(const std::string &folder, const std::string &name);

// Names across the Carbon boundary show '/' where the POSIX name has ':' and back.
std::string SwapSeparators(std::string name);

}  // namespace qzx_cf
