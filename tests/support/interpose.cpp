// Puts a suite's counting or recording entries between the plug-in and the host.
#include "interpose.h"

#include <cstring>

namespace qzxtest {

// The interposer's replacement for `name` when the host has the entry, else the host's entry.
void *Interpose(const char *name, void *entry, std::initializer_list<Interposer> interposers) {
  if (entry == nullptr) return nullptr;
  for (const Interposer &interposer : interposers) {
    if (std::strcmp(name, interposer.name) == 0) {
      *interposer.hostEntry = entry;
      return interposer.replacement;
    }
  }
  return entry;
}

}  // namespace qzxtest
