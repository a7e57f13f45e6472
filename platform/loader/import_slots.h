// The import that a slot of a loaded image holds, by the slot's process address: what a
// diagnosis of a call through a null slot needs (a weak import the running release lacks).
#ifndef QZX_LOADER_IMPORT_SLOTS_H
#define QZX_LOADER_IMPORT_SLOTS_H

#include <cstdint>
#include <string>

#include "image_file.h"
#include "mapping.h"

namespace qzx_loader {

// The symbol (Mach-O name, "_CGDisplayCopyColorSpace") whose address the loader wrote into the
// word at process address `slot`: a slot of a symbol pointer section, by the indirect symbol
// table. "" for any other address, a local or absolute slot, and an image in the compressed
// form (whose slots the bind opcodes name).
std::string ImportAtSlot(const ImageFile &image, const Mapping &mapping, uintptr_t slot);

}  // namespace qzx_loader

#endif
