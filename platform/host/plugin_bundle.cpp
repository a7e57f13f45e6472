#include "plugin_bundle.h"

#include <CoreFoundation/CoreFoundation.h>
#include <dlfcn.h>
#include <loader.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>

#include "runtime.h"

namespace qzx_host {
namespace {

bool IsFolder(const std::string &path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A copy of the file or folder at `path` in a fresh temporary folder, under the same name;
// "" when it cannot be made. The caller removes the folder.
std::string FreshCopy(const std::string &path, std::string *folder) {
  char pattern[] = "/tmp/qzxhost-bundle-XXXXXX";
  if (!mkdtemp(pattern)) return "";
  *folder = pattern;
  std::filesystem::path source(path);
  while (source.has_relative_path() && source.filename().empty()) source = source.parent_path();
  std::string copy = *folder + "/" + source.filename().string();
  std::error_code failed;
  std::filesystem::copy(source, copy, std::filesystem::copy_options::recursive, failed);
  return failed ? "" : copy;
}

// The path of the bundle's executable, or "" when it has none.
std::string ExecutablePath(CFBundleRef bundle) {
  CFURLRef url = CFBundleCopyExecutableURL(bundle);
  UInt8 path[4096];
  bool found = url && CFURLGetFileSystemRepresentation(url, true, path, sizeof path);
  if (url) CFRelease(url);
  return found ? reinterpret_cast<const char *>(path) : "";
}

// The host's own CFBundle calls take no fault a test armed for the plug-in's next call; the
// bundle's initialisers, which run inside them, would not either (the plug-in has none).
void *LoadFromFolder(const std::string &folder, std::string *error) {
  PlatformCallScope platform;
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8 *>(folder.c_str()),
                                                         CFIndex(folder.size()), true);
  CFBundleRef bundle = url ? CFBundleCreate(nullptr, url) : nullptr;
  if (url) CFRelease(url);
  if (!bundle) {
    *error = "cannot open the bundle " + folder;
    return nullptr;
  }
  void *main = nullptr;
  std::string executable = ExecutablePath(bundle);
  if (executable.empty()) {
    *error = "the bundle " + folder + " has no executable";
  } else if (!CFBundleLoadExecutable(bundle)) {
    const char *why = qzx_loader::IsMachO(executable) ? QZXDyldError() : dlerror();
    *error = why && *why ? why : "cannot load " + executable;
  } else if (!(main = CFBundleGetFunctionPointerForName(bundle, CFSTR("REALPluginMain")))) {
    *error = folder + " has no REALPluginMain";
  }
  CFRelease(bundle);  // the executable stays loaded
  return main;
}

void *LoadExecutable(const std::string &file, std::string *error) {
  qzx_loader::Image *image = qzx_loader::Load(file, error);
  if (!image) return nullptr;
  void *main = qzx_loader::FindExport(image, "_REALPluginMain");
  if (!main) *error = file + " has no REALPluginMain";
  return main;
}

}  // namespace

bool IsMachOPlugin(const std::string &path) { return IsFolder(path) || qzx_loader::IsMachO(path); }

void *LoadMachOPlugin(const std::string &path, bool freshCopy, std::string *error) {
  std::string folder, target = path;
  if (freshCopy && (target = FreshCopy(path, &folder)).empty()) {
    *error = "cannot copy " + path;
    if (!folder.empty()) std::filesystem::remove_all(folder);
    return nullptr;
  }
  void *main = IsFolder(target) ? LoadFromFolder(target, error) : LoadExecutable(target, error);
  if (!folder.empty()) std::filesystem::remove_all(folder);  // the image is in memory
  return main;
}

}  // namespace qzx_host
