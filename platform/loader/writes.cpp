/*
 * Decides whether a fixup may touch a word of the image and gives the word's process address.
 * RebaseTarget and BindTarget find the segment, apply their own rules to the protections the file
 * states, and leave the check of the present protection to Mapping::At. SetTextRelocationWindows
 * changes that present protection, so it has to open the windows before the rebases and close them
 * afterwards.
 */
#include "writes.h"

namespace qzx_loader {
namespace {

// Reads the initial protection, not the present one, so an open window does not make a segment
// count as writable.
bool Writable(const Segment &seg) { return seg.initprot & macho::VM_PROT_WRITE; }

bool HasTextRelocations(const Segment &seg) {
  for (const macho::Section &sect : seg.sections)
    if (sect.flags & macho::S_ATTR_LOC_RELOC) return true;
  return false;
}

// Whether the 4 bytes at `vmaddr` lie in a section of `seg` that carries S_ATTR_LOC_RELOC.
bool InTextRelocationSection(const Segment &seg, uint32_t vmaddr) {
  // Testing the size first keeps size - 4 from wrapping. A section at 0x1000 of size 0x10 takes
  // words from 0x1000 to 0x100C; 0x100D would run past its end.
  for (const macho::Section &sect : seg.sections)
    if ((sect.flags & macho::S_ATTR_LOC_RELOC) && vmaddr >= sect.addr && sect.size >= 4 &&
        vmaddr - sect.addr <= sect.size - 4)
      return true;
  return false;
}

// The segment that holds the word, or null with "<what> address out of range".
const Segment *SegmentOfWord(const ImageFile &image, uint32_t vmaddr, const char *what, std::string *error) {
  int index = SegmentIndexAt(image, vmaddr, 4);
  if (index < 0) *error = std::string(what) + " address out of range in " + image.path;
  return index < 0 ? nullptr : &image.segments[size_t(index)];
}

uint32_t *WordToWrite(const ImageFile &image, const Mapping &mapping, const Segment &seg, uint32_t vmaddr,
                      const char *what, std::string *error) {
  // Fails for a segment that is writable but not readable, and for a text segment whose window is
  // closed.
  uint8_t *word = mapping.At(vmaddr, 4, kReadWrite);
  if (!word)
    *error = std::string(what) + " at " + HexWord(vmaddr) + " lies in segment " + seg.name +
             ", which cannot be read and written, in " + image.path;
  return reinterpret_cast<uint32_t *>(word);
}

}  // namespace

bool SetTextRelocationWindows(const ImageFile &image, Mapping *mapping, bool open, std::string *error) {
  for (size_t i = 0; i < image.segments.size(); ++i) {
    const Segment &seg = image.segments[i];
    // Depends on the file's data alone, so closing picks the same segments as opening did.
    bool window = !Writable(seg) && (seg.maxprot & macho::VM_PROT_WRITE) && HasTextRelocations(seg);
    if (window && !SetWriteWindow(image, mapping, i, open, error)) return false;
  }
  return true;
}

uint32_t *RebaseTarget(const ImageFile &image, const Mapping &mapping, uint32_t vmaddr, const char *what,
                       std::string *error) {
  const Segment *seg = SegmentOfWord(image, vmaddr, what, error);
  if (!seg) return nullptr;
  std::string at = std::string(what) + " at " + HexWord(vmaddr);
  if (!Writable(*seg) && !InTextRelocationSection(*seg, vmaddr)) {
    *error = at + " patches the read-only segment " + seg->name + " outside a section with S_ATTR_LOC_RELOC in " +
             image.path;
    return nullptr;
  }
  if (!Writable(*seg) && !(seg->maxprot & macho::VM_PROT_WRITE)) {
    *error =
        at + " patches segment " + seg->name + ", whose maximum protection does not allow writing, in " + image.path;
    return nullptr;
  }
  return WordToWrite(image, mapping, *seg, vmaddr, what, error);
}

uint32_t *BindTarget(const ImageFile &image, const Mapping &mapping, uint32_t vmaddr, const char *what,
                     std::string *error) {
  const Segment *seg = SegmentOfWord(image, vmaddr, what, error);
  if (!seg) return nullptr;
  // There is no exception for S_ATTR_LOC_RELOC: a word that RebaseTarget accepts in an open window
  // is still refused here.
  if (!Writable(*seg)) {
    *error = std::string(what) + " at " + HexWord(vmaddr) + " writes into the read-only segment " + seg->name + " in " +
             image.path;
    return nullptr;
  }
  return WordToWrite(image, mapping, *seg, vmaddr, what, error);
}

}  // namespace qzx_loader
