// What Debian's LLVM readers (llvm-objdump-14 --macho, llvm-nm-14 -m) say about a Mach-O
// file, parsed from their text: the checks read the bundle through them, not through the
// post-link program's own code.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace llvm_reader {

// The tool's standard output, one string a line; throws std::runtime_error on failure.
std::vector<std::string> Run(const std::string &command);

struct Header {
  std::string magic, cpu, subtype, filetype;
  std::set<std::string> flags;
};
Header ReadHeader(const std::string &file);

// Each load command's name ("LC_SEGMENT", or "?(0x...)" for one the reader does not know).
std::vector<std::string> LoadCommands(const std::string &file);
// The value of "version" in LC_VERSION_MIN_MACOSX, or "".
std::string MinimumVersion(const std::string &file);
// The "uuid" of each LC_UUID ("889E07B8-68E5-541C-8B74-7CB1064F27F0").
std::vector<std::string> Uuids(const std::string &file);

struct Import {
  std::string name;
  bool weak = false;
  std::string library;  // as the reader names it: "CoreFoundation", "libSystem"
};
std::vector<Import> Imports(const std::string &file);
// Names of the defined external symbols.
std::set<std::string> Exports(const std::string &file);
// The install names of the libraries the file loads, by ordinal - 1.
std::vector<std::string> LibrariesUsed(const std::string &file);

// The bytes of __TEXT,__info_plist, from llvm-readobj's hex dump.
std::string InfoPlist(const std::string &file);
struct SectionInfo {
  std::string segment, name;
  std::string type;  // "S_LAZY_SYMBOL_POINTERS"
  unsigned address = 0, size = 0;
  unsigned stubSize = 0;  // of a symbol stub section
};
std::vector<SectionInfo> Sections(const std::string &file);

// A pointer slot the loader writes: its address and, for a bind, the symbol ("" for a rebase).
struct Fixup {
  unsigned address;
  std::string symbol;
  bool operator<(const Fixup &other) const {
    return address != other.address ? address < other.address : symbol < other.symbol;
  }
};
// The compressed form's listing: rebases, binds, weak binds and lazy binds.
std::vector<Fixup> CompressedFixups(const std::string &file);
// The classic form's: local relocations (rebases, including those of the stubs' operands),
// external relocations and bound pointers of the indirect symbol table (binds). Slots marked
// ABSOLUTE or LOCAL are not listed.
std::vector<Fixup> ClassicFixups(const std::string &file);

// An entry of the indirect symbol table: the slot's address, the symbol's name or, for an
// entry that names none (`special`), "LOCAL", "ABSOLUTE" or "LOCAL ABSOLUTE".
struct IndirectSymbol {
  unsigned address;
  std::string name;
  std::string sectionType;  // of the section that holds the slot: "S_NON_LAZY_SYMBOL_POINTERS"
  bool special;
};
std::vector<IndirectSymbol> IndirectSymbols(const std::string &file);

// A bind of the compressed form's bind and lazy bind tables, with its addend (0 in the lazy
// table) and whether the listing marks it weak_import.
struct Bind {
  unsigned address;
  std::string symbol;
  int addend = 0;
  bool weakImport = false;
};
std::vector<Bind> CompressedBinds(const std::string &file);
// The classic form's local relocations: the address and the section the reader names for
// the relocation's section ordinal ("__TEXT,__cstring").
std::vector<std::pair<unsigned, std::string>> LocalRelocations(const std::string &file);

}  // namespace llvm_reader
