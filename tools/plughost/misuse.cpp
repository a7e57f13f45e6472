// A run fails when the stand-ins recorded a call that the real platform would punish (an
// object used after its last release, a Get result released, ...), even if the script ended.
#include "misuse.h"

#include <simulator.h>

namespace plughost {

std::string MisuseReport() {
  int count = SimMisuseCount();
  if (count == 0) return "";
  const char *first = SimMisuseRecord(0);
  std::string text = std::string("the platform was misused: ") + (first ? first : "?");
  if (count > 1) text += " (and " + std::to_string(count - 1) + " more)";
  return text;
}

}  // namespace plughost
