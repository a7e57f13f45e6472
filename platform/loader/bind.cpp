#include "bind.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "exports.h"
#include "rebase.h"
#include "writes.h"

namespace qzx_loader {
namespace {

// The common form of an import: ImportOf fills it from a symbol table entry, BindOpcode piece by
// piece from the stream.
struct Import {
  std::string symbol;
  uint32_t ordinal;  // two-level library ordinal, or one of the special ordinals
  bool weak;
};

std::string NotFound(const BindContext &c, const Import &import, const std::string &where) {
  return "Symbol not found: " + import.symbol + "\n  Referenced from: " + c.image.path + "\n  Expected in: " + where;
}

// The address an import binds to; false with dyld's message when it is missing and not weak.
bool Resolve(const BindContext &c, const Import &import, uint32_t *address, std::string *error) {
  const std::vector<std::string> &libraries = c.image.libraries;
  void *found = nullptr;
  std::string where;
  if (import.ordinal == macho::SELF_LIBRARY_ORDINAL) {
    *address = FindExport(c.image, c.mapping, import.symbol);
    found = reinterpret_cast<void *>(uintptr_t(*address));
    where = c.image.path;
  } else if (import.ordinal == macho::DYNAMIC_LOOKUP_ORDINAL || !(c.image.header.flags & macho::MH_TWOLEVEL)) {
    for (size_t i = 0; i < libraries.size() && !found; ++i) found = LookUp(c.standIns, libraries[i], import.symbol);
    where = "flat namespace";
  } else if (import.ordinal == macho::EXECUTABLE_ORDINAL) {
    where = "main executable";  // the host exports nothing to its plug-ins
  } else if (import.ordinal > libraries.size()) {
    *error = "bad mach-o binary, library ordinal (" + std::to_string(import.ordinal) + ") too big (max " +
             std::to_string(libraries.size()) + ") for symbol " + import.symbol + " in " + c.image.path;
    return false;
  } else {
    where = libraries[import.ordinal - 1];
    found = LookUp(c.standIns, where, import.symbol);
  }
  if (!found && !import.weak) {
    *error = NotFound(c, import, where);
    return false;
  }
  *address = uint32_t(reinterpret_cast<uintptr_t>(found));
  return true;
}

bool Write(const BindContext &c, uint32_t vmaddr, uint32_t value, std::string *error) {
  uint32_t *word = BindTarget(c.image, c.mapping, vmaddr, "bind", error);
  if (!word) return false;
  std::memcpy(word, &value, 4);
  return true;
}

// The import a symbol table entry names; a defined symbol binds to its own slid address.
bool ImportOf(const BindContext &c, uint32_t index, Import *import, uint32_t *defined, std::string *error) {
  macho::Nlist entry;
  if (!c.image.Symbol(index, &entry)) {
    *error = "symbol index out of range in " + c.image.path;
    return false;
  }
  *import = {c.image.SymbolName(entry), macho::GET_LIBRARY_ORDINAL(entry.n_desc),
             (entry.n_desc & macho::N_WEAK_REF) != 0};
  uint8_t type = entry.n_type & macho::N_TYPE;
  *defined = type == macho::N_SECT ? entry.n_value + c.mapping.slide : type == macho::N_ABS ? entry.n_value : 0;
  return type == macho::N_UNDF || type == macho::N_SECT || type == macho::N_ABS ||
         (*error = "unsupported symbol type in " + c.image.path, false);
}

// A classic image calls through a lazy pointer only by way of a binding helper it carries
// (its __dyld section); without one, such a call has nowhere to go.
extern "C" void NoBindingHelperTrap() {
  std::fputs("qzx loader: a lazy symbol pointer was called in an image that carries no binding helper\n", stderr);
  std::abort();
}

// The name field is 16 bytes and need not end in a zero, hence the bound. The terminator is
// compared too, so a longer name that merely begins with __dyld does not match.
bool HasBindingHelper(const ImageFile &image) {
  for (const Segment &seg : image.segments)
    for (const macho::Section &sect : seg.sections)
      if (std::strncmp(sect.sectname, "__dyld", 16) == 0) return true;
  return false;
}

// A non-lazy pointer to the image itself (INDIRECT_SYMBOL_LOCAL): dyld slides it, no
// relocation does.
bool SlideLocalPointer(const BindContext &c, uint32_t vmaddr, std::string *error) {
  uint32_t *word = BindTarget(c.image, c.mapping, vmaddr, "local pointer", error);
  if (!word) return false;
  uint32_t value;
  std::memcpy(&value, word, 4);
  value += c.mapping.slide;
  std::memcpy(word, &value, 4);
  return true;
}

// The pointers of one S_NON_LAZY_SYMBOL_POINTERS or S_LAZY_SYMBOL_POINTERS section.
bool BindPointerSection(const BindContext &c, const macho::Section &sect, bool lazy, std::string *error) {
  bool helper = HasBindingHelper(c.image);
  for (uint32_t i = 0; i < sect.size / 4; ++i) {
    uint32_t index;
    if (!c.image.IndirectSymbol(sect, i, &index)) {
      *error = "indirect symbol table too short for section " + macho::FixedName(sect.sectname);
      return false;
    }
    if (index == macho::INDIRECT_SYMBOL_ABS || (lazy && index == macho::INDIRECT_SYMBOL_LOCAL)) continue;
    if (index == macho::INDIRECT_SYMBOL_LOCAL) {
      if (!SlideLocalPointer(c, sect.addr + i * 4, error)) return false;
      continue;
    }
    if (index & (macho::INDIRECT_SYMBOL_LOCAL | macho::INDIRECT_SYMBOL_ABS)) {
      *error = "indirect symbol " + HexWord(index) + " of section " + macho::FixedName(sect.sectname) +
               " is not understood in " + c.image.path;
      return false;
    }
    Import import;
    uint32_t address = 0;
    if (!ImportOf(c, index, &import, &address, error)) return false;
    if (lazy && !helper) address = uint32_t(reinterpret_cast<uintptr_t>(&NoBindingHelperTrap));
    else if (!address && !Resolve(c, import, &address, error)) return false;
    if (!Write(c, sect.addr + i * 4, address, error)) return false;
  }
  return true;
}

bool BindExternalRelocations(const BindContext &c, std::string *error) {
  const macho::DysymtabCommand &dys = *c.image.dysymtab;
  const uint8_t *table = c.image.At(dys.extreloff, uint64_t(dys.nextrel) * sizeof(macho::Relocation));
  for (uint32_t i = 0; i < dys.nextrel; ++i) {
    macho::Relocation reloc;
    std::memcpy(&reloc, table + i * sizeof reloc, sizeof reloc);
    bool plain = !(uint32_t(reloc.r_address) & macho::R_SCATTERED) && macho::RelocExtern(reloc.r_info) &&
                 IsPointerRelocation(reloc.r_info);
    if (!plain) {
      *error = "unsupported external relocation in " + c.image.path;
      return false;
    }
    Import import;
    uint32_t address = 0, vmaddr = RelocationBase(c.image) + uint32_t(reloc.r_address);
    if (!ImportOf(c, macho::RelocSymbol(reloc.r_info), &import, &address, error)) return false;
    if (!address && !Resolve(c, import, &address, error)) return false;
    uint32_t *word = BindTarget(c.image, c.mapping, vmaddr, "external relocation", error);
    if (!word) return false;
    uint32_t value;
    std::memcpy(&value, word, 4);
    value += address;  // the pointer already holds the addend
    std::memcpy(word, &value, 4);
  }
  return true;
}

// The import a bind entry names, its ordinal in the symbol table's form (the high byte of
// n_desc) that Resolve reads.
Import ImportOf(const macho::BindEntry &entry) {
  uint32_t ordinal = entry.ordinal == macho::BIND_SPECIAL_DYLIB_MAIN_EXECUTABLE ? macho::EXECUTABLE_ORDINAL
                     : entry.ordinal == macho::BIND_SPECIAL_DYLIB_FLAT_LOOKUP   ? macho::DYNAMIC_LOOKUP_ORDINAL
                                                                                : uint32_t(entry.ordinal);
  return Import{entry.symbol, ordinal, entry.WeakImport()};
}

// One bind entry: the import's address plus the addend (0 for a weak import that is missing),
// made relative to the next instruction for a text pc-relative one.
bool ApplyBind(const BindContext &c, const macho::BindEntry &entry, std::string *error) {
  uint32_t target;
  if (!Resolve(c, ImportOf(entry), &target, error)) return false;
  uint32_t value = target ? target + uint32_t(entry.addend) : 0;
  if (entry.type == macho::BIND_TYPE_TEXT_PCREL32) value -= entry.address + c.mapping.slide + 4;
  return Write(c, entry.address, value, error);
}

// A bind stream; the lazy one's entries are all bound now.
bool RunBindStream(const BindContext &c, macho::OpcodeStream stream, uint32_t offset, uint32_t size,
                   std::string *error) {
  std::vector<macho::SegmentRange> segments = SegmentRanges(c.image);
  macho::OpcodeReader binds(stream, c.image.At(offset, size), size, segments);
  for (macho::BindEntry entry; binds.Next(&entry);)
    if (!ApplyBind(c, entry, error)) return false;
  if (!binds.error().empty()) *error = binds.error() + " in " + c.image.path;
  return binds.error().empty();
}

}  // namespace

// A missing weak library is passed over here. LoadFresh calls this before mapping, so a refused
// image has no mapping to undo.
bool CheckLibraries(const ImageFile &image, std::string *error) {
  for (size_t i = 0; i < image.libraries.size(); ++i)
    if (!image.weakLibraries[i] && !LibraryExists(image.libraries[i])) {
      *error = "Library not loaded: " + image.libraries[i] + "\n  Referenced from: " + image.path +
               "\n  Reason: image not found";
      return false;
    }
  return true;
}

bool BindClassic(const BindContext &c, std::string *error) {
  if (!c.image.dysymtab) return true;
  for (const Segment &seg : c.image.segments)
    for (const macho::Section &sect : seg.sections) {
      uint32_t type = sect.flags & macho::SECTION_TYPE;
      if (type == macho::S_SYMBOL_STUBS && (sect.flags & macho::S_ATTR_SELF_MODIFYING_CODE)) {
        *error = "self-modifying jump tables are not supported (" + c.image.path + ")";
        return false;
      }
      if (IsSymbolPointerSection(sect) && !BindPointerSection(c, sect, type == macho::S_LAZY_SYMBOL_POINTERS, error))
        return false;
    }
  return BindExternalRelocations(c, error);
}

bool BindCompressed(const BindContext &c, std::string *error) {
  const macho::DyldInfoCommand &info = *c.image.dyldInfo;
  // Weak definitions are coalesced across images; a bundle alone keeps its own.
  return RunBindStream(c, macho::OpcodeStream::kBind, info.bind_off, info.bind_size, error) &&
         RunBindStream(c, macho::OpcodeStream::kLazyBind, info.lazy_bind_off, info.lazy_bind_size, error);
}

}  // namespace qzx_loader
