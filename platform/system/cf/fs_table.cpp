// The interned path table behind FSRefs and node IDs.
#include "fs_table.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utf8proc.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <unordered_map>

namespace qzx_cf {
namespace {

constexpr uint32_t kRefMagic = 0x51465352;  // marks an FSRef made here
constexpr UInt32 kFirstNodeID = 100;

struct RefLayout {
  uint32_t magic;
  uint32_t index;
  uint32_t check;
  uint8_t unused[68];
};
static_assert(sizeof(RefLayout) == sizeof(FSRef), "an FSRef is 80 bytes");

struct PathTable {
  std::mutex lock;
  std::deque<std::string> paths;
  std::unordered_map<std::string, uint32_t> indexes;
};

// Never destroyed, so FSRefs stay valid while static destructors run.
PathTable &Table() {
  static auto *table = new PathTable;
  return *table;
}

uint32_t Intern(const std::string &path) {
  PathTable &t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  auto found = t.indexes.find(path);
  if (found != t.indexes.end()) return found->second;
  uint32_t index = (uint32_t)t.paths.size();
  t.paths.push_back(path);
  t.indexes.emplace(path, index);
  return index;
}

bool PathAt(uint32_t index, std::string *path) {
  PathTable &t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  if (index >= t.paths.size()) return false;
  *path = t.paths[index];
  return true;
}

uint32_t CheckWord(const std::string &path, uint32_t index) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : path) hash = (hash ^ c) * 16777619u;
  return hash ^ (index * 2654435761u) ^ 0x5A5AC3C3u;
}

// The decomposed form of a UTF-8 name; empty when it is not valid UTF-8.
std::string Decomposed(const std::string &name) {
  utf8proc_uint8_t *out = utf8proc_NFD(reinterpret_cast<const utf8proc_uint8_t *>(name.c_str()));
  if (!out) return std::string();
  std::string text(reinterpret_cast<char *>(out));
  free(out);
  return text;
}

// The entry of a folder whose name is `name` in another normalization form, as HFS+ finds a
// name composed or decomposed: false when there is none.
bool FindEntryInAnyForm(const std::string &folder, const std::string &name, std::string *entry) {
  std::string wanted = Decomposed(name);
  if (wanted.empty()) return false;
  DIR *dir = opendir(folder.c_str());
  if (!dir) return false;
  bool found = false;
  while (struct dirent *e = readdir(dir)) {
    if (Decomposed(e->d_name) == wanted) {
      *entry = e->d_name;
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

// The path with each component that is missing as written replaced by the entry that has the
// same name in another normalization form; false when a component is missing in every form.
bool MatchNormalization(const std::string &path, std::string *matched) {
  std::string out;
  if (path[0] != '/') {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return false;
    out = cwd;
  }
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    std::string folder = out.empty() ? "/" : out;
    std::string next = folder == "/" ? "/" + part : folder + "/" + part;
    struct stat info;
    std::string entry;
    if (lstat(next.c_str(), &info) != 0) {
      if (!FindEntryInAnyForm(folder, part, &entry)) return false;
      next = folder == "/" ? "/" + entry : folder + "/" + entry;
    }
    out = next;
  }
  *matched = out.empty() ? "/" : out;
  return true;
}

bool RealPath(const std::string &path, std::string *canonical) {
  char *resolved = realpath(path.c_str(), nullptr);
  if (!resolved) return false;
  *canonical = resolved;
  free(resolved);
  return true;
}

}  // namespace

bool CanonicalPath(const std::string &path, std::string *canonical) {
  if (path.empty()) return false;
  if (RealPath(path, canonical)) return true;
  std::string matched;
  return MatchNormalization(path, &matched) && RealPath(matched, canonical);
}

void MakeRef(const std::string &canonical, FSRef *ref) {
  RefLayout layout;
  memset(&layout, 0, sizeof layout);
  layout.magic = kRefMagic;
  layout.index = Intern(canonical);
  layout.check = CheckWord(canonical, layout.index);
  memcpy(ref, &layout, sizeof layout);
}

bool RefPath(const FSRef *ref, std::string *path) {
  RefLayout layout;
  memcpy(&layout, ref, sizeof layout);
  if (layout.magic != kRefMagic || !PathAt(layout.index, path)) return false;
  return layout.check == CheckWord(*path, layout.index);
}

UInt32 NodeID(const std::string &canonical) {
  if (canonical == "/") return kRootNodeID;
  return kFirstNodeID + Intern(canonical);
}

bool NodePath(UInt32 nodeID, std::string *path) {
  if (nodeID == kRootNodeID) {
    *path = "/";
    return true;
  }
  return nodeID >= kFirstNodeID && PathAt(nodeID - kFirstNodeID, path);
}

std::string ParentPath(const std::string &canonical) {
  size_t cut = canonical.rfind('/');
  if (cut == std::string::npos || cut == 0) return "/";
  return canonical.substr(0, cut);
}

std::string LeafName(const std::string &canonical) {
  if (canonical == "/") return "/";
  return canonical.substr(canonical.rfind('/') + 1);
}

std::string JoinPath(const std::string &folder, const std::string &name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string SwapSeparators(std::string name) {
  for (char &c : name) {
    if (c == ':') c = '/';
    else if (c == '/') c = ':';
  }
  return name;
}

}  // namespace qzx_cf
