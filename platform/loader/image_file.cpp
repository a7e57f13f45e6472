/*
 * Reads a Mach-O bundle whole into memory and turns its load commands into the segments, library
 * list and table records that binding and export lookup work from. ReadImageFile fills the bytes
 * first, since At checks ranges against them, then checks the header and hands the load commands
 * in file order to ReadCommand. Table ranges are checked once, while loading, and the later
 * accessors rely on that. A failure returns false with a message and leaves the image partly
 * filled.
 */
#include "image_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace qzx_loader {
namespace {

// Copies the record out instead of casting the pointer, because a file offset need not be aligned
// for T. Leaves `out` untouched when the range runs past the file.
template <typename T>
bool ReadRecord(const ImageFile &image, uint64_t offset, T *out) {
  const uint8_t *p = image.At(offset, sizeof(T));
  if (!p) return false;
  std::memcpy(out, p, sizeof(T));
  return true;
}

// A load command's record, which must fit in the command's own size.
template <typename T>
bool ReadCommandRecord(const ImageFile &image, uint64_t offset, const macho::LoadCommand &lc, T *out) {
  return lc.cmdsize >= sizeof(T) && ReadRecord(image, offset, out);
}

bool ReadSegment(ImageFile *image, uint64_t offset, const macho::LoadCommand &lc, std::string *error) {
  macho::SegmentCommand cmd;
  // The section count is widened before multiplying, so a huge nsects cannot wrap round to a small
  // size and pass.
  if (!ReadCommandRecord(*image, offset, lc, &cmd) ||
      lc.cmdsize < sizeof cmd + uint64_t(cmd.nsects) * sizeof(macho::Section)) {
    *error = "malformed segment load command in " + image->path;
    return false;
  }
  Segment seg{
      macho::FixedName(cmd.segname), cmd.vmaddr, cmd.vmsize, cmd.fileoff, cmd.filesize, cmd.maxprot, cmd.initprot, {}};
  // A segment with no file bytes passes whatever its fileoff says, as for one that is all
  // zero-fill.
  bool inFile = image->At(cmd.fileoff, cmd.filesize) != nullptr || cmd.filesize == 0;
  // The sum is taken in 64 bits so that it cannot wrap: vmaddr 0xFFFFF000 with vmsize 0x1000 gives
  // 0x100000000 and is refused.
  if (!inFile || cmd.filesize > cmd.vmsize || uint64_t(cmd.vmaddr) + cmd.vmsize > 0xFFFFFFFFull) {
    *error = "segment " + seg.name + " extends beyond the file or the address space in " + image->path;
    return false;
  }
  if (cmd.initprot & ~cmd.maxprot) {  // the Mac's kernel refuses such a mapping
    *error = "segment " + seg.name + " has an initial protection beyond its maximum in " + image->path;
    return false;
  }
  for (uint32_t i = 0; i < cmd.nsects; ++i) {
    macho::Section sect;
    // The result needs no check: the section records fit in cmdsize, and the command was already
    // found to lie within the file.
    ReadRecord(*image, offset + sizeof cmd + uint64_t(i) * sizeof sect, &sect);
    bool inside = sect.addr >= cmd.vmaddr && uint64_t(sect.addr) + sect.size <= uint64_t(cmd.vmaddr) + cmd.vmsize;
    if (!inside) {
      *error = "section " + macho::FixedName(sect.sectname) + " lies outside its segment in " + image->path;
      return false;
    }
    seg.sections.push_back(sect);
  }
  // File order is kept, and export lookup depends on it: it takes the front segment's vmaddr as
  // the image's start.
  image->segments.push_back(seg);
  return true;
}

bool ReadDylib(ImageFile *image, uint64_t offset, const macho::LoadCommand &lc, std::string *error) {
  macho::DylibCommand cmd;
  // The name must start after the fixed record and before the command's end, which also keeps the
  // subtraction below above zero.
  if (!ReadCommandRecord(*image, offset, lc, &cmd) || cmd.name_offset >= lc.cmdsize || cmd.name_offset < sizeof cmd) {
    *error = "malformed library load command in " + image->path;
    return false;
  }
  const char *name = (const char *)image->At(offset + cmd.name_offset, lc.cmdsize - cmd.name_offset);
  image->libraries.emplace_back(name, strnlen(name, lc.cmdsize - cmd.name_offset));
  // Grows in step with `libraries`, so one index serves both. Order matters too: library ordinal 1
  // in a symbol means libraries[0].
  image->weakLibraries.push_back(lc.cmd == macho::LC_LOAD_WEAK_DYLIB);
  return true;
}

bool CheckSymtab(const ImageFile &image, const macho::SymtabCommand &cmd) {
  return image.At(cmd.symoff, uint64_t(cmd.nsyms) * sizeof(macho::Nlist)) && image.At(cmd.stroff, cmd.strsize);
}

// An empty table still needs an offset no greater than the file's size, because At tests the
// offset even for size 0.
bool CheckDysymtab(const ImageFile &image, const macho::DysymtabCommand &cmd) {
  return image.At(cmd.indirectsymoff, uint64_t(cmd.nindirectsyms) * 4) &&
         image.At(cmd.extreloff, uint64_t(cmd.nextrel) * sizeof(macho::Relocation)) &&
         image.At(cmd.locreloff, uint64_t(cmd.nlocrel) * sizeof(macho::Relocation));
}

bool CheckDyldInfo(const ImageFile &image, const macho::DyldInfoCommand &cmd) {
  return image.At(cmd.rebase_off, cmd.rebase_size) && image.At(cmd.bind_off, cmd.bind_size) &&
         image.At(cmd.weak_bind_off, cmd.weak_bind_size) && image.At(cmd.lazy_bind_off, cmd.lazy_bind_size) &&
         image.At(cmd.export_off, cmd.export_size);
}

// One load command; false with dyld's message when the release must refuse it.
bool ReadCommand(ImageFile *image, uint64_t offset, const macho::LoadCommand &lc, const Release &release,
                 std::string *error) {
  std::string malformed = "malformed load command " + HexWord(lc.cmd) + " in " + image->path;
  switch (lc.cmd) {
    case macho::LC_SEGMENT: return ReadSegment(image, offset, lc, error);
    case macho::LC_LOAD_DYLIB:
    case macho::LC_LOAD_WEAK_DYLIB: return ReadDylib(image, offset, lc, error);
    case macho::LC_SYMTAB: {
      macho::SymtabCommand cmd;
      // A failed check leaves the switch and ends at the malformed error below; a good record
      // returns from inside the case.
      if (!ReadCommandRecord(*image, offset, lc, &cmd) || !CheckSymtab(*image, cmd)) break;
      image->symtab = cmd;
      return true;
    }
    case macho::LC_DYSYMTAB: {
      macho::DysymtabCommand cmd;
      if (!ReadCommandRecord(*image, offset, lc, &cmd) || !CheckDysymtab(*image, cmd)) break;
      image->dysymtab = cmd;
      return true;
    }
    case macho::LC_DYLD_INFO:
    case macho::LC_DYLD_INFO_ONLY: {
      // LC_DYLD_INFO_ONLY carries the LC_REQ_DYLD bit, so it is refused unless the release knows
      // it; plain LC_DYLD_INFO is skipped, dyldInfo stays unset and exports come from the symbol
      // table.
      if (!release.ReadsCompressedInfo()) break;  // refused or ignored below
      macho::DyldInfoCommand cmd;
      if (!ReadCommandRecord(*image, offset, lc, &cmd) || !CheckDyldInfo(*image, cmd)) {
        *error = malformed;
        return false;
      }
      image->dyldInfo = cmd;
      return true;
    }
    default: break;
  }
  if ((lc.cmd & macho::LC_REQ_DYLD) && !release.KnowsRequiredCommand(lc.cmd)) {
    *error = "unknown required load command " + HexWord(lc.cmd);
    return false;
  }
  if (lc.cmd == macho::LC_SYMTAB || lc.cmd == macho::LC_DYSYMTAB) {
    *error = malformed;
    return false;
  }
  return true;  // a command this dyld does not know and need not: ignored
}

bool ReadHeader(ImageFile *image, std::string *error) {
  if (!ReadRecord(*image, 0, &image->header) || image->header.magic != macho::MH_MAGIC) {
    *error = image->path + ": not a 32-bit Mach-O file";
    return false;
  }
  if (image->header.cputype != macho::CPU_TYPE_I386) {
    *error = image->path + ": mach-o, but wrong architecture";
    return false;
  }
  if (image->header.filetype != macho::MH_BUNDLE) {
    *error = image->path + ": mach-o, but not a bundle";
    return false;
  }
  // Checked once here, so the command loop only has to compare against the end of this area.
  if (!image->At(sizeof(macho::Header), image->header.sizeofcmds)) {
    *error = image->path + ": load commands extend beyond the file";
    return false;
  }
  return true;
}

}  // namespace

