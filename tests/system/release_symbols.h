// Every name of the export lists with a weak reference to it (generated release_symbols.cpp).
#ifndef QZX_TESTS_RELEASE_SYMBOLS_H_
#define QZX_TESTS_RELEASE_SYMBOLS_H_

#include <cstddef>

struct ReleaseSymbol {
  const char *name;
  const void *address;  // null where the running release lacks it
  const char *since;    // "10.5" ..., "" for every release
};
extern const ReleaseSymbol kReleaseSymbols[];
extern const size_t kReleaseSymbolCount;

#endif
