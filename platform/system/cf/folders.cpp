// FSFindFolder: the special folders of the system, local and user domains. The system domain
// lives under the system root: the folder the loaded system library was installed in, or the
// one a host sets.
#include "faults.h"
#include "fs_table.h"
#include "internal.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace qzx_cf {
namespace {

constexpr char kLibrarySuffix[] = "/System/Library/Frameworks/ApplicationServices.framework/ApplicationServices";

std::mutex gRootLock;
std::string *gSystemRoot;  // null: not set

// A function of this library that no other object can interpose, to find the library's file.
void LibraryMarker() {}

// The root the loaded system library belongs to ("/" when it is not inside a system root).
std::string DefaultSystemRoot() {
  Dl_info info;
  std::string library;
  if (dladdr(reinterpret_cast<void *>(&LibraryMarker), &info) && info.dli_fname &&
      !CanonicalPath(info.dli_fname, &library))
    library = info.dli_fname;
  const std::string suffix = kLibrarySuffix;
  if (library.size() > suffix.size() && library.compare(library.size() - suffix.size(), suffix.size(), suffix) == 0)
    return library.substr(0, library.size() - suffix.size());
  return "/";
}

std::string SystemRoot() {
  std::lock_guard<std::mutex> lock(gRootLock);
  return gSystemRoot ? *gSystemRoot : DefaultSystemRoot();
}

// The Library folder of a domain; empty for a domain without one.
std::string DomainLibrary(FSVolumeRefNum domain) {
  switch (domain) {
    case kOnSystemDisk:
    case kOnAppropriateDisk:
    case kSystemDomain:
    case kVolumeRefNum: return JoinPath(SystemRoot(), "System/Library");
    case kLocalDomain: return JoinPath(SystemRoot(), "Library");
    case kUserDomain: {
      const char *home = getenv("HOME");
      return home && *home ? JoinPath(home, "Library") : std::string();
    }
    default: return std::string();
  }
}

// The path of a folder type within a domain; empty when unknown.
std::string FolderPath(FSVolumeRefNum domain, OSType folderType) {
  if (folderType == kTemporaryFolderType) {
    const char *tmp = getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
  }
  std::string library = DomainLibrary(domain);
  if (library.empty()) return library;
  switch (folderType) {
    case kFrameworksFolderType: return JoinPath(library, "Frameworks");
    case kDomainLibraryFolderType: return library;
    case kApplicationSupportFolderType: return JoinPath(library, "Application Support");
    default: return std::string();
  }
}

// Creates a folder and its missing parents.
bool MakeFolders(const std::string &path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  std::string parent = ParentPath(path);
  if (parent != path && !MakeFolders(parent)) return false;
  return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

}  // namespace

}  // namespace qzx_cf

using namespace qzx_cf;

void QZXFileManagerSetSystemRoot(const char *path) {
  std::lock_guard<std::mutex> lock(gRootLock);
  delete gSystemRoot;
  gSystemRoot = path ? new std::string(path) : nullptr;
}

OSErr FSFindFolder(FSVolumeRefNum vRefNum, OSType folderType, Boolean createFolder, FSRef *foundRef) {
  QZX_CF_FAULT(return static_cast<OSErr>(qzx_code_));
  if (!foundRef) return paramErr;
  std::string path = FolderPath(vRefNum, folderType);
  if (path.empty()) return DomainLibrary(vRefNum).empty() && folderType != kTemporaryFolderType ? nsvErr : fnfErr;
  std::string canonical;
  if (!CanonicalPath(path, &canonical) && !(createFolder && MakeFolders(path) && CanonicalPath(path, &canonical)))
    return fnfErr;
  MakeRef(canonical, foundRef);
  return noErr;
}
