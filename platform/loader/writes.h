// Where the loader's fixups may write into the mapped image, as dyld allows it: anywhere in a
// writable segment. In a segment that is not writable (__TEXT) only a rebase may write (a
// local relocation or a compressed rebase that patches an instruction), only inside a section
// that carries S_ATTR_LOC_RELOC and only where the segment's maximum protection allows
// writing; the loader makes such a segment writable before the fixups and gives it back its
// own protection after them. A bind never writes into a segment that is not writable.
#ifndef QZX_LOADER_WRITES_H
#define QZX_LOADER_WRITES_H

#include <cstdint>
#include <string>

#include "image_file.h"
#include "mapping.h"

namespace qzx_loader {

// Opens, or closes again, the write window of every segment that is not writable, has a
// section with S_ATTR_LOC_RELOC and a maximum protection that allows writing.
bool SetTextRelocationWindows(const ImageFile &image, Mapping *mapping, bool open, std::string *error);

// The word at image address `vmaddr` that a rebase slides, or null with a message that names
// the fixup (`what`: "local relocation", "rebase") and why it may not write there.
uint32_t *RebaseTarget(const ImageFile &image, const Mapping &mapping, uint32_t vmaddr, const char *what,
                       std::string *error);
// The word that a bind writes, the same way ("bind", "external relocation").
uint32_t *BindTarget(const ImageFile &image, const Mapping &mapping, uint32_t vmaddr, const char *what,
                     std::string *error);

}  // namespace qzx_loader

#endif
