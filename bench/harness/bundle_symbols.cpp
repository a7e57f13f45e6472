// Reads the symbol table of an i386 Mach-O file with the format's records (platform/macho),
// and that of a loaded 32-bit ELF library.
#include "bundle_symbols.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "macho.h"

namespace {

std::vector<char> FileBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

template <typename T>
bool Read(const std::vector<char> &file, uint64_t offset, T *out) {
  if (offset + sizeof(T) > file.size()) return false;
  std::memcpy(out, file.data() + offset, sizeof(T));
  return true;
}

}  // namespace

std::map<std::string, uintptr_t> BundleFunctions(const std::string &path, uintptr_t base, uintptr_t *textEnd) {
  std::map<std::string, uintptr_t> functions;
  std::vector<char> file = FileBytes(path);
  macho::Header header;
  if (!Read(file, 0, &header) || header.magic != macho::MH_MAGIC) return functions;
  macho::SymtabCommand symtab = {};
  uint32_t lowest = UINT32_MAX, textSection = 0, sections = 0, textLimit = 0;
  uint64_t at = sizeof header;
  for (uint32_t i = 0; i < header.ncmds; i++) {
    macho::LoadCommand lc;
    if (!Read(file, at, &lc) || lc.cmdsize == 0) return functions;
    if (lc.cmd == macho::LC_SEGMENT) {
      macho::SegmentCommand seg;
      Read(file, at, &seg);
      if (seg.vmsize && seg.vmaddr < lowest) lowest = seg.vmaddr;
      for (uint32_t s = 0; s < seg.nsects; s++) {
        macho::Section sect;
        Read(file, at + sizeof seg + s * sizeof sect, &sect);
        sections++;
        if (macho::FixedName(sect.sectname) == "__text") {
          textSection = sections;  // n_sect counts sections from 1
          textLimit = sect.addr + sect.size;
        }
      }
    } else if (lc.cmd == macho::LC_SYMTAB) {
      Read(file, at, &symtab);
    }
    at += lc.cmdsize;
  }
  *textEnd = base + (textLimit - lowest);
  for (uint32_t i = 0; i < symtab.nsyms; i++) {
    macho::Nlist n;
    if (!Read(file, symtab.symoff + uint64_t(i) * sizeof n, &n)) break;
    if ((n.n_type & macho::N_STAB) || (n.n_type & macho::N_TYPE) != macho::N_SECT || n.n_sect != textSection ||
        n.n_strx >= symtab.strsize)
      continue;
    const char *name = file.data() + symtab.stroff + n.n_strx;
    size_t length = strnlen(name, symtab.strsize - n.n_strx);
    if (length > 1 && name[0] == '_') functions[std::string(name + 1, length - 1)] = base + (n.n_value - lowest);
  }
  return functions;
}

std::map<std::string, uintptr_t> LibraryFunctions(const std::string &path) {
  std::map<std::string, uintptr_t> functions;
  void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  struct link_map *map = nullptr;
  if (handle == nullptr || dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return functions;
  std::vector<char> file = FileBytes(path);
  Elf32_Ehdr header;
  if (!Read(file, 0, &header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return functions;
  for (unsigned i = 0; i < header.e_shnum; i++) {
    Elf32_Shdr symtab, strtab;
    if (!Read(file, header.e_shoff + uint64_t(i) * sizeof symtab, &symtab) || symtab.sh_type != SHT_SYMTAB ||
        !Read(file, header.e_shoff + uint64_t(symtab.sh_link) * sizeof strtab, &strtab))
      continue;
    for (uint32_t at = 0; at + sizeof(Elf32_Sym) <= symtab.sh_size; at += sizeof(Elf32_Sym)) {
      Elf32_Sym sym;
      if (!Read(file, symtab.sh_offset + at, &sym) || ELF32_ST_TYPE(sym.st_info) != STT_FUNC || sym.st_value == 0 ||
          sym.st_name >= strtab.sh_size)
        continue;
      const char *name = file.data() + strtab.sh_offset + sym.st_name;
      functions[std::string(name, strnlen(name, strtab.sh_size - sym.st_name))] = map->l_addr + sym.st_value;
    }
  }
  return functions;
}
