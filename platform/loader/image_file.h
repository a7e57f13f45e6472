// Reading a Mach-O bundle: the header and load commands of an i386 MH_BUNDLE, checked against
// the file's size and against what the running release's dyld knows, into the description the
// later steps (mapping, rebasing, binding, exports) work from.
#ifndef QZX_LOADER_IMAGE_FILE_H
#define QZX_LOADER_IMAGE_FILE_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "macho.h"
#include "release.h"

namespace qzx_loader {

struct Segment {
  std::string name;
  uint32_t vmaddr, vmsize, fileoff, filesize, maxprot, initprot;
  std::vector<macho::Section> sections;
};

struct ImageFile {
  std::string path;
  std::vector<uint8_t> bytes;  // the whole file
  macho::Header header{};
  std::vector<Segment> segments;       // in load command order
  std::vector<std::string> libraries;  // install names; ordinal n is libraries[n - 1]
  std::vector<bool> weakLibraries;     // LC_LOAD_WEAK_DYLIB, by the same index
  std::optional<macho::SymtabCommand> symtab;
  std::optional<macho::DysymtabCommand> dysymtab;
  // The compressed information, when the image has it and the release reads it.
  std::optional<macho::DyldInfoCommand> dyldInfo;

  // A checked view of `size` bytes at file offset `offset`, or null.
  const uint8_t *At(uint64_t offset, uint64_t size) const;
  // The symbol table entry `index`, or false when out of range.
  bool Symbol(uint32_t index, macho::Nlist *out) const;
  // The name of a symbol table entry ("" when out of the string table).
  std::string SymbolName(const macho::Nlist &symbol) const;
  // The indirect symbol table entry of pointer `slot` of symbol pointer section `sect`, or
  // false when the table has none there.
  bool IndirectSymbol(const macho::Section &sect, uint32_t slot, uint32_t *index) const;
};

// Whether a section holds symbol pointers (S_NON_LAZY_SYMBOL_POINTERS, S_LAZY_SYMBOL_POINTERS)
// that the indirect symbol table names.
bool IsSymbolPointerSection(const macho::Section &sect);

// Reads and checks the file at `path`; false with dyld's message in *error.
bool ReadImageFile(const std::string &path, const Release &release, ImageFile *image, std::string *error);

// "0x0000081A", as the loader's messages give an address or a load command.
std::string HexWord(uint32_t value);

}  // namespace qzx_loader

#endif
