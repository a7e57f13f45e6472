// Shared helpers of the loader's suites: a scratch folder for written fixtures, the running
// release, the stand-in system library, and reading the loaded image's words and protections.
#ifndef QZX_TESTS_LOADER_FIXTURE_H
#define QZX_TESTS_LOADER_FIXTURE_H

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <simulator.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fixture_writer.h"
#include "loader.h"
#include "release_order.h"

namespace loadertest {

inline std::string Release() { return SimSystemVersion(); }

// A fresh folder for this process's fixture files, removed when the process ends (a loaded
// image keeps its file's bytes).
inline const std::string &ScratchDir() {
  struct Folder {
    std::string path;
    ~Folder() {
      if (path != "/tmp") std::filesystem::remove_all(path);
    }
  };
  static Folder folder{[] {
    char pattern[] = "/tmp/qzx-loader-XXXXXX";
    const char *made = mkdtemp(pattern);
    return std::string(made ? made : "/tmp");
  }()};
  return folder.path;
}

inline void *SystemSymbol(const char *name) {
  static void *system = dlopen("ApplicationServices", RTLD_NOW | RTLD_NOLOAD);
  return system ? dlsym(system, name) : nullptr;
}

// The word at image address `vmaddr` of a loaded fixture.
inline uint32_t WordAt(const qzx_loader::Image *image, uint32_t vmaddr) {
  uint32_t word;
  std::memcpy(&word, reinterpret_cast<const void *>(qzx_loader::MappedRange(image).start + vmaddr), 4);
  return word;
}

// The protection ("r-x", "rw-", ...) of the page that holds `address`, from /proc/self/maps.
inline std::string ProtectionAt(uintptr_t address) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    std::istringstream in(line);
    uintptr_t low, high;
    char dash;
    std::string perms;
    in >> std::hex >> low >> dash >> high >> perms;
    if (address >= low && address < high) return perms.substr(0, 3);
  }
  return "unmapped";
}

inline std::string Replace(std::string text, const std::string &from, const std::string &to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace loadertest

#endif
