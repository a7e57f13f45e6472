// Inputs of the benchmarks, made before any bracket opens: CF dictionaries and host
// Dictionaries of mixed values (strings, 32-bit, 64-bit and floating numbers, booleans,
// dates, data), flat or nested, and CFStrings of a given length in UTF-16 units.
#ifndef QZX_BENCH_FIXTURES_H
#define QZX_BENCH_FIXTURES_H

#include <ApplicationServices/ApplicationServices.h>

#include "host.h"

// A CFDictionary of `entries` mixed entries under the keys "key 0", "key 1", ...; the caller
// releases it.
CFDictionaryRef MakeFlatCFDictionary(int entries);

// A tree of CFDictionaries `depth` levels deep: each holds `scalars` mixed entries and, above
// the last level, `fanout` dictionaries of the next level. `*entries` receives the number of
// entries of all levels together. The caller releases it.
CFDictionaryRef MakeNestedCFDictionary(int depth, int fanout, int scalars, long *entries);

// The same two shapes as host Dictionaries (memory blocks stand for data).
qzxhost::Value MakeFlatHostDictionary(qzxhost::Host &host, int entries);
qzxhost::Value MakeNestedHostDictionary(qzxhost::Host &host, int depth, int fanout, int scalars,
                                        long *entries);

// A CFString of `units` UTF-16 units of mixed text (ASCII, Latin-1 letters, a symbol); the
// caller releases it.
CFStringRef MakeCFString(int units);

#endif
