// Rewriting an object's non-lazy pointer sections as relocated pointer words, each with a
// local symbol of its own.
#include "object_pointers.h"

#include <algorithm>

#include "relocation.h"

namespace postlink {

namespace {

// The symbol and string tables of an object, read whole so that symbols can be added.
struct SymbolTables {
  macho::SymtabCommand symtab{};
  macho::DysymtabCommand dysymtab{};
  uint32_t symtabOffset = 0, dysymtabOffset = 0;
  std::vector<macho::Nlist> symbols;
  std::vector<char> strings;
  std::vector<uint32_t> indirect;
};

SymbolTables ReadSymbolTables(const Image &image) {
  SymbolTables t;
  const CommandRef *symtab = image.FindCommand(macho::LC_SYMTAB);
  const CommandRef *dysymtab = image.FindCommand(macho::LC_DYSYMTAB);
  if (symtab == nullptr || dysymtab == nullptr) return t;
  t.symtabOffset = symtab->offset;
  t.dysymtabOffset = dysymtab->offset;
  t.symtab = image.Read<macho::SymtabCommand>(symtab->offset);
  t.dysymtab = image.Read<macho::DysymtabCommand>(dysymtab->offset);
  const macho::DysymtabCommand &dy = t.dysymtab;
  if (dy.ntoc || dy.nmodtab || dy.nextrefsyms || dy.nextrel || dy.nlocrel)
    throw Error("the object's dynamic symbol table holds tables an object does not carry");
  if (uint64_t(dy.ilocalsym) + dy.nlocalsym > t.symtab.nsyms ||
      uint64_t(dy.iextdefsym) + dy.nextdefsym > t.symtab.nsyms ||
      uint64_t(dy.iundefsym) + dy.nundefsym > t.symtab.nsyms)
    throw Error("the object's symbol ranges run past its symbol table");
  image.Check(t.symtab.symoff, uint64_t(t.symtab.nsyms) * sizeof(macho::Nlist), "symbol table");
  image.Check(t.symtab.stroff, t.symtab.strsize, "string table");
  image.Check(dy.indirectsymoff, uint64_t(dy.nindirectsyms) * 4, "indirect symbol table");
  for (uint32_t i = 0; i < t.symtab.nsyms; ++i)
    t.symbols.push_back(image.Read<macho::Nlist>(t.symtab.symoff + i * sizeof(macho::Nlist)));
  t.strings.assign(image.bytes.begin() + t.symtab.stroff, image.bytes.begin() + t.symtab.stroff + t.symtab.strsize);
  for (uint32_t i = 0; i < dy.nindirectsyms; ++i) t.indirect.push_back(image.Read<uint32_t>(dy.indirectsymoff + i * 4));
  return t;
}

std::string SymbolName(const SymbolTables &t, uint32_t index) {
  uint32_t at = t.symbols[index].n_strx;
  if (at >= t.strings.size()) throw Error("symbol " + std::to_string(index) + " has its name outside the string table");
  const char *start = t.strings.data() + at;
  const void *end = std::memchr(start, 0, t.strings.size() - at);
  if (end == nullptr) throw Error("the name of symbol " + std::to_string(index) + " is not terminated");
  return std::string(start, static_cast<const char *>(end));
}

// A local symbol for one pointer slot, so that the linker makes the slot a piece of its own.
struct SlotSymbol {
  std::string name;
  uint8_t section;  // ordinal
  uint32_t address;
};

// The relocation that makes the linker fill one pointer slot, or false for an absolute one.
bool SlotRelocation(Image &image, const SectionRef &section, uint32_t slot, uint32_t entry, const SymbolTables &t,
                    macho::Relocation &out) {
  uint32_t fileOffset = section.record.offset + slot * 4;
  uint32_t sectionOffset = slot * 4;
  if (entry & macho::INDIRECT_SYMBOL_ABS) return false;
  if (entry == macho::INDIRECT_SYMBOL_LOCAL) {
    uint32_t target = image.Read<uint32_t>(fileOffset);
    const SectionRef *home = image.SectionAt(target);
    if (home == nullptr)
      throw Error("local non-lazy pointer in " + section.name + " points at " + Hex(target) + ", in no section");
    uint32_t ordinal = uint32_t(home - image.sections.data()) + 1;
    out = VanillaPointer(sectionOffset, ordinal, false);
    return true;
  }
  if (entry >= t.symbols.size())
    throw Error("indirect symbol " + std::to_string(entry) + " of " + section.name + " is past the symbol table");
  image.Write<uint32_t>(fileOffset, 0);
  out = VanillaPointer(sectionOffset, entry, true);
  return true;
}

// Appends items at the end of the file, 4-byte aligned; gives their offset.
template <typename T>
uint32_t AppendToFile(Image &image, const std::vector<T> &items) {
  image.bytes.resize((image.bytes.size() + 3) & ~size_t(3));
  uint32_t offset = uint32_t(image.bytes.size());
  const uint8_t *start = reinterpret_cast<const uint8_t *>(items.data());
  image.bytes.insert(image.bytes.end(), start, start + items.size() * sizeof(T));
  return offset;
}

// Rewrites one non-lazy pointer section; gives the symbols its slots get.
std::vector<SlotSymbol> RewriteSection(Image &image, SectionRef &section, const SymbolTables &t) {
  macho::Section &record = section.record;
  if (record.nreloc != 0 || record.size % 4 != 0)
    throw Error("non-lazy pointer section " + section.name +
                " has relocations or a size that is not a whole number of pointers");
  uint32_t slots = record.size / 4;
  if (uint64_t(record.reserved1) + slots > t.indirect.size())
    throw Error("non-lazy pointer section " + section.name + " runs past the indirect symbol table");
  image.Check(record.offset, record.size, "non-lazy pointer section");
  uint8_t ordinal = uint8_t(&section - image.sections.data() + 1);
  std::vector<macho::Relocation> relocations;
  std::vector<SlotSymbol> symbols;
  for (uint32_t slot = 0; slot < slots; ++slot) {
    uint32_t entry = t.indirect[record.reserved1 + slot];
    macho::Relocation relocation{};
    if (SlotRelocation(image, section, slot, entry, t, relocation)) relocations.push_back(relocation);
    std::string target = entry & (macho::INDIRECT_SYMBOL_LOCAL | macho::INDIRECT_SYMBOL_ABS)
                             ? "local" + std::to_string(slot)
                             : SymbolName(t, entry);
    symbols.push_back(SlotSymbol{target + "$non_lazy_ptr", ordinal, record.addr + slot * 4});
  }
  record.reloff = AppendToFile(image, relocations);
  record.nreloc = uint32_t(relocations.size());
  // The linker places a segment it does not know (the compiler's __IMPORT) after
  // __LINKEDIT and binds into it with a bad segment index, and it gives the name
  // __nl_symbol_ptr a meaning of its own, so the words become __DATA,__pointers.
  std::memset(record.segname, 0, sizeof record.segname);
  std::memcpy(record.segname, "__DATA", 6);
  std::memset(record.sectname, 0, sizeof record.sectname);
  std::memcpy(record.sectname, "__pointers", 10);
  record.flags = (record.flags & ~macho::SECTION_TYPE) | macho::S_REGULAR;
  record.reserved1 = 0;
  image.Write(section.offset, record);
  return symbols;
}

// Renumbers the references to symbols at or after `first` (relocations of every section and
// the indirect table) by `count`.
void ShiftSymbolReferences(Image &image, SymbolTables &t, uint32_t first, uint32_t count) {
  for (const SectionRef &section : image.sections) {
    image.Check(section.record.reloff, uint64_t(section.record.nreloc) * 8, "relocations");
    for (uint32_t i = 0; i < section.record.nreloc; ++i) {
      uint32_t at = section.record.reloff + i * 8;
      auto relocation = image.Read<macho::Relocation>(at);
      bool scattered = uint32_t(relocation.r_address) & macho::R_SCATTERED;
      bool external = (relocation.r_info >> 27) & 1;
      uint32_t symbol = relocation.r_info & 0xFFFFFF;
      if (scattered || !external || symbol < first) continue;
      relocation.r_info = (relocation.r_info & ~0xFFFFFFu) | ((symbol + count) & 0xFFFFFF);
      image.Write(at, relocation);
    }
  }
  for (uint32_t &entry : t.indirect) {
    if (!(entry & (macho::INDIRECT_SYMBOL_LOCAL | macho::INDIRECT_SYMBOL_ABS)) && entry >= first) entry += count;
  }
}

// Adds the slot symbols at the end of the local symbols and writes the tables anew at the end
// of the file.
void AddLocalSymbols(Image &image, SymbolTables &t, const std::vector<SlotSymbol> &added) {
  if (added.empty()) return;
  uint32_t first = t.dysymtab.ilocalsym + t.dysymtab.nlocalsym;
  if (first != t.dysymtab.iextdefsym && t.dysymtab.nextdefsym != 0)
    throw Error("the object's local symbols do not come right before its definitions");
  uint32_t count = uint32_t(added.size());
  ShiftSymbolReferences(image, t, first, count);
  std::vector<macho::Nlist> symbols;
  for (const SlotSymbol &slot : added) {
    symbols.push_back(macho::Nlist{uint32_t(t.strings.size()), macho::N_SECT, slot.section, 0, slot.address});
    t.strings.insert(t.strings.end(), slot.name.begin(), slot.name.end());
    t.strings.push_back('\0');
  }
  t.symbols.insert(t.symbols.begin() + first, symbols.begin(), symbols.end());
  t.dysymtab.nlocalsym += count;
  if (t.dysymtab.iextdefsym >= first) t.dysymtab.iextdefsym += count;
  if (t.dysymtab.iundefsym >= first) t.dysymtab.iundefsym += count;
  t.symtab.symoff = AppendToFile(image, t.symbols);
  t.symtab.nsyms = uint32_t(t.symbols.size());
  t.symtab.stroff = AppendToFile(image, t.strings);
  t.symtab.strsize = uint32_t(t.strings.size());
  t.dysymtab.indirectsymoff = t.indirect.empty() ? 0 : AppendToFile(image, t.indirect);
  image.Write(t.symtabOffset, t.symtab);
  image.Write(t.dysymtabOffset, t.dysymtab);
}

// The linker loses the offset of a section difference that points into the middle of a piece
// of a regular section (pieces start at symbols), so every such target must be a symbol's
// address or its section's start.
void CheckSectionDifferences(const Image &image, const SymbolTables &t) {
  std::vector<uint32_t> starts;
  for (const macho::Nlist &symbol : t.symbols) {
    if ((symbol.n_type & macho::N_TYPE) == macho::N_SECT) starts.push_back(symbol.n_value);
  }
  std::sort(starts.begin(), starts.end());
  for (const SectionRef &section : image.sections) {
    for (uint32_t i = 0; i < section.record.nreloc; ++i) {
      auto relocation = image.Read<macho::Relocation>(section.record.reloff + i * 8);
      uint32_t word = uint32_t(relocation.r_address);
      uint8_t type = (word >> 24) & 0xF;
      if (!(word & macho::R_SCATTERED) ||
          (type != macho::GENERIC_RELOC_SECTDIFF && type != macho::GENERIC_RELOC_LOCAL_SECTDIFF))
        continue;
      uint32_t target = relocation.r_info;  // a scattered entry's second word: the value
      const SectionRef *home = image.SectionAt(target);
      if (home == nullptr || home->record.addr == target || std::binary_search(starts.begin(), starts.end(), target))
        continue;
      uint32_t kind = home->type();
      if (kind == macho::S_CSTRING_LITERALS || kind == macho::S_4BYTE_LITERALS || kind == macho::S_8BYTE_LITERALS ||
          kind == macho::S_16BYTE_LITERALS)
        continue;
      throw Error("a reference from " + section.name + " points at " + Hex(target) + " inside " + home->segment + "," +
                  home->name + ", where no symbol starts; the linker would lose its offset");
    }
  }
}

}  // namespace

size_t BindObjectPointers(Image &image) {
  if (image.header.filetype != macho::MH_OBJECT)
    throw Error("not an object file (file type " + std::to_string(image.header.filetype) + ")");
  SymbolTables tables = ReadSymbolTables(image);
  std::vector<SlotSymbol> added;
  size_t rewritten = 0;
  for (SectionRef &section : image.sections) {
    uint32_t type = section.type();
    if (type == macho::S_LAZY_SYMBOL_POINTERS || type == macho::S_SYMBOL_STUBS)
      throw Error("section " + section.segment + "," + section.name +
                  " holds lazy pointers or stubs, which an object is not expected to carry");
    if (type != macho::S_NON_LAZY_SYMBOL_POINTERS) continue;
    std::vector<SlotSymbol> symbols = RewriteSection(image, section, tables);
    added.insert(added.end(), symbols.begin(), symbols.end());
    rewritten += symbols.size();
  }
  AddLocalSymbols(image, tables, added);
  Reparse(image);
  CheckSectionDifferences(image, ReadSymbolTables(image));
  return rewritten;
}

}  // namespace postlink
