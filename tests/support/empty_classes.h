// An empty class record under a name of the suite's own, in place of one of the bundle's
// five classes, for suites that need only a started frame: no members, no constructor or
// destructor, `dataSize` bytes of instance data.
#ifndef TESTS_SUPPORT_EMPTY_CLASSES_H
#define TESTS_SUPPORT_EMPTY_CLASSES_H

#include "REALplugin.h"

#define QZX_EMPTY_CLASS(name, dataSize)                                                                        \
  {                                                                                                            \
    12, name, nullptr, dataSize, 0, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, \
        nullptr, 0, nullptr, 0, REALconsoleSafe, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0                \
  }

#endif