std::string HexWord(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

const uint8_t *ImageFile::At(uint64_t offset, uint64_t size) const {
  // Subtracting after the offset test avoids an overflow in offset + size. In a 100-byte file,
  // offset 96 with size 8 fails because only 4 bytes remain.
  if (offset > bytes.size() || size > bytes.size() - offset) return nullptr;
  return bytes.data() + offset;
}

bool ImageFile::Symbol(uint32_t index, macho::Nlist *out) const {
  if (!symtab || index >= symtab->nsyms) return false;
  return ReadRecord(*this, symtab->symoff + uint64_t(index) * sizeof(macho::Nlist), out);
}

std::string ImageFile::SymbolName(const macho::Nlist &symbol) const {
  if (!symtab || symbol.n_strx >= symtab->strsize) return "";
  // Points into the bytes without a call to At: CheckSymtab has already placed the whole string
  // table inside the file. The strnlen stops an unterminated name at the table's end.
  const char *name = (const char *)bytes.data() + symtab->stroff + symbol.n_strx;
  return std::string(name, strnlen(name, symtab->strsize - symbol.n_strx));
}

bool ImageFile::IndirectSymbol(const macho::Section &sect, uint32_t slot, uint32_t *index) const {
  // reserved1 is the section's first entry in the indirect table. With reserved1 10, slot 2 is
  // entry 12, read 48 bytes into the table.
  uint64_t entry = uint64_t(sect.reserved1) + slot;
  if (!dysymtab || entry >= dysymtab->nindirectsyms) return false;
  return ReadRecord(*this, dysymtab->indirectsymoff + entry * 4, index);
}

bool IsSymbolPointerSection(const macho::Section &sect) {
  // The flags word holds attribute bits beside the type, so they are masked off before comparing.
  uint32_t type = sect.flags & macho::SECTION_TYPE;
  return type == macho::S_NON_LAZY_SYMBOL_POINTERS || type == macho::S_LAZY_SYMBOL_POINTERS;
}

// Expects a fresh image, since segments and libraries are appended without clearing earlier ones.
bool ReadImageFile(const std::string &path, const Release &release, ImageFile *image, std::string *error) {
  image->path = path;
  struct stat info;
  // A failed stat is not reported here; the open below then gives the "image not found" message.
  if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    *error = "not a file: " + path;  // a folder, a FIFO (opening it would wait for a writer), a device
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "image not found: " + path;
    return false;
  }
  image->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!ReadHeader(image, error)) return false;
  uint64_t offset = sizeof(macho::Header), end = offset + image->header.sizeofcmds;
  for (uint32_t i = 0; i < image->header.ncmds; ++i) {
    macho::LoadCommand lc;
    // The minimum size makes each step move forward. With a 28-byte header and sizeofcmds 200,
    // `end` is 228: a 56-byte command at 172 just fits, a 60-byte one is refused.
    if (!ReadRecord(*image, offset, &lc) || lc.cmdsize < sizeof lc || lc.cmdsize % 4 != 0 ||
        offset + lc.cmdsize > end) {
      *error = "malformed load commands in " + path;
      return false;
    }
    if (!ReadCommand(image, offset, lc, release, error)) return false;
    offset += lc.cmdsize;
  }
  return true;
}

}  // namespace qzx_loader
