// Entries a suite's resolver puts between the plug-in and the host, to count or record the
// calls the plug-in makes.
#ifndef TESTS_SUPPORT_INTERPOSE_H
#define TESTS_SUPPORT_INTERPOSE_H

#include <initializer_list>

namespace qzxtest {

// The suite's `replacement` for the host's entry `name`; the host's own entry is kept in
// `*hostEntry` for the replacement to call.
struct Interposer {
  const char *name;
  void **hostEntry;
  void *replacement;
};

// The entry the plug-in gets for `name`, given the host's `entry`: the replacement of the
// interposer that names it when the host has the entry, the host's entry otherwise.
void *Interpose(const char *name, void *entry, std::initializer_list<Interposer> interposers);

}  // namespace qzxtest

#endif
