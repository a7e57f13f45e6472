// The image's exported symbols: the export trie of the compressed information where the
// release reads it, else the external definitions of the symbol table.
#ifndef QZX_LOADER_EXPORTS_H
#define QZX_LOADER_EXPORTS_H

#include <cstdint>
#include <string>

#include "image_file.h"
#include "mapping.h"

namespace qzx_loader {

// The slid address of the exported `symbol` (with its underscore: "_REALPluginMain"), or 0.
uint32_t FindExport(const ImageFile &image, const Mapping &mapping, const std::string &symbol);

}  // namespace qzx_loader

#endif
