// Sliding the image: every pointer the file holds to its own addresses gets the slide added,
// from the classic local relocations (but those tied to no section, R_ABS) or from the
// compressed rebase opcodes.
#ifndef QZX_LOADER_REBASE_H
#define QZX_LOADER_REBASE_H

#include <string>
#include <vector>

#include "dyld_opcodes.h"
#include "image_file.h"
#include "mapping.h"

namespace qzx_loader {

// The image's addresses of relocations count from its first segment.
uint32_t RelocationBase(const ImageFile &image);
// A readable 4-byte word of the mapped image at image address `vmaddr`, or null outside every
// readable segment.
const uint32_t *WordAt(const Mapping &mapping, uint32_t vmaddr);
// The segments as the compressed form's opcodes name them.
std::vector<macho::SegmentRange> SegmentRanges(const ImageFile &image);
// Whether a plain (not scattered) relocation's r_info is a GENERIC_RELOC_VANILLA 4-byte
// absolute pointer, the one kind of relocation the loader applies.
bool IsPointerRelocation(uint32_t info);

bool RebaseClassic(const ImageFile &image, const Mapping &mapping, std::string *error);
bool RebaseCompressed(const ImageFile &image, const Mapping &mapping, std::string *error);

}  // namespace qzx_loader

#endif
