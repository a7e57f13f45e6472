// The relocation entries that the post-link step writes.
#pragma once

#include "macho.h"

namespace postlink {

// A plain GENERIC_RELOC_VANILLA entry for a 4-byte pointer at `address`: against symbol
// `symbolnum` when `isExtern`, else against section ordinal `symbolnum`.
inline macho::Relocation VanillaPointer(uint32_t address, uint32_t symbolnum, bool isExtern) {
  uint32_t info = (symbolnum & 0xFFFFFF) | (macho::kRelocLength4 << 25) | (uint32_t(isExtern) << 27) |
                  (macho::GENERIC_RELOC_VANILLA << 28);
  return macho::Relocation{int32_t(address), info};
}

}  // namespace postlink
