#include "release.h"

#include <cstdlib>

#include "macho.h"

namespace qzx_loader {

bool Release::Parse(const std::string &text, Release *out) {
  if (text.compare(0, 3, "10.") != 0) return false;
  std::string minor = text.substr(3);
  if (minor.empty() || minor.size() > 2 || minor.find_first_not_of("0123456789") != std::string::npos) return false;
  out->minor = std::atoi(minor.c_str());
  out->name = text;
  return true;
}

// The required commands the loader acts on: weak libraries (every release it plays) and the
// compressed information (10.6 on). Any other required command is refused as the dyld of the
// release would refuse one it does not know.
bool Release::KnowsRequiredCommand(uint32_t cmd) const {
  if (cmd == macho::LC_LOAD_WEAK_DYLIB) return true;
  if (cmd == macho::LC_DYLD_INFO_ONLY) return ReadsCompressedInfo();
  return false;
}

}  // namespace qzx_loader
