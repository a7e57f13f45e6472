// The host's FolderItem (a path that may or may not name an existing item), the global
// function GetFolderItem, and the FSRef / FSSpec bridges, which go through the File Manager.
#include <CoreFoundation/CoreFoundation.h>
#include <CoreServices/CoreServices.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "entries.h"
#include "runtime.h"

namespace qzx_host {
namespace {

// Size of the buffers for getcwd and FSRefMakePath. A longer path makes those calls fail rather
// than be cut short.
constexpr size_t kMaxPath = 4096;

char **PathSlot(REALobject o) {
  return ObjectIsA(o, FindClass("FolderItem")) ? static_cast<char **>(InstanceData(o)) : nullptr;
}

std::string PathOf(REALobject o) {
  char **slot = PathSlot(o);
  return slot && *slot ? *slot : "";
}

void FolderItemDestructor(REALobject o) {
  char **slot = static_cast<char **>(InstanceData(o));
  std::free(*slot);
  *slot = nullptr;
}

// An absolute path without ".", ".." or doubled and trailing slashes.
std::string Normalize(const std::string &path) {
  std::string full = path;
  if (full.empty() || full[0] != '/') {
    char cwd[kMaxPath];
    full = std::string(getcwd(cwd, sizeof cwd) ? cwd : "/") + "/" + full;
  }
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= full.size()) {
    size_t j = full.find('/', i);
    if (j == std::string::npos) j = full.size();
    std::string part = full.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") parts.push_back(part);
    i = j + 1;
  }
  std::string out;
  for (const std::string &p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

std::string ParentPath(const std::string &path) {
  if (path == "/") return "";
  size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string &path) {
  if (path == "/") return "";
  return path.substr(path.rfind('/') + 1);
}

// A name that stands for one item of a folder: not empty, ".", "..", and without '/' or NUL,
// so that a name handed in by a plug-in never reaches another folder.
bool IsItemName(const std::string &name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

bool Exists(const std::string &path) {
  struct stat st;
  return !path.empty() && lstat(path.c_str(), &st) == 0;
}

REALstring MakeString(const std::string &utf8) { return NewString(utf8.data(), (int32_t)utf8.size(), kEncodingUTF8); }

// UTF-16 text of a UTF-8 name, decomposed as HFS+ stores names; false when over 255 units.
bool ToHFSName(const std::string &utf8, HFSUniStr255 *out) {
  PlatformCallScope platformCalls;
  std::memset(out, 0, sizeof(*out));
  CFStringRef s = CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8 *>(utf8.data()),
                                          (CFIndex)utf8.size(), kCFStringEncodingUTF8, false);
  if (!s) return false;
  CFMutableStringRef m = CFStringCreateMutableCopy(kCFAllocatorDefault, 0, s);
  CFRelease(s);
  if (!m) return false;
  CFStringNormalize(m, kCFStringNormalizationFormD);
  CFIndex n = CFStringGetLength(m);
  bool ok = n <= 255;
  if (ok) {
    CFStringGetCharacters(m, CFRangeMake(0, n), out->unicode);
    out->length = (UInt16)n;
  }
  CFRelease(m);
  return ok;
}

bool FromUTF16(const UniChar *chars, CFIndex n, std::string *out) {
  PlatformCallScope platformCalls;
  CFStringRef s = CFStringCreateWithCharacters(kCFAllocatorDefault, chars, n);
  if (!s) return false;
  CFIndex used = 0;
  CFIndex len = CFStringGetLength(s);
  CFStringGetBytes(s, CFRangeMake(0, len), kCFStringEncodingUTF8, 0, false, nullptr, 0, &used);
  out->assign((size_t)used, '\0');
  CFStringGetBytes(s, CFRangeMake(0, len), kCFStringEncodingUTF8, 0, false, reinterpret_cast<UInt8 *>(&(*out)[0]), used,
                   &used);
  CFRelease(s);
  return true;
}

bool PathOfRef(const FSRef *ref, std::string *out) {
  UInt8 buf[kMaxPath];
  if (!ref || FSRefMakePath(ref, buf, sizeof buf) != noErr) return false;
  *out = reinterpret_cast<char *>(buf);
  return true;
}

bool RefOfPath(const std::string &path, FSRef *ref) {
  return !path.empty() && FSPathMakeRef(reinterpret_cast<const UInt8 *>(path.c_str()), ref, nullptr) == noErr;
}

// The items of a folder, sorted by name.
std::vector<std::string> Entries(const std::string &path) {
  std::vector<std::string> names;
  if (DIR *d = opendir(path.c_str())) {
    while (dirent *e = readdir(d))
      if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// "TrueItem(Index as integer) as Folderitem": the folder's index-th item (from 1), or nil.
REALobject TrueItem(REALobject o, int32_t index) {
  // The folder is read afresh on each call, so an index found earlier may name another item once
  // the folder changes.
  std::vector<std::string> names = Entries(PathOf(o));
  // The lower bound is tested first, so the cast never sees a negative number. With two items,
  // index 2 picks names[1] and index 3 gives nil.
  if (index < 1 || (size_t)index > names.size()) return nullptr;
  return NewFolderItem(PathOf(o) + (PathOf(o) == "/" ? "" : "/") + names[(size_t)index - 1]);
}

// "Child(name As String) As FolderItem"
REALobject Child(REALobject o, REALstring name) {
  std::string n = StringToUTF8(name);
  // The child need not exist; only its name is checked. Under the root the joined "//name" is
  // reduced to one slash by Normalize.
  if (!PathSlot(o) || !IsItemName(n)) return nullptr;
  return NewFolderItem(PathOf(o) + "/" + n);
}

// "CreateAsFolder()": makes the folder the item names; an item already there, or a parent
// folder missing, leaves things as they are.
void CreateAsFolder(REALobject o) {
  if (PathSlot(o)) mkdir(PathOf(o).c_str(), 0777);
}

REALstring NameGetter(REALobject o, uint32_t) { return MakeString(BaseName(PathOf(o))); }
REALstring NativePathGetter(REALobject o, uint32_t) { return MakeString(PathOf(o)); }
bool ExistsGetter(REALobject o, uint32_t) { return Exists(PathOf(o)); }
bool DirectoryGetter(REALobject o, uint32_t) {
  struct stat st;
  // stat follows links, unlike Exists: a link to a folder counts as a folder, and a dangling one
  // does not.
  return stat(PathOf(o).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
// Uses the same list as TrueItem, so valid indexes run from 1 to Count. Each read scans the whole
// folder.
int32_t CountGetter(REALobject o, uint32_t) { return (int32_t)Entries(PathOf(o)).size(); }
REALobject ParentGetter(REALobject o, uint32_t) {
  std::string parent = ParentPath(PathOf(o));
  return parent.empty() ? nullptr : NewFolderItem(parent);
}

// "GetFolderItem(path As String) As FolderItem"
REALobject GetFolderItem(REALstring path) { return NewFolderItem(StringToUTF8(path)); }

REALfolderItem FromFSSpec(const FSSpec *spec) {
  PlatformCallScope platformCalls;
  FSRef ref;
  std::string path;
  if (!spec) return nullptr;
  if (FSpMakeFSRef(spec, &ref) == noErr && PathOfRef(&ref, &path))
    return reinterpret_cast<REALfolderItem>(NewFolderItem(path));
  FSSpec folder;  // the named item is missing: its folder and the Pascal-string name
  if (FSMakeFSSpec(spec->vRefNum, spec->parID, reinterpret_cast<const unsigned char *>("\0"), &folder) != noErr ||
      FSpMakeFSRef(&folder, &ref) != noErr || !PathOfRef(&ref, &path))
    return nullptr;
  std::string name, macRoman(reinterpret_cast<const char *>(spec->name) + 1, spec->name[0]);
  if (!ConvertBytes(macRoman, kCFStringEncodingMacRoman, kCFStringEncodingUTF8, &name) || !IsItemName(name))
    return nullptr;
  return reinterpret_cast<REALfolderItem>(NewFolderItem(path + "/" + name));
}

bool FSSpecFromFolderItem(FSSpec *spec, REALfolderItem f) {
  PlatformCallScope platformCalls;
  REALobject o = reinterpret_cast<REALobject>(f);
  FSRef ref;
  if (!spec || !PathSlot(o)) return false;
  std::memset(spec, 0, sizeof(*spec));
  if (RefOfPath(PathOf(o), &ref))
    return FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, spec, nullptr) == noErr;
  FSCatalogInfo info;
  std::string name;
  if (!RefOfPath(ParentPath(PathOf(o)), &ref) ||
      FSGetCatalogInfo(&ref, kFSCatInfoVolume | kFSCatInfoNodeID, &info, nullptr, nullptr, nullptr) != noErr ||
      !ConvertBytes(BaseName(PathOf(o)), kCFStringEncodingUTF8, kCFStringEncodingMacRoman, &name) || name.size() > 63)
    return false;
  unsigned char pascal[64] = {(unsigned char)name.size()};
  std::memcpy(pascal + 1, name.data(), name.size());
  OSErr err = FSMakeFSSpec(info.volume, (SInt32)info.nodeID, pascal, spec);
  return err == noErr || err == fnfErr;
}

bool FSRefFromFolderItem(REALfolderItem f, FSRef *ref, HFSUniStr255 *name) {
  REALobject o = reinterpret_cast<REALobject>(f);
  if (!ref || !PathSlot(o)) return false;
  if (!name) return RefOfPath(PathOf(o), ref);
  return RefOfPath(ParentPath(PathOf(o)), ref) && ToHFSName(BaseName(PathOf(o)), name);
}

REALfolderItem FromParentFSRef(const FSRef *parent, const HFSUniStr255 *name) {
  std::string path, leaf;
  if (!name || name->length == 0 || name->length > 255 || !PathOfRef(parent, &path) ||
      !FromUTF16(name->unicode, name->length, &leaf) || !IsItemName(leaf))
    return nullptr;
  return reinterpret_cast<REALfolderItem>(NewFolderItem(path + (path == "/" ? "" : "/") + leaf));
}

#define FN(f) reinterpret_cast<REALproc>(&f)
REALmethodDefinition gMethods[] = {
    {FN(TrueItem), nullptr, "TrueItem(Index as integer) as Folderitem", 0, 0, nullptr},
    {FN(Child), nullptr, "Child(name As String) As FolderItem", 0, 0, nullptr},
    {FN(CreateAsFolder), nullptr, "CreateAsFolder()", 0, 0, nullptr},
};
REALproperty gProperties[] = {
    {"", "Name", "String", 0, FN(NameGetter), nullptr, 0, nullptr, 0, nullptr, 0, nullptr},
    {"", "NativePath", "String", 0, FN(NativePathGetter), nullptr, 0, nullptr, 0, nullptr, 0, nullptr},
    {"", "Exists", "Boolean", 0, FN(ExistsGetter), nullptr, 0, nullptr, 0, nullptr, 0, nullptr},
    {"", "Directory", "Boolean", 0, FN(DirectoryGetter), nullptr, 0, nullptr, 0, nullptr, 0, nullptr},
    {"", "Count", "Integer", 0, FN(CountGetter), nullptr, 0, nullptr, 0, nullptr, 0, nullptr},
    {"", "Parent", "FolderItem", 0, FN(ParentGetter), nullptr, 0, nullptr, 0, nullptr, 0, nullptr},
};

}  // namespace

REALobject NewFolderItem(const std::string &path) {
  REALobject o = NewObject(FindClass("FolderItem"));
  if (!o) return nullptr;
  std::string full = Normalize(path);
  *PathSlot(o) = strdup(full.c_str());
  return o;
}

void *GlobalFunction(const std::string &name) {
  if (SameName(name, "GetFolderItem")) return (void *)&GetFolderItem;
  return nullptr;
}

void RegisterFolderItemClass() {
  static REALclassDefinition def = {};
  def.version = 12;
  def.name = "FolderItem";
  def.dataSize = sizeof(char *);
  def.destructor = FN(FolderItemDestructor);
  def.methods = gMethods;
  def.methodCount = sizeof(gMethods) / sizeof(gMethods[0]);
  def.properties = gProperties;
  def.propertyCount = sizeof(gProperties) / sizeof(gProperties[0]);
  RegisterBuiltinDefinition(&def);
}

void AddFolderItemEntries(EntryTable &t) {
  t["FolderItemFromFSSpec"] = (void *)&FromFSSpec;
  t["REALFSSpecFromFolderItem"] = (void *)&FSSpecFromFolderItem;
  t["REALFSRefFromFolderItem"] = (void *)&FSRefFromFolderItem;
  t["REALFolderItemFromParentFSRef"] = (void *)&FromParentFSRef;
}

// The embedding API.
Value Host::FolderItemForPath(const std::string &path) { return Value::AdoptObject(NewFolderItem(path)); }

std::string Host::FolderItemPath(const Value &f) const { return PathOf(f.Object()); }

}  // namespace qzx_host
