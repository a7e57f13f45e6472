/*
 * Works backwards from a process address to a symbol name: the address becomes an image address,
 * then a slot number in a section, then an indirect table entry, and finally a symbol.
 */
#include "import_slots.h"

namespace qzx_loader {

std::string ImportAtSlot(const ImageFile &image, const Mapping &mapping, uintptr_t slot) {
  uintptr_t base = reinterpret_cast<uintptr_t>(mapping.base);
  if (!image.dysymtab || image.dyldInfo || slot < base || slot - base >= mapping.size) return "";
  uint32_t vmaddr = mapping.lowest + uint32_t(slot - base);
  for (const Segment &seg : image.segments)
    for (const macho::Section &sect : seg.sections) {
      if (!IsSymbolPointerSection(sect) || vmaddr < sect.addr || vmaddr - sect.addr >= sect.size ||
          (vmaddr - sect.addr) % 4)
        continue;
      // Slots are 4 bytes wide, so an address 12 bytes into the section is slot 3.
      uint32_t index;
      macho::Nlist symbol;
      if (!image.IndirectSymbol(sect, (vmaddr - sect.addr) / 4, &index) ||
          (index & (macho::INDIRECT_SYMBOL_LOCAL | macho::INDIRECT_SYMBOL_ABS)) || !image.Symbol(index, &symbol))
        return "";
      return image.SymbolName(symbol);
    }
  return "";
}

}  // namespace qzx_loader
