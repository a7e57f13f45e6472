// The File Manager calls on FSRefs and FSSpecs, backed by the real file system.
#include "faults.h"
#include "fs_names.h"
#include "fs_table.h"
#include "internal.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace qzx_cf {
namespace {

// 66 years of 365 days plus 17 leap days make 24,107 days, times 86,400 seconds.
constexpr double kSeconds1904To1970 = 2082844800.0;

// An item at the path, its names in either normalization form.
bool Exists(const std::string &path) {
  struct stat info;
  std::string canonical;
  // lstat does not follow a final symbolic link, so a dangling link counts as existing although
  // CanonicalPath, which resolves links, fails on it.
  return lstat(path.c_str(), &info) == 0 || CanonicalPath(path, &canonical);
}

// A UTCDateTime (seconds since 1904, 1/65536 fractions) of a POSIX time.
UTCDateTime DateTimeOf(const struct timespec &t) {
  UTCDateTime out;
  uint64_t seconds = (uint64_t)((double)t.tv_sec + kSeconds1904To1970);
  // The count since 1904 outgrows 32 bits at POSIX time 2,212,122,496; from there highSeconds is 1
  // and lowSeconds starts again at 0.
  out.highSeconds = (UInt16)(seconds >> 32);
  out.lowSeconds = (UInt32)seconds;
  // Half a second, 500,000,000 ns, gives 32768, and 999,999,999 ns gives 65535, so the result fits
  // 16 bits. The product itself needs 64.
  out.fraction = (UInt16)((uint64_t)t.tv_nsec * 65536 / 1000000000);
  return out;
}

// Hidden entries count too. A folder that cannot be opened gives 0, the same as an empty one.
UInt32 EntryCount(const std::string &path) {
  DIR *dir = opendir(path.c_str());
  if (!dir) return 0;
  UInt32 count = 0;
  while (struct dirent *entry = readdir(dir))
    if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) ++count;
  closedir(dir);
  return count;
}

// Fills the requested fields of the catalog record.
void FillCatalogInfo(const std::string &path, const struct stat &st, FSCatalogInfoBitmap which, FSCatalogInfo *info) {
  bool isDir = S_ISDIR(st.st_mode);
  if (which & kFSCatInfoNodeFlags) info->nodeFlags = isDir ? kFSNodeIsDirectoryMask : 0;
  if (which & kFSCatInfoVolume) info->volume = kVolumeRefNum;
  // ParentPath maps "/" to itself, so without this case the root would be its own parent, with ID
  // 2 instead of 1. NodeID interns its path, so asking for an ID can add to the table.
  if (which & kFSCatInfoParentDirID) info->parentDirID = path == "/" ? kRootParentID : NodeID(ParentPath(path));
  if (which & kFSCatInfoNodeID) info->nodeID = NodeID(path);
  if (which & kFSCatInfoTextEncoding) info->textEncodingHint = 0;
  if (which & kFSCatInfoSharingFlags) info->sharingFlags = 0;
  if (which & kFSCatInfoUserPrivs) info->userPrivileges = 0;
  if (which & kFSCatInfoCreateDate) info->createDate = DateTimeOf(st.st_ctim);
  if (which & kFSCatInfoContentMod) info->contentModDate = DateTimeOf(st.st_mtim);
  if (which & kFSCatInfoAttrMod) info->attributeModDate = DateTimeOf(st.st_ctim);
  if (which & kFSCatInfoAccessDate) info->accessDate = DateTimeOf(st.st_atim);
  if (which & kFSCatInfoBackupDate) memset(&info->backupDate, 0, sizeof info->backupDate);
  if (which & kFSCatInfoPermissions) {
    info->permissions[0] = st.st_uid;
    info->permissions[1] = st.st_gid;
    // Drops the file type bits: a regular file's mode 0100644 becomes 0644.
    info->permissions[2] = st.st_mode & 07777;
    info->permissions[3] = 0;
  }
  if (which & kFSCatInfoFinderInfo) memset(info->finderInfo, 0, sizeof info->finderInfo);
  if (which & kFSCatInfoFinderXInfo) memset(info->extFinderInfo, 0, sizeof info->extFinderInfo);
  if (which & kFSCatInfoValence) info->valence = isDir ? EntryCount(path) : 0;
  if (which & kFSCatInfoDataSizes) {
    info->dataLogicalSize = isDir ? 0 : (UInt64)st.st_size;
    info->dataPhysicalSize = isDir ? 0 : (UInt64)st.st_blocks * 512;
  }
  if (which & kFSCatInfoRsrcSizes) info->rsrcLogicalSize = info->rsrcPhysicalSize = 0;
}

