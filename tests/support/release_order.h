// The order of the system releases "10.N": they compare by N, so that 10.10 follows 10.9 (as
// text it would come before 10.5).
#ifndef TESTS_SUPPORT_RELEASE_ORDER_H
#define TESTS_SUPPORT_RELEASE_ORDER_H

#include <cstdlib>
#include <string>

#include "simulator.h"

namespace qzxtest {

// N of a release "10.N".
inline int ReleaseMinor(const std::string &release) { return std::atoi(release.c_str() + 3); }

// Whether the loaded system release is `release` or a later one.
inline bool ReleaseAtLeast(const std::string &release) {
  return ReleaseMinor(SimSystemVersion()) >= ReleaseMinor(release);
}

}  // namespace qzxtest

#endif
