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
qzx_host::Value MakeFlatHostDictionary(qzx_host::Host &host, int entries);
qzx_host::Value MakeNestedHostDictionary(qzx_host::Host &host, int depth, int fanout, int scalars, long *entries);

// The value of entry `index` of the dictionaries above, alone: its kind is index % 5 (a string,
// a number, a boolean, a date, data), numbers taking their three types in turn.
CFTypeRef MakeCFValue(int index);
qzx_host::Value MakeHostValue(qzx_host::Host &host, int index);

// A chain of `depth` containers, each holding two entries: a number and, above the last
// level, the container of the next level (at the last level kCFNull, or nil on the host): CFDictionaries (under the keys "number" and "child") or
// CFArrays, and the same as host Dictionaries. (A host array holds no array: the host's
// arrays are no objects, and an object array takes objects only.)
CFTypeRef MakeCFChain(int depth, bool arrays);
qzx_host::Value MakeHostChain(qzx_host::Host &host, int depth);

// A CFString of `units` UTF-16 units of mixed text (ASCII, Latin-1 letters, a symbol); the
// caller releases it.
CFStringRef MakeCFString(int units);

#endif