// The FSSpec of a canonical path: its parent's node ID and its name.
void FillSpec(const std::string &path, FSSpec *spec) {
  memset(spec, 0, sizeof *spec);
  spec->vRefNum = kVolumeRefNum;
  spec->parID = (SInt32)(path == "/" ? kRootParentID : NodeID(ParentPath(path)));
  // PascalName would swap the root's "/" into ":", so the name is written by hand. FSpMakeFSRef
  // recognizes the pair of parent ID 1 and name "/".
  if (path == "/") {
    spec->name[0] = 1;
    spec->name[1] = '/';
  } else if (!PascalName(LeafName(path), spec->name)) {
    spec->name[0] = 1;
    spec->name[1] = '?';
  }
}

// The folder of a volume and directory ID: the directory itself, or the parent of the root.
OSErr DirectoryPath(FSVolumeRefNum vRefNum, SInt32 dirID, std::string *path) {
  if (vRefNum != kVolumeRefNum && vRefNum != 0) return nsvErr;
  if (dirID == 0) {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return dirNFErr;
    return CanonicalPath(cwd, path) ? (OSErr)noErr : (OSErr)dirNFErr;
  }
  struct stat st;
  // NodePath knows the root's ID 2 and the IDs NodeID handed out, but not 1, so FSpMakeFSRef
  // handles the root's parent before calling here. An interned path can outlive its item, hence
  // the fresh stat.
  if (!NodePath((UInt32)dirID, path) || stat(path->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return dirNFErr;
  return noErr;
}

}  // namespace

}  // namespace qzx_cf

using namespace qzx_cf;

// The stat runs even when only a name or parent is wanted, so a deleted item gives fnfErr and
// leaves the outputs untouched. Fields whose bit is not in whichInfo keep the caller's values.
OSErr FSGetCatalogInfo(const FSRef *ref, FSCatalogInfoBitmap whichInfo, FSCatalogInfo *catalogInfo,
                       HFSUniStr255 *outName, FSSpecPtr fsSpec, FSRef *parentRef) {
  QZX_CF_FAULT(return static_cast<OSErr>(qzx_code_));
  if (!ref) return paramErr;
  std::string path;
  if (!RefPath(ref, &path)) return nsvErr;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return fnfErr;
  if (catalogInfo) FillCatalogInfo(path, st, whichInfo, catalogInfo);
  if (outName) {
    // UnicodeName swaps separators, so ":" goes in for "/" to come out.
    UnicodeName(path == "/" ? ":" : LeafName(path), outName);  // the root is named "/"
  }
  if (fsSpec) FillSpec(path, fsSpec);
  if (parentRef) MakeRef(ParentPath(path), parentRef);  // the root's parent is the root
  return noErr;
}

// A missing item gives fnfErr but still a filled spec, so a caller can use it to name something
// not created yet. A null or empty name gives the spec of the folder itself.
OSErr FSMakeFSSpec(FSVolumeRefNum vRefNum, SInt32 dirID, ConstStr255Param fileName, FSSpec *spec) {
  QZX_CF_ENTRY();
  if (!spec) return paramErr;
  std::string folder;
  OSErr err = DirectoryPath(vRefNum, dirID, &folder);
  if (err != noErr) return err;
  if (!fileName || fileName[0] == 0) {
    FillSpec(folder, spec);
    return noErr;
  }
  std::string name;
  // A name with a colon, such as "a:b", becomes "a/b" and is refused, so partial pathnames do not
  // work here. The limit of 63 keeps the copy below, length byte included, within the 64 bytes of
  // the spec's name.
  if (!PosixNameOfPascal(fileName, &name) || fileName[0] > 63) return bdNamErr;
  memset(spec, 0, sizeof *spec);
  spec->vRefNum = kVolumeRefNum;
  spec->parID = (SInt32)NodeID(folder);
  memcpy(spec->name, fileName, (size_t)fileName[0] + 1);
  return Exists(JoinPath(folder, name)) ? (OSErr)noErr : (OSErr)fnfErr;
}

