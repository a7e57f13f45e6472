// The system release the loader follows: which load commands its dyld knows and which form of
// the dyld information it reads.
#ifndef QZX_LOADER_RELEASE_H
#define QZX_LOADER_RELEASE_H

#include <string>

namespace qzx_loader {

struct Release {
  int minor = 0;  // 10.minor
  std::string name;

  // "10.0" to "10.99" (the minor number in decimal); false for any other text.
  static bool Parse(const std::string &text, Release *out);
  // The compressed form (LC_DYLD_INFO, LC_DYLD_INFO_ONLY) arrives with 10.6.
  bool ReadsCompressedInfo() const { return minor >= 6; }
  // Whether this release's dyld knows a load command that carries LC_REQ_DYLD.
  bool KnowsRequiredCommand(uint32_t cmd) const;
};

}  // namespace qzx_loader

#endif
