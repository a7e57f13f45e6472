// Adapters for the system functions whose result the Mac returns in registers and Linux through
// memory: a structure of 1, 2, 4 or 8 bytes (CGSize, CGPoint, CFRange). The bundle calls the
// adapter the Mac's way; the adapter calls the stand-in the Linux way and hands the bytes back
// in EAX or EDX:EAX. Which functions those are comes from the system's headers at build time.
#ifndef QZX_LOADER_ADAPTERS_H
#define QZX_LOADER_ADAPTERS_H

#include <string>
#include <vector>

namespace qzx_loader {

// The adapter for the system function `name` (without underscore) found at `real`, or null when
// the function needs none. The adapter calls `real` from then on.
void *AdapterFor(const std::string &name, void *real);

// The functions that have adapters, in the order of the headers.
std::vector<std::string> AdaptedFunctions();

}  // namespace qzx_loader

#endif
