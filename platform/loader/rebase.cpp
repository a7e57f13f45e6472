#include "rebase.h"

#include <cstring>

#include "opcode_stream.h"
#include "writes.h"

namespace qzxloader {
namespace {

// One rebase of the word at vmaddr; false with a message when it may not be written.
bool Slide(const ImageFile &image, const Mapping &mapping, uint32_t vmaddr, uint8_t type, const char *what,
           std::string *error) {
  uint32_t *word = RebaseTarget(image, mapping, vmaddr, what, error);
  if (!word) return false;
  uint32_t value;
  std::memcpy(&value, word, 4);
  value = type == macho::REBASE_TYPE_TEXT_PCREL32 ? value - mapping.slide : value + mapping.slide;
  std::memcpy(word, &value, 4);
  return true;
}

// The image address of a local relocation; false for a kind that is not a plain pointer.
bool LocalRelocationAddress(const ImageFile &image, const macho::Relocation &reloc, uint32_t *vmaddr) {
  uint32_t first = uint32_t(reloc.r_address);
  if (first & macho::R_SCATTERED) {
    if (macho::ScatteredType(first) != macho::GENERIC_RELOC_VANILLA || macho::ScatteredLength(first) != macho::kRelocLength4 ||
        macho::ScatteredPcRel(first))
      return false;
    *vmaddr = RelocationBase(image) + macho::ScatteredAddress(first);
    return true;
  }
  if (macho::RelocExtern(reloc.r_info) || !IsPointerRelocation(reloc.r_info)) return false;
  *vmaddr = RelocationBase(image) + first;
  return true;
}

// A plain local relocation tied to no section (R_ABS): its pointer is an absolute address,
// the same at any slide.
bool IsAbsolute(const macho::Relocation &reloc) {
  return !(uint32_t(reloc.r_address) & macho::R_SCATTERED) && macho::RelocSymbol(reloc.r_info) == macho::R_ABS;
}

struct RebaseState {
  const ImageFile &image;
  const Mapping &mapping;
  uint8_t type = macho::REBASE_TYPE_POINTER;
  const Segment *segment = nullptr;
  uint64_t address = 0;  // within the image, 64-bit so that an overflow is caught

  bool Do(uint64_t times, uint64_t step, std::string *error) {
    for (uint64_t i = 0; i < times; ++i) {
      if (!PointerInSegment(segment, address)) {
        *error = "rebase address out of range in " + image.path;
        return false;
      }
      if (!Slide(image, mapping, uint32_t(address), type, "rebase", error)) return false;
      address += step;
    }
    return true;
  }
};

}  // namespace

uint32_t RelocationBase(const ImageFile &image) {
  return image.segments.empty() ? 0 : image.segments.front().vmaddr;
}

const uint32_t *WordAt(const Mapping &mapping, uint32_t vmaddr) {
  return reinterpret_cast<const uint32_t *>(mapping.At(vmaddr, 4, kRead));
}

bool PointerInSegment(const Segment *segment, uint64_t address) {
  return segment && address >= segment->vmaddr && address + 4 <= uint64_t(segment->vmaddr) + segment->vmsize;
}

bool IsPointerRelocation(uint32_t info) {
  return macho::RelocType(info) == macho::GENERIC_RELOC_VANILLA && macho::RelocLength(info) == macho::kRelocLength4 &&
         !macho::RelocPcRel(info);
}

bool RebaseClassic(const ImageFile &image, const Mapping &mapping, std::string *error) {
  if (!image.dysymtab) return true;
  const uint8_t *table = image.At(image.dysymtab->locreloff, 0);
  for (uint32_t i = 0; i < image.dysymtab->nlocrel; ++i) {
    macho::Relocation reloc;
    std::memcpy(&reloc, table + i * sizeof reloc, sizeof reloc);
    uint32_t vmaddr;
    if (!LocalRelocationAddress(image, reloc, &vmaddr)) {
      *error = "unsupported local relocation in " + image.path;
      return false;
    }
    if (IsAbsolute(reloc)) continue;
    if (!Slide(image, mapping, vmaddr, macho::REBASE_TYPE_POINTER, "local relocation", error)) return false;
  }
  return true;
}

bool RebaseCompressed(const ImageFile &image, const Mapping &mapping, std::string *error) {
  const macho::DyldInfoCommand &info = *image.dyldInfo;
  OpcodeStream in(image.At(info.rebase_off, info.rebase_size), info.rebase_size);
  RebaseState state{image, mapping};
  while (!in.AtEnd()) {
    uint8_t byte = in.Byte();
    uint8_t imm = byte & macho::REBASE_IMMEDIATE_MASK;
    bool ok = true;
    switch (byte & macho::REBASE_OPCODE_MASK) {
      case macho::REBASE_OPCODE_DONE:
        return true;
      case macho::REBASE_OPCODE_SET_TYPE_IMM:
        state.type = imm;
        ok = imm >= macho::REBASE_TYPE_POINTER && imm <= macho::REBASE_TYPE_TEXT_PCREL32;
        break;
      case macho::REBASE_OPCODE_SET_SEGMENT_AND_OFFSET_ULEB:
        state.segment = imm < image.segments.size() ? &image.segments[imm] : nullptr;
        state.address = (state.segment ? state.segment->vmaddr : 0) + in.Uleb();
        break;
      case macho::REBASE_OPCODE_ADD_ADDR_ULEB:
        state.address += in.Uleb();
        break;
      case macho::REBASE_OPCODE_ADD_ADDR_IMM_SCALED:
        state.address += imm * 4;
        break;
      case macho::REBASE_OPCODE_DO_REBASE_IMM_TIMES:
        ok = state.Do(imm, 4, error);
        break;
      case macho::REBASE_OPCODE_DO_REBASE_ULEB_TIMES:
        ok = state.Do(in.Uleb(), 4, error);
        break;
      case macho::REBASE_OPCODE_DO_REBASE_ADD_ADDR_ULEB:
        ok = state.Do(1, 4 + in.Uleb(), error);
        break;
      case macho::REBASE_OPCODE_DO_REBASE_ULEB_TIMES_SKIPPING_ULEB: {
        uint64_t times = in.Uleb();
        ok = state.Do(times, 4 + in.Uleb(), error);
        break;
      }
      default:
        ok = false;
    }
    if (!ok || in.failed()) {
      if (error->empty()) *error = "bad rebase opcode in " + image.path;
      return false;
    }
  }
  return true;
}

}  // namespace qzxloader
