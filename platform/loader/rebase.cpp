/*
 * Adds the mapping's slide to the words of the image that hold its own addresses. The classic and
 * the compressed walk each reduce an entry to an image address and a type and pass it to Slide,
 * which gets the word from RebaseTarget. Words in a segment that is not writable pass only while
 * its write window is open, so SetTextRelocationWindows has to run first. Each run adds the slide
 * again, and a failure leaves the words before it already slid.
 */
#include "rebase.h"

#include <cstring>

#include "writes.h"

namespace qzx_loader {
namespace {

// One rebase of the word at vmaddr; false with a message when it may not be written.
bool Slide(const ImageFile &image, const Mapping &mapping, uint32_t vmaddr, uint8_t type, const char *what,
           std::string *error) {
  uint32_t *word = RebaseTarget(image, mapping, vmaddr, what, error);
  if (!word) return false;
  uint32_t value;
  std::memcpy(&value, word, 4);
  // A PC-relative operand with a fixed target shrinks as its instruction moves up: with a slide of
  // 0x1000, 0x5000 becomes 0x4000, while a pointer 0x2000 becomes 0x3000.
  value = type == macho::REBASE_TYPE_TEXT_PCREL32 ? value - mapping.slide : value + mapping.slide;
  std::memcpy(word, &value, 4);
  return true;
}

// The image address of a local relocation; false for a kind that is not a plain pointer.
bool LocalRelocationAddress(const ImageFile &image, const macho::Relocation &reloc, uint32_t *vmaddr) {
  uint32_t first = uint32_t(reloc.r_address);
  if (first & macho::R_SCATTERED) {
    // A scattered entry packs its type, length and address into the first word, so r_info must not
    // be read as flags here.
    if (macho::ScatteredType(first) != macho::GENERIC_RELOC_VANILLA ||
        macho::ScatteredLength(first) != macho::kRelocLength4 || macho::ScatteredPcRel(first))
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
  // The scattered test comes first because the second word of such an entry is a value, not a
  // symbol number.
  return !(uint32_t(reloc.r_address) & macho::R_SCATTERED) && macho::RelocSymbol(reloc.r_info) == macho::R_ABS;
}

}  // namespace

uint32_t RelocationBase(const ImageFile &image) { return image.segments.empty() ? 0 : image.segments.front().vmaddr; }

const uint32_t *WordAt(const Mapping &mapping, uint32_t vmaddr) {
  return reinterpret_cast<const uint32_t *>(mapping.At(vmaddr, 4, kRead));
}

std::vector<macho::SegmentRange> SegmentRanges(const ImageFile &image) {
  std::vector<macho::SegmentRange> ranges;
  for (const Segment &seg : image.segments) ranges.push_back({seg.name, seg.vmaddr, seg.vmsize});
  return ranges;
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
    // Copied out because a file offset need not be aligned for a Relocation.
    std::memcpy(&reloc, table + i * sizeof reloc, sizeof reloc);
    uint32_t vmaddr;
    if (!LocalRelocationAddress(image, reloc, &vmaddr)) {
      *error = "unsupported local relocation in " + image.path;
      return false;
    }
    // Skipped only after the kind was checked, so an unsupported R_ABS entry still refuses the
    // image.
    if (IsAbsolute(reloc)) continue;
    if (!Slide(image, mapping, vmaddr, macho::REBASE_TYPE_POINTER, "local relocation", error)) return false;
  }
  return true;
}

bool RebaseCompressed(const ImageFile &image, const Mapping &mapping, std::string *error) {
  const macho::DyldInfoCommand &info = *image.dyldInfo;
  std::vector<macho::SegmentRange> segments = SegmentRanges(image);
  macho::OpcodeReader rebases(macho::OpcodeStream::kRebase, image.At(info.rebase_off, info.rebase_size),
                              info.rebase_size, segments);
  for (macho::RebaseEntry entry; rebases.Next(&entry);)
    if (!Slide(image, mapping, entry.address, entry.type, "rebase", error)) return false;
  // Next returns false at the end and on failure alike; only error() tells them apart.
  if (!rebases.error().empty()) *error = rebases.error() + " in " + image.path;
  return rebases.error().empty();
}

}  // namespace qzx_loader
