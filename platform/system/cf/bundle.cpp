// CFBundle: a folder whose executable (named after the folder, or by the Info.plist's
// CFBundleExecutable) is loaded with dlopen and searched with dlsym, or, when it is a Mach-O
// file, loaded and searched by the system's loader, as CoreFoundation hands a bundle to dyld.
#include "faults.h"
#include "internal.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

// The system's loader (platform/loader), exported by the executable that links it; absent
// from a process without one, which then loads no Mach-O executable.
extern "C" int QZXDyldIsMachO(const char *path) __attribute__((weak));
extern "C" void *QZXDyldOpen(const char *path) __attribute__((weak));
extern "C" void *QZXDyldSymbol(void *handle, const char *name) __attribute__((weak));

namespace qzx_cf {
namespace {

struct BundleData {
  CFURLRef url;
  std::string folder;
  std::string executable;  // empty when the bundle has none
  CFDictionaryRef info;
  void *handle;
  bool machO;  // the handle is the system loader's
};

bool IsMachO(const std::string &path) { return QZXDyldIsMachO && QZXDyldIsMachO(path.c_str()); }

void BundleFinalize(CFTypeRef obj) {
  BundleData *b = Data<BundleData>(obj);
  CFRelease(b->url);
  CFRelease(b->info);
  b->~BundleData();  // a loaded executable stays loaded, as code from it may still run
}

bool IsDirectory(const std::string &path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsFile(const std::string &path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text between <tag> and </tag> at pos, or false.
bool ReadElement(const std::string &xml, size_t *pos, const std::string &tag, std::string *content) {
  size_t open = xml.find_first_not_of(" \t\r\n", *pos);
  std::string start = "<" + tag + ">", end = "</" + tag + ">";
  if (open == std::string::npos || xml.compare(open, start.size(), start) != 0) return false;
  size_t close = xml.find(end, open);
  if (close == std::string::npos) return false;
  *content = xml.substr(open + start.size(), close - open - start.size());
  *pos = close + end.size();
  return true;
}

// The string and boolean entries of an XML property list's top-level dictionary.
CFDictionaryRef ParseInfoPlist(const std::string &xml) {
  CFMutableDictionaryRef info =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  size_t pos = xml.find("<dict>");
  if (!info || pos == std::string::npos) return info;
  pos += 6;
  std::string key, value;
  while (ReadElement(xml, &pos, "key", &key)) {
    CFStringRef cfKey = NewStringFromUTF8(key);
    CFTypeRef cfValue = nullptr;
    size_t next = xml.find_first_not_of(" \t\r\n", pos);
    if (ReadElement(xml, &pos, "string", &value)) cfValue = NewStringFromUTF8(value);
    else if (next != std::string::npos && xml.compare(next, 7, "<true/>") == 0) {
      cfValue = kCFBooleanTrue;
      pos = next + 7;
    } else if (next != std::string::npos && xml.compare(next, 8, "<false/>") == 0) {
      cfValue = kCFBooleanFalse;
      pos = next + 8;
    } else if (next != std::string::npos) pos = xml.find('>', next) + 1;  // a value of another kind: skipped
    if (cfKey && cfValue) CFDictionarySetValue(info, cfKey, cfValue);
    if (cfKey) CFRelease(cfKey);
    if (cfValue) CFRelease(cfValue);
    if (pos == 0) break;
  }
  return info;
}

// The Info.plist of a bundle folder: Contents/Info.plist, Resources/Info.plist or Info.plist.
CFDictionaryRef LoadInfo(const std::string &folder) {
  for (const char *place : {"/Contents/Info.plist", "/Resources/Info.plist", "/Info.plist"})
    if (IsFile(folder + place)) return ParseInfoPlist(ReadFile(folder + place));
  return ParseInfoPlist("");
}

// The executable's path: the plist's name or the folder's name without its extension, found
// directly in the folder or in Contents/MacOS.
std::string FindExecutable(const std::string &folder, CFDictionaryRef info) {
  std::string name;
  CFTypeRef named = info ? CFDictionaryGetValue(info, CFSTR("CFBundleExecutable")) : nullptr;
  if (!IsType(named, kStringType) || !StringToUTF8((CFStringRef)named, &name) || name.empty()) {
    name = folder.substr(folder.rfind('/') + 1);
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
  }
  for (const std::string &candidate : {folder + "/" + name, folder + "/Contents/MacOS/" + name})
    if (IsFile(candidate)) return candidate;
  return std::string();
}

BundleData *BundleOf(CFTypeRef obj, const char *function = __builtin_FUNCTION()) {
  return DataIf<BundleData>(obj, kBundleType, function);
}

void *FindSymbol(CFBundleRef bundle, CFStringRef name, const char *function) {
  std::string symbol;
  if (!BundleOf(bundle, function) || !StringToUTF8(name, &symbol, function) || symbol.empty()) return nullptr;
  if (!CFBundleLoadExecutable(bundle)) return nullptr;
  BundleData *b = BundleOf(bundle);
  return b->machO ? QZXDyldSymbol(b->handle, symbol.c_str()) : dlsym(b->handle, symbol.c_str());
}

}  // namespace

const ClassInfo kBundleClass = {"CFBundle", BundleFinalize, nullptr, nullptr, nullptr};

}  // namespace qzx_cf

using namespace qzx_cf;

const CFStringRef kCFBundleInfoDictionaryVersionKey = CFSTR("CFBundleInfoDictionaryVersion");
const CFStringRef kCFBundleExecutableKey = CFSTR("CFBundleExecutable");
const CFStringRef kCFBundleIdentifierKey = CFSTR("CFBundleIdentifier");
const CFStringRef kCFBundleVersionKey = CFSTR("CFBundleVersion");
const CFStringRef kCFBundleNameKey = CFSTR("CFBundleName");

CFTypeID CFBundleGetTypeID(void) { return kBundleType; }

CFBundleRef CFBundleCreate(CFAllocatorRef, CFURLRef bundleURL) {
  QZX_CF_FAULT(return nullptr);
  UInt8 path[4096];
  if (!ExpectType(bundleURL, kURLType, __func__)) return nullptr;
  if (!CFURLGetFileSystemRepresentation(bundleURL, true, path, sizeof path)) return nullptr;
  std::string folder = (const char *)path;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (!IsDirectory(folder)) return nullptr;
  CFTypeRef obj = NewObject<BundleData>(kBundleType);
  if (!obj) return nullptr;
  BundleData *b = Data<BundleData>(obj);
  b->url = (CFURLRef)CFRetain(bundleURL);
  b->folder = folder;
  b->info = LoadInfo(folder);
  b->executable = FindExecutable(folder, b->info);
  return (CFBundleRef)obj;
}

CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle) {
  BundleData *b = BundleOf(bundle);
  return b ? (CFURLRef)CFRetain(b->url) : nullptr;
}

CFURLRef CFBundleCopyExecutableURL(CFBundleRef bundle) {
  QZX_CF_ENTRY();
  BundleData *b = BundleOf(bundle);
  if (!b || b->executable.empty()) return nullptr;
  return CFURLCreateFromFileSystemRepresentation(nullptr, (const UInt8 *)b->executable.c_str(),
                                                 (CFIndex)b->executable.size(), false);
}

CFDictionaryRef CFBundleGetInfoDictionary(CFBundleRef bundle) {
  BundleData *b = BundleOf(bundle);
  return b ? b->info : nullptr;
}

CFTypeRef CFBundleGetValueForInfoDictionaryKey(CFBundleRef bundle, CFStringRef key) {
  BundleData *b = BundleOf(bundle);
  return b && key && b->info ? CFDictionaryGetValue(b->info, key) : nullptr;
}

CFStringRef CFBundleGetIdentifier(CFBundleRef bundle) {
  CFTypeRef id = CFBundleGetValueForInfoDictionaryKey(bundle, kCFBundleIdentifierKey);
  return IsType(id, kStringType) ? (CFStringRef)id : nullptr;
}

Boolean CFBundleLoadExecutable(CFBundleRef bundle) {
  QZX_CF_FAULT(return false);
  BundleData *b = BundleOf(bundle);
  if (!b || b->executable.empty()) return false;
  if (!b->handle) {
    b->machO = IsMachO(b->executable);
    if (b->machO) b->handle = QZXDyldOpen ? QZXDyldOpen(b->executable.c_str()) : nullptr;
    else b->handle = dlopen(b->executable.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  return b->handle != nullptr;
}

Boolean CFBundleIsExecutableLoaded(CFBundleRef bundle) {
  BundleData *b = BundleOf(bundle);
  return b && b->handle;
}

void CFBundleUnloadExecutable(CFBundleRef bundle) {
  BundleData *b = BundleOf(bundle);
  if (!b || !b->handle) return;
  if (!b->machO) dlclose(b->handle);  // the system's loader keeps its images
  b->handle = nullptr;
}

// Loads the executable when needed, as the real call does.
void *CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef functionName) {
  QZX_CF_FAULT(return nullptr);
  return FindSymbol(bundle, functionName, __func__);
}

void *CFBundleGetDataPointerForName(CFBundleRef bundle, CFStringRef symbolName) {
  QZX_CF_ENTRY();
  return FindSymbol(bundle, symbolName, __func__);
}
