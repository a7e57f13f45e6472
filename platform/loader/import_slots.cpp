#include "import_slots.h"

#include <cstring>

namespace qzx_loader {

std::string ImportAtSlot(const ImageFile &image, const Mapping &mapping, uintptr_t slot) {
  uintptr_t base = reinterpret_cast<uintptr_t>(mapping.base);
  if (!image.dysymtab || image.dyldInfo || slot < base || slot - base >= mapping.size) return "";
  uint32_t vmaddr = mapping.lowest + uint32_t(slot - base);
  for (const Segment &seg : image.segments)
    for (const macho::Section &sect : seg.sections) {
      uint32_t type = sect.flags & macho::SECTION_TYPE;
      bool pointers = type == macho::S_NON_LAZY_SYMBOL_POINTERS || type == macho::S_LAZY_SYMBOL_POINTERS;
      if (!pointers || vmaddr < sect.addr || vmaddr - sect.addr >= sect.size || (vmaddr - sect.addr) % 4) continue;
      uint64_t entry = uint64_t(sect.reserved1) + (vmaddr - sect.addr) / 4;
      const uint8_t *word =
          entry < image.dysymtab->nindirectsyms ? image.At(image.dysymtab->indirectsymoff + entry * 4, 4) : nullptr;
      uint32_t index = 0;
      if (word) std::memcpy(&index, word, 4);
      macho::Nlist symbol;
      if (!word || (index & (macho::INDIRECT_SYMBOL_LOCAL | macho::INDIRECT_SYMBOL_ABS)) ||
          !image.Symbol(index, &symbol))
        return "";
      return image.SymbolName(symbol);
    }
  return "";
}

}  // namespace qzx_loader
