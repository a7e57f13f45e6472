#include "stand_ins.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "adapters.h"

namespace qzx_loader {
namespace {

struct NameSince {
  const char *name;
  int minor;  // the release (10.minor) that brought it
};

struct PrefixRow {
  const char *prefix;
  const char *installName;
};

// Generated at build time from platform/system/exports/ and platform/system/libraries.txt.
const NameSince kSystemNames[] = {
#include "system_names.inc"
};
const PrefixRow kLibraryPrefixes[] = {
#include "library_prefixes.inc"
};
// Generated from the lists of the C library's names by release.
const NameSince kCNames[] = {
#include "c_names.inc"
};

using NameTable = std::unordered_map<std::string, int>;

template <size_t N>
NameTable MakeTable(const NameSince (&rows)[N]) {
  NameTable table;
  for (const NameSince &row : rows) table.emplace(row.name, row.minor);
  return table;
}

// The real library that holds a system name: the longest prefix of the table that it starts with.
const char *OwnerOf(const std::string &name) {
  const PrefixRow *best = nullptr;
  for (const PrefixRow &row : kLibraryPrefixes) {
    size_t length = std::char_traits<char>::length(row.prefix);
    if (name.compare(0, length, row.prefix) == 0 && (!best || length > std::char_traits<char>::length(best->prefix)))
      best = &row;
  }
  return best ? best->installName : nullptr;
}

bool Has(const NameTable &table, const std::string &name, const Release &release) {
  auto found = table.find(name);
  return found != table.end() && release.minor >= found->second;
}

// Compressed images reach lazy pointers through dyld_stub_binder; this loader binds every lazy
// pointer at load, so reaching the binder means a pointer it did not bind.
extern "C" void LazyBinderTrap() {
  std::fputs("qzx loader: a lazy pointer was left unbound (dyld_stub_binder reached)\n", stderr);
  std::abort();
}

// C names lose their underscore; assembly names (dyld_stub_binder) have none.
void *CLibraryLookUp(const std::string &symbol, const Release &release) {
  static const NameTable cNames = MakeTable(kCNames);
  std::string name = symbol.size() > 1 && symbol[0] == '_' ? symbol.substr(1) : symbol;
  if (!Has(cNames, name, release)) return nullptr;
  if (name == "dyld_stub_binder") return reinterpret_cast<void *>(&LazyBinderTrap);
  return dlsym(RTLD_DEFAULT, name.c_str());
}

}  // namespace

bool OpenStandIns(StandIns *standIns, std::string *error) {
  void *system = dlopen("ApplicationServices", RTLD_NOW | RTLD_LOCAL);
  auto version = system ? reinterpret_cast<const char *(*)()>(dlsym(system, "SimSystemVersion")) : nullptr;
  if (!version || !Release::Parse(version(), &standIns->release)) {
    *error = "no stand-in system library on the library search path";
    if (system) dlclose(system);
    return false;
  }
  standIns->system = system;
  return true;
}

bool LibraryExists(const std::string &installName) {
  if (installName == kCLibrary) return true;
  for (const PrefixRow &row : kLibraryPrefixes)
    if (installName == row.installName) return true;
  return false;
}

void *LookUp(const StandIns &standIns, const std::string &installName, const std::string &symbol) {
  static const NameTable systemNames = MakeTable(kSystemNames);
  if (installName == kCLibrary) return CLibraryLookUp(symbol, standIns.release);
  if (symbol.size() < 2 || symbol[0] != '_') return nullptr;
  std::string name = symbol.substr(1);
  const char *owner = OwnerOf(name);
  if (!owner || installName != owner || !Has(systemNames, name, standIns.release)) return nullptr;
  void *address = dlsym(standIns.system, name.c_str());
  if (!address) return nullptr;
  void *adapter = AdapterFor(name, address);
  return adapter ? adapter : address;
}

}  // namespace qzx_loader
