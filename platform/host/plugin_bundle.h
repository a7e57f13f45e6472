// Plug-ins that are Mach-O bundles, loaded as the real host loads them: a NAME.bundle folder
// through CFBundle, whose executable the system's loader maps, or a bundle's executable given
// directly, through the loader itself.
#ifndef QZX_HOST_PLUGIN_BUNDLE_H
#define QZX_HOST_PLUGIN_BUNDLE_H

#include <string>

namespace qzx_host {

// Whether `path` names a Mach-O plug-in: a folder, or a file that is a Mach-O executable.
bool IsMachOPlugin(const std::string &path);

// The REALPluginMain of the Mach-O plug-in at `path` (of a fresh copy of it when asked), or
// null with the reason in *error (the system loader's message when it refused the file).
void *LoadMachOPlugin(const std::string &path, bool freshCopy, std::string *error);

}  // namespace qzx_host

#endif
