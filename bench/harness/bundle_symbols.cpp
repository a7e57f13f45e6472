// Reads the symbol table of an i386 Mach-O bundle with the system's loader's own reader
// (platform/loader), and that of a loaded 32-bit ELF library.
#include "bundle_symbols.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "image_file.h"
#include "loader.h"
#include "macho.h"
#include "release.h"

namespace {

std::vector<char> FileBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

template <typename T>
bool Read(const std::vector<char> &file, uint64_t offset, T *out) {
  // The sum is made in 64 bits, so a 32-bit file offset plus a structure's size cannot wrap round
  // and pass the check. A false return leaves *out as it was.
  if (offset + sizeof(T) > file.size()) return false;
  // Copied rather than cast, since a file offset need not be aligned for T.
  std::memcpy(out, file.data() + offset, sizeof(T));
  return true;
}

}  // namespace

std::map<std::string, uintptr_t> BundleFunctions(const std::string &path, uintptr_t base, uintptr_t *textEnd) {
  std::map<std::string, uintptr_t> functions;
  qzx_loader::Release release;
  qzx_loader::ImageFile image;
  std::string error;
  if (!qzx_loader::Release::Parse(qzx_loader::RunningRelease(), &release) ||
      !qzx_loader::ReadImageFile(path, release, &image, &error))
    return functions;
  uint32_t lowest = UINT32_MAX, textSection = 0, sections = 0, textLimit = 0;
  for (const qzx_loader::Segment &seg : image.segments) {
    // An empty segment takes up no memory, so its address must not lower the image's start. The
    // lowest address corresponds to `base`: with lowest 0x1000 and base 0x500000, a symbol at
    // 0x1a40 lies at 0x500a40.
    if (seg.vmsize && seg.vmaddr < lowest) lowest = seg.vmaddr;
    for (const macho::Section &sect : seg.sections) {
      // The count runs on across segments, as n_sect does; restarting it for each segment would
      // match symbols to the wrong section.
      sections++;
      if (macho::FixedName(sect.sectname) == "__text") {
        textSection = sections;  // n_sect counts sections from 1
        textLimit = sect.addr + sect.size;
      }
    }
  }
  *textEnd = base + (textLimit - lowest);
  macho::Nlist n;
  for (uint32_t i = 0; image.Symbol(i, &n); i++) {
    // Skips debugging entries, symbols defined in no section, and symbols of sections other than
    // __text, such as data.
    if ((n.n_type & macho::N_STAB) || (n.n_type & macho::N_TYPE) != macho::N_SECT || n.n_sect != textSection) continue;
    std::string name = image.SymbolName(n);
    // Removing one underscore turns "__Z14..." into "_Z14...", the form the ELF reader also gives,
    // so one set of names serves both builds.
    if (name.size() > 1 && name[0] == '_') functions[name.substr(1)] = base + (n.n_value - lowest);
  }
  return functions;
}

std::map<std::string, uintptr_t> LibraryFunctions(const std::string &path) {
  std::map<std::string, uintptr_t> functions;
  // RTLD_NOLOAD gives a handle only if the library is already in the process, so the addresses
  // belong to the copy the host loaded.
  void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  struct link_map *map = nullptr;
  if (handle == nullptr || dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return functions;
  std::vector<char> file = FileBytes(path);
  Elf32_Ehdr header;
  if (!Read(file, 0, &header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return functions;
  for (unsigned i = 0; i < header.e_shnum; i++) {
    Elf32_Shdr symtab, strtab;
    // Only the full symbol table lists local symbols, which hidden functions become; the dynamic
    // table omits them. Its sh_link is the index of the section holding its names.
    if (!Read(file, header.e_shoff + uint64_t(i) * sizeof symtab, &symtab) || symtab.sh_type != SHT_SYMTAB ||
        !Read(file, header.e_shoff + uint64_t(symtab.sh_link) * sizeof strtab, &strtab))
      continue;
    for (uint32_t at = 0; at + sizeof(Elf32_Sym) <= symtab.sh_size; at += sizeof(Elf32_Sym)) {
      Elf32_Sym sym;
      // A function symbol of value 0 is an import, defined in another library.
      if (!Read(file, symtab.sh_offset + at, &sym) || ELF32_ST_TYPE(sym.st_info) != STT_FUNC || sym.st_value == 0 ||
          sym.st_name >= strtab.sh_size)
        continue;
      const char *name = file.data() + strtab.sh_offset + sym.st_name;
      functions[std::string(name, strnlen(name, strtab.sh_size - sym.st_name))] = map->l_addr + sym.st_value;
    }
  }
  return functions;
}