OSErr FSpMakeFSRef(const FSSpec *source, FSRef *newRef) {
  QZX_CF_FAULT(return static_cast<OSErr>(qzx_code_));
  if (!source || !newRef) return paramErr;
  // Has to come before DirectoryPath, which would answer dirNFErr for ID 1.
  if (source->vRefNum == kVolumeRefNum && source->parID == (SInt32)kRootParentID) {
    // Inside the root's parent there is only the root, named "/".
    if (source->name[0] == 0 || (source->name[0] == 1 && source->name[1] == '/')) {
      MakeRef("/", newRef);
      return noErr;
    }
    return fnfErr;
  }
  std::string folder, name, canonical;
  OSErr err = DirectoryPath(source->vRefNum, source->parID, &folder);
  if (err != noErr) return err;
  if (source->name[0] == 0) {
    MakeRef(folder, newRef);
    return noErr;
  }
  // The length is tested first because a larger length byte would send the conversion past the end
  // of the 64-byte name.
  if (source->name[0] > 63 || !PosixNameOfPascal(source->name, &name)) return bdNamErr;
  // Unlike FSMakeFSSpec, this needs an existing item, since an FSRef holds a canonical path. Links
  // are resolved, so a spec naming a link gives a ref to its target.
  if (!CanonicalPath(JoinPath(folder, name), &canonical)) return fnfErr;
  MakeRef(canonical, newRef);
  return noErr;
}

OSErr FSMakeFSRefUnicode(const FSRef *parentRef, UniCharCount nameLength, const UniChar *name,
                         TextEncoding textEncodingHint, FSRef *newRef) {
  QZX_CF_ENTRY();
  (void)textEncodingHint;
  if (!parentRef || !newRef || (nameLength > 0 && !name) || nameLength > 255) return paramErr;
  std::string folder, canonical;
  if (!RefPath(parentRef, &folder)) return nsvErr;
  struct stat st;
  if (stat(folder.c_str(), &st) != 0) return fnfErr;
  if (!S_ISDIR(st.st_mode)) return errFSNotAFolder;
  // The name as given comes first, so it wins when a folder holds the same name in two
  // normalization forms. An empty name yields no candidates and ends in fnfErr.
  for (const std::string &candidate : PosixNamesOfUnicode(name, nameLength)) {
    if (Exists(JoinPath(folder, candidate)) && CanonicalPath(JoinPath(folder, candidate), &canonical)) {
      MakeRef(canonical, newRef);
      return noErr;
    }
  }
  return fnfErr;
}

// Compares the interned paths as text without touching the disk, so refs to deleted items still
// compare, and two hard links to one file differ.
OSErr FSCompareFSRefs(const FSRef *ref1, const FSRef *ref2) {
  QZX_CF_ENTRY();
  if (!ref1 || !ref2) return paramErr;
  std::string a, b;
  if (!RefPath(ref1, &a) || !RefPath(ref2, &b)) return nsvErr;
  return a == b ? (OSErr)noErr : (OSErr)errFSRefsDifferent;
}

OSStatus FSRefMakePath(const FSRef *ref, UInt8 *path, UInt32 maxPathSize) {
  QZX_CF_ENTRY();
  if (!ref || !path || maxPathSize == 0) return paramErr;
  std::string text;
  if (!RefPath(ref, &text)) return nsvErr;
  if (!Exists(text)) return fnfErr;
  // The terminating null must fit as well: "/tmp" needs a maxPathSize of at least 5. Nothing is
  // written when it does not.
  if (text.size() + 1 > maxPathSize) return paramErr;
  memcpy(path, text.c_str(), text.size() + 1);
  return noErr;
}

OSStatus FSPathMakeRef(const UInt8 *path, FSRef *ref, Boolean *isDirectory) {
  QZX_CF_ENTRY();
  if (!path || !ref) return paramErr;
  std::string canonical;
  if (!CanonicalPath((const char *)path, &canonical)) return fnfErr;
  struct stat st;
  if (stat(canonical.c_str(), &st) != 0) return fnfErr;
  MakeRef(canonical, ref);
  if (isDirectory) *isDirectory = S_ISDIR(st.st_mode);
  return noErr;
}

// The caller owns the returned URL. The stat both rejects a vanished item and tells the URL
// whether it names a directory.
CFURLRef CFURLCreateFromFSRef(CFAllocatorRef allocator, const FSRef *fsRef) {
  QZX_CF_FAULT(return nullptr);
  if (!fsRef) return nullptr;
  std::string path;
  struct stat st;
  if (!RefPath(fsRef, &path) || stat(path.c_str(), &st) != 0) return nullptr;
  return CFURLCreateFromFileSystemRepresentation(allocator, (const UInt8 *)path.c_str(), (CFIndex)path.size(),
                                                 S_ISDIR(st.st_mode));
}

Boolean CFURLGetFSRef(CFURLRef url, FSRef *fsRef) {
  QZX_CF_FAULT(return false);
  UInt8 path[4096];
  if (!fsRef || !CFURLGetFileSystemRepresentation(url, true, path, sizeof path)) return false;
  // This nested call runs inside the entry opened above. Whatever its error code, the caller sees
  // only false.
  return FSPathMakeRef(path, fsRef, nullptr) == noErr;
}
