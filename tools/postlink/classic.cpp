// Converting a bundle from the compressed form to the classic form.
#include "classic.h"

#include <algorithm>
#include <map>
#include <set>

#include "dyld_info.h"
#include "relocation.h"
#include "uuid.h"

namespace postlink {

namespace {

// Turns an i386 bundle whose fixups are dyld opcode streams into one whose fixups are relocation
// entries and an indirect symbol table, editing the same Image in place. ConvertToClassic first
// checks the header, commands and layout, then copies the symbol tables into a Tables value and
// decodes the opcodes into a CompressedForm. The middle steps use up the binds and rebases and
// fill Tables, while patching pointers and section headers in the image. The order matters:
// indices in Tables must be final before relocations use them, and the old __LINKEDIT must be
// fully read before WriteLinkedit cuts it off. An unexpected input throws Error.
constexpr uint32_t kStubSize = 6;  // jmp *pointer: FF 25 and the pointer's address
constexpr uint32_t kPageSize = 0x1000;
constexpr const char *kStubBinder = "dyld_stub_binder";
constexpr const char *kFrameworksPrefix = "/System/Library/Frameworks/";

// What the load commands say, after checking that every one of them is understood.
struct Commands {
  const CommandRef *symtab = nullptr;
  const CommandRef *dysymtab = nullptr;
  const CommandRef *dyldInfo = nullptr;
  size_t linkedit = 0;                     // index into image.segments
  std::vector<const CommandRef *> dylibs;  // by ordinal - 1
  std::vector<std::string> installNames;
};

// The tables of the classic form, built up before __LINKEDIT is written.
struct Tables {
  std::vector<macho::Nlist> symbols;
  std::vector<std::string> names;
  std::vector<uint32_t> indirect;
  std::vector<uint8_t> strings;
  std::vector<macho::Relocation> local, external;
  macho::DysymtabCommand dysymtab{};
};

void CheckHeader(const Image &image) {
  const macho::Header &header = image.header;
  if (header.filetype != macho::MH_BUNDLE)
    throw Error("not a bundle (file type " + std::to_string(header.filetype) + ")");
  uint32_t needed = macho::MH_DYLDLINK | macho::MH_TWOLEVEL;
  if ((header.flags & needed) != needed)
    throw Error("not a two-level namespace image for dyld (flags " + Hex(header.flags) + ")");
  if (header.flags & (macho::MH_SPLIT_SEGS | macho::MH_WEAK_DEFINES | macho::MH_BINDS_TO_WEAK))
    throw Error("split segments or weak definitions are not understood (flags " + Hex(header.flags) + ")");
}

Commands ReadCommands(const Image &image) {
  Commands found;
  size_t segment = 0;
  for (const CommandRef &command : image.commands) {
    switch (command.cmd) {
      case macho::LC_SEGMENT:
        if (image.segments[segment].name == "__LINKEDIT") found.linkedit = segment;
        ++segment;
        break;
      case macho::LC_SYMTAB: found.symtab = &command; break;
      case macho::LC_DYSYMTAB: found.dysymtab = &command; break;
      case macho::LC_DYLD_INFO:
      case macho::LC_DYLD_INFO_ONLY:
        if (found.dyldInfo != nullptr) throw Error("more than one LC_DYLD_INFO command");
        found.dyldInfo = &command;
        break;
      case macho::LC_LOAD_DYLIB:
      case macho::LC_LOAD_WEAK_DYLIB: {
        auto record = image.Read<macho::DylibCommand>(command.offset);
        if (record.name_offset < sizeof record || record.name_offset >= command.size)
          throw Error("library load command at " + Hex(command.offset) + " has a bad name");
        found.dylibs.push_back(&command);
        found.installNames.push_back(
            image.StringAt(command.offset + record.name_offset, command.size - record.name_offset));
        break;
      }
      case macho::LC_UUID:
      case macho::LC_VERSION_MIN_MACOSX:
      case macho::LC_SOURCE_VERSION:
      case macho::LC_FUNCTION_STARTS:
      case macho::LC_DATA_IN_CODE: break;
      default: throw Error("load command " + Hex(command.cmd) + " is not understood");
    }
  }
  if (found.symtab == nullptr || found.dysymtab == nullptr)
    throw Error("no symbol table (LC_SYMTAB and LC_DYSYMTAB are needed)");
  if (found.dyldInfo == nullptr) throw Error("no LC_DYLD_INFO: the file is not in the compressed form");
  if (segment == 0 || image.segments[found.linkedit].name != "__LINKEDIT") throw Error("no __LINKEDIT segment");
  return found;
}

// A zero-fill section that the linker placed inside its segment's file contents is loaded
// from the file, so the file must hold zeros there.
void CheckZeroFill(const Image &image, const SectionRef &section) {
  if (section.type() != macho::S_ZEROFILL) return;
  for (const SegmentRef &segment : image.segments) {
    const macho::SegmentCommand &record = segment.record;
    if (segment.name != section.segment || section.record.addr < record.vmaddr) continue;
    uint64_t start = section.record.addr - record.vmaddr;
    uint64_t end = std::min<uint64_t>(start + section.record.size, record.filesize);
    if (start >= end) return;
    image.Check(record.fileoff + start, end - start, "zero-fill section");
    auto first = image.bytes.begin() + long(record.fileoff + start);
    if (std::any_of(first, first + long(end - start), [](uint8_t b) { return b != 0; }))
      throw Error("zero-fill section " + section.name + " holds data in the file");
    return;
  }
}

void CheckLayout(const Image &image, const Commands &commands) {
  const macho::SegmentCommand &linkedit = image.segments[commands.linkedit].record;
  image.Check(linkedit.fileoff, linkedit.filesize, "__LINKEDIT");
  for (const SegmentRef &segment : image.segments) {
    if (&segment == &image.segments[commands.linkedit]) continue;
    if (segment.record.fileoff + uint64_t(segment.record.filesize) > linkedit.fileoff ||
        segment.record.vmaddr >= linkedit.vmaddr)
      throw Error("segment " + segment.name + " lies after __LINKEDIT");
  }
  static const std::set<uint32_t> known = {macho::S_REGULAR,
                                           macho::S_ZEROFILL,
                                           macho::S_CSTRING_LITERALS,
                                           macho::S_4BYTE_LITERALS,
                                           macho::S_8BYTE_LITERALS,
                                           macho::S_16BYTE_LITERALS,
                                           macho::S_LITERAL_POINTERS,
                                           macho::S_NON_LAZY_SYMBOL_POINTERS,
                                           macho::S_LAZY_SYMBOL_POINTERS,
                                           macho::S_SYMBOL_STUBS,
                                           macho::S_MOD_INIT_FUNC_POINTERS};
  for (const SectionRef &section : image.sections) {
    if (!known.count(section.type()))
      throw Error("section " + section.segment + "," + section.name + " has type " + Hex(section.type()) +
                  ", which is not understood");
    if (section.record.nreloc != 0) throw Error("section " + section.name + " already carries relocations");
    if (section.type() == macho::S_SYMBOL_STUBS && (section.record.flags & macho::S_ATTR_SELF_MODIFYING_CODE))
      throw Error("section " + section.name + " is a self-modifying jump table, which is not understood");
    CheckZeroFill(image, section);
  }
}

Tables ReadTables(const Image &image, const Commands &commands) {
  Tables tables;
  auto symtab = image.Read<macho::SymtabCommand>(commands.symtab->offset);
  tables.dysymtab = image.Read<macho::DysymtabCommand>(commands.dysymtab->offset);
  const macho::DysymtabCommand &dy = tables.dysymtab;
  if (dy.nlocrel || dy.nextrel || dy.ntoc || dy.nmodtab || dy.nextrefsyms)
    throw Error("the dynamic symbol table already holds relocations or tables of contents");
  if (uint64_t(dy.iundefsym) + dy.nundefsym != symtab.nsyms || uint64_t(dy.ilocalsym) + dy.nlocalsym > dy.iextdefsym ||
      uint64_t(dy.iextdefsym) + dy.nextdefsym > dy.iundefsym)
    throw Error("the symbol table is not ordered locals, definitions, imports");
  image.Check(symtab.symoff, uint64_t(symtab.nsyms) * sizeof(macho::Nlist), "symbol table");
  image.Check(symtab.stroff, symtab.strsize, "string table");
  image.Check(dy.indirectsymoff, uint64_t(dy.nindirectsyms) * 4, "indirect symbol table");
  tables.strings.assign(image.bytes.begin() + symtab.stroff, image.bytes.begin() + symtab.stroff + symtab.strsize);
  for (uint32_t i = 0; i < symtab.nsyms; ++i) {
    auto symbol = image.Read<macho::Nlist>(symtab.symoff + i * sizeof(macho::Nlist));
    if (symbol.n_strx >= symtab.strsize)
      throw Error("symbol " + std::to_string(i) + " has its name outside the string table");
    tables.symbols.push_back(symbol);
    tables.names.push_back(image.StringAt(symtab.stroff + symbol.n_strx, symtab.strsize - symbol.n_strx));
  }
  for (uint32_t i = 0; i < dy.nindirectsyms; ++i)
    tables.indirect.push_back(image.Read<uint32_t>(dy.indirectsymoff + i * 4));
  return tables;
}

bool IsImport(const Tables &tables, uint32_t index) {
  return index >= tables.dysymtab.iundefsym && index - tables.dysymtab.iundefsym < tables.dysymtab.nundefsym;
}

// Checks that a bind names the import the symbol table holds, from the same library.
void CheckBindSymbol(const Tables &tables, uint32_t index, const Bind &bind) {
  if (!IsImport(tables, index) || tables.names[index] != bind.symbol)
    throw Error("the bind at " + Hex(bind.address) + " of " + bind.symbol + " does not match the symbol table");
  if (macho::GET_LIBRARY_ORDINAL(tables.symbols[index].n_desc) != uint32_t(bind.ordinal))
    throw Error("the bind of " + bind.symbol + " names library " + std::to_string(bind.ordinal) +
                ", its symbol another");
}

// Binds every slot of the pointer sections through the indirect symbol table: lazy sections
// become non-lazy, and the stub binder's slot is left unbound. Removes the binds it covers.
void BindPointerSections(Image &image, Tables &tables, std::map<uint32_t, Bind> &binds) {
  for (SectionRef &section : image.sections) {
    uint32_t type = section.type();
    if (type != macho::S_NON_LAZY_SYMBOL_POINTERS && type != macho::S_LAZY_SYMBOL_POINTERS) continue;
    uint32_t slots = section.record.size / 4;
    if (section.record.size % 4 != 0 || uint64_t(section.record.reserved1) + slots > tables.indirect.size())
      throw Error("pointer section " + section.name + " does not match the indirect table");
    for (uint32_t slot = 0; slot < slots; ++slot) {
      uint32_t address = section.record.addr + slot * 4;
      uint32_t &entry = tables.indirect[section.record.reserved1 + slot];
      auto bind = binds.find(address);
      if (entry == (macho::INDIRECT_SYMBOL_LOCAL | macho::INDIRECT_SYMBOL_ABS))
        throw Error("the pointer at " + Hex(address) + " has the indirect symbol " + Hex(entry) +
                    ", which is not understood");
      if (entry & (macho::INDIRECT_SYMBOL_LOCAL | macho::INDIRECT_SYMBOL_ABS)) {
        if (bind != binds.end()) throw Error("a local pointer at " + Hex(address) + " is also bound");
        continue;
      }
      if (bind == binds.end()) throw Error("the pointer at " + Hex(address) + " is bound by no opcode");
      CheckBindSymbol(tables, entry, bind->second);
      if (bind->second.addend != 0)
        throw Error("the bind of " + bind->second.symbol + " at " + Hex(address) +
                    " has an addend, which a pointer section cannot hold");
      if (bind->second.symbol == kStubBinder) entry = macho::INDIRECT_SYMBOL_ABS;
      binds.erase(bind);
    }
    if (type == macho::S_LAZY_SYMBOL_POINTERS) {
      section.record.flags = (section.record.flags & ~macho::SECTION_TYPE) | macho::S_NON_LAZY_SYMBOL_POINTERS;
      image.Write(section.offset, section.record);
    }
  }
}

// Takes dyld_stub_binder out of the imports; nothing may refer to it any more.
void RemoveStubBinder(Tables &tables) {
  uint32_t first = tables.dysymtab.iundefsym, count = tables.dysymtab.nundefsym;
  for (uint32_t index = first; index < first + count; ++index) {
    if (tables.names[index] != kStubBinder) continue;
    for (uint32_t &entry : tables.indirect) {
      if (entry & (macho::INDIRECT_SYMBOL_LOCAL | macho::INDIRECT_SYMBOL_ABS)) continue;
      if (entry == index) throw Error("dyld_stub_binder is still referred to");
      if (entry > index) --entry;
    }
    tables.symbols.erase(tables.symbols.begin() + index);
    tables.names.erase(tables.names.begin() + index);
    --tables.dysymtab.nundefsym;
    return;
  }
}

// The segment whose addresses hold the address, or nullptr.
const SegmentRef *SegmentOf(const Image &image, uint32_t address) {
  for (const SegmentRef &segment : image.segments) {
    if (address >= segment.record.vmaddr && address - segment.record.vmaddr < segment.record.vmsize) return &segment;
  }
  return nullptr;
}

void CheckWritable(const Image &image, uint32_t address) {
  const SegmentRef *segment = SegmentOf(image, address);
  if (segment == nullptr) throw Error("a pointer at " + Hex(address) + " lies in no segment");
  if (!(segment->record.initprot & macho::VM_PROT_WRITE))
    throw Error("a pointer at " + Hex(address) + " lies in read-only segment " + segment->name);
}

// The remaining (non-lazy) binds as external relocations; the pointer holds the addend.
void RelocateBinds(Image &image, Tables &tables, const std::map<uint32_t, Bind> &binds, uint32_t base) {
  std::map<std::string, uint32_t> imports;
  for (uint32_t i = 0; i < tables.dysymtab.nundefsym; ++i)
    imports[tables.names[tables.dysymtab.iundefsym + i]] = tables.dysymtab.iundefsym + i;
  for (const auto &[address, bind] : binds) {
    auto import = imports.find(bind.symbol);
    if (import == imports.end() || bind.symbol == kStubBinder)
      throw Error("the bind at " + Hex(address) + " names " + bind.symbol + ", which cannot be bound by a relocation");
    CheckBindSymbol(tables, import->second, bind);
    CheckWritable(image, address);
    uint32_t offset = image.FileOffsetOf(address, 4);
    uint32_t content = image.Read<uint32_t>(offset);
    if (content != 0 && content != uint32_t(bind.addend))
      throw Error("the bound pointer at " + Hex(address) + " holds " + Hex(content) + ", not its addend");
    image.Write<uint32_t>(offset, uint32_t(bind.addend));
    tables.external.push_back(VanillaPointer(address - base, import->second, true));
  }
}

// Each rebase as a local relocation tied to the section its pointer points into (the loader
// skips a local relocation tied to no section).
void RelocateRebases(Image &image, Tables &tables, const std::vector<Rebase> &rebases, uint32_t base) {
  std::set<uint32_t> external;
  for (const macho::Relocation &relocation : tables.external) external.insert(uint32_t(relocation.r_address));
  std::set<uint32_t> seen;
  for (const Rebase &rebase : rebases) {
    if (!seen.insert(rebase.address).second) throw Error("the pointer at " + Hex(rebase.address) + " is rebased twice");
    if (external.count(rebase.address - base))
      throw Error("the pointer at " + Hex(rebase.address) + " is both rebased and bound");
    CheckWritable(image, rebase.address);
    uint32_t target = image.Read<uint32_t>(image.FileOffsetOf(rebase.address, 4));
    const SectionRef *home = image.SectionAt(target);
    if (home == nullptr) home = image.SectionAt(rebase.address);
    uint32_t ordinal = uint32_t(home - image.sections.data()) + 1;
    tables.local.push_back(VanillaPointer(rebase.address - base, ordinal, false));
  }
}

// The linker's i386 stubs are "jmp *pointer" with the pointer's absolute address and no
// rebase, so a slid bundle would jump through the unslid address. Each stub's operand gets a
// local relocation (a text relocation: the loader makes __TEXT writable for it, which its
// maximum protection allows), after checking that it names the pointer of the stub's symbol.
void RelocateStubs(const Image &image, Tables &tables, uint32_t base) {
  for (const SectionRef &section : image.sections) {
    if (section.type() != macho::S_SYMBOL_STUBS) continue;
    const macho::Section &record = section.record;
    if (record.reserved2 != kStubSize || record.size % kStubSize != 0)
      throw Error("stubs of " + std::to_string(record.reserved2) + " bytes are not understood");
    const SegmentRef *segment = SegmentOf(image, record.addr);
    if (segment == nullptr || !(segment->record.maxprot & macho::VM_PROT_WRITE))
      throw Error("the stubs of " + section.name +
                  " lie in a segment that cannot be "
                  "made writable");
    for (uint32_t stub = 0; stub < record.size / kStubSize; ++stub) {
      uint32_t address = record.addr + stub * kStubSize;
      uint32_t offset = image.FileOffsetOf(address, kStubSize);
      if (image.bytes[offset] != 0xFF || image.bytes[offset + 1] != 0x25)
        throw Error("the stub at " + Hex(address) + " is not an indirect jump");
      uint32_t pointer = image.Read<uint32_t>(offset + 2);
      const SectionRef *target = image.SectionAt(pointer);
      if (target == nullptr || target->type() != macho::S_NON_LAZY_SYMBOL_POINTERS ||
          uint64_t(record.reserved1) + stub >= tables.indirect.size())
        throw Error("the stub at " + Hex(address) + " jumps through no pointer");
      uint32_t slot = target->record.reserved1 + (pointer - target->record.addr) / 4;
      if (slot >= tables.indirect.size() || tables.indirect[slot] != tables.indirect[record.reserved1 + stub])
        throw Error("the stub at " + Hex(address) + " jumps through the pointer of another symbol");
      uint32_t ordinal = uint32_t(target - image.sections.data()) + 1;
      tables.local.push_back(VanillaPointer(address + 2 - base, ordinal, false));
    }
  }
}

// The loader slides an INDIRECT_SYMBOL_LOCAL slot of a non-lazy pointer section itself, so a
// local relocation of the same word would slide it twice.
void CheckLocalPointers(const Image &image, const Tables &tables, uint32_t base) {
  std::set<uint32_t> relocated;
  for (const macho::Relocation &relocation : tables.local) relocated.insert(uint32_t(relocation.r_address) + base);
  for (const SectionRef &section : image.sections) {
    if (section.type() != macho::S_NON_LAZY_SYMBOL_POINTERS) continue;
    for (uint32_t slot = 0; slot < section.record.size / 4; ++slot) {
      uint32_t address = section.record.addr + slot * 4;
      if (tables.indirect[section.record.reserved1 + slot] == macho::INDIRECT_SYMBOL_LOCAL && relocated.count(address))
        throw Error("the local pointer at " + Hex(address) +
                    " is also rebased; the loader slides it itself, so it would be slid twice");
    }
  }
}

// Marks each section that the relocations touch, as Apple's linker does: the loader learns
// from these attributes that a read-only segment (__TEXT, for the stubs) needs its fixups.
void MarkRelocatedSections(Image &image, const Tables &tables, uint32_t base) {
  for (SectionRef &section : image.sections) {
    uint32_t start = section.record.addr - base, end = start + section.record.size;
    auto touches = [&](const std::vector<macho::Relocation> &relocations) {
      return std::any_of(relocations.begin(), relocations.end(),
                         [&](const auto &r) { return uint32_t(r.r_address) >= start && uint32_t(r.r_address) < end; });
    };
    uint32_t flags = section.record.flags;
    if (touches(tables.local)) section.record.flags |= macho::S_ATTR_LOC_RELOC;
    if (touches(tables.external)) section.record.flags |= macho::S_ATTR_EXT_RELOC;
    if (section.record.flags != flags) image.Write(section.offset, section.record);
  }
}

// Marks every framework import weak: a function a release lacks is then null, not a failed load.
// The frameworks themselves stay required (LC_LOAD_DYLIB): every release has them.
void WeakenFrameworkImports(Tables &tables, const Commands &commands, const std::vector<Bind> &binds) {
  std::set<std::string> weakBinds;
  for (const Bind &bind : binds) {
    if (bind.WeakImport()) weakBinds.insert(bind.symbol);
  }
  for (uint32_t i = 0; i < tables.dysymtab.nundefsym; ++i) {
    uint32_t index = tables.dysymtab.iundefsym + i;
    macho::Nlist &symbol = tables.symbols[index];
    uint32_t ordinal = macho::GET_LIBRARY_ORDINAL(symbol.n_desc);
    if (ordinal == 0 || ordinal > commands.installNames.size())
      throw Error("import " + tables.names[index] + " names library ordinal " + std::to_string(ordinal) +
                  ", which is not a loaded library");
    const std::string &library = commands.installNames[ordinal - 1];
    if (library.rfind(kFrameworksPrefix, 0) == 0 || weakBinds.count(tables.names[index]))
      symbol.n_desc |= macho::N_WEAK_REF;
  }
}

template <typename T>
uint32_t Append(std::vector<uint8_t> &out, const std::vector<T> &items) {
  uint32_t offset = uint32_t(out.size());
  const uint8_t *start = reinterpret_cast<const uint8_t *>(items.data());
  out.insert(out.end(), start, start + items.size() * sizeof(T));
  return offset;
}

// Writes the new __LINKEDIT (local and external relocations, symbols, indirect symbols,
// strings) and points the commands at it.
void WriteLinkedit(Image &image, const Commands &commands, Tables &tables) {
  SegmentRef &segment = image.segments[commands.linkedit];
  uint32_t start = segment.record.fileoff;
  std::vector<uint8_t> out;
  uint32_t local = Append(out, tables.local);
  uint32_t external = Append(out, tables.external);
  uint32_t symbols = Append(out, tables.symbols);
  uint32_t indirect = Append(out, tables.indirect);
  uint32_t strings = Append(out, tables.strings);
  out.resize((out.size() + 3) & ~size_t(3));
  image.bytes.resize(start);
  image.bytes.insert(image.bytes.end(), out.begin(), out.end());

  macho::DysymtabCommand &dy = tables.dysymtab;
  dy.locreloff = tables.local.empty() ? 0 : start + local;
  dy.nlocrel = uint32_t(tables.local.size());
  dy.extreloff = tables.external.empty() ? 0 : start + external;
  dy.nextrel = uint32_t(tables.external.size());
  dy.indirectsymoff = tables.indirect.empty() ? 0 : start + indirect;
  dy.nindirectsyms = uint32_t(tables.indirect.size());
  image.Write(commands.dysymtab->offset, dy);
  auto symtab = image.Read<macho::SymtabCommand>(commands.symtab->offset);
  symtab.symoff = start + symbols;
  symtab.nsyms = uint32_t(tables.symbols.size());
  symtab.stroff = start + strings;
  symtab.strsize = uint32_t(tables.strings.size());
  image.Write(commands.symtab->offset, symtab);
  segment.record.filesize = uint32_t(out.size());
  segment.record.vmsize = (uint32_t(out.size()) + kPageSize - 1) & ~(kPageSize - 1);
  image.Write(segment.offset, segment.record);
}

// Drops the commands the classic form does without, closing the gaps they leave.
void DropCommands(Image &image) {
  static const std::set<uint32_t> dropped = {macho::LC_DYLD_INFO, macho::LC_DYLD_INFO_ONLY, macho::LC_FUNCTION_STARTS,
                                             macho::LC_DATA_IN_CODE};
  std::vector<uint8_t> kept;
  uint32_t count = 0;
  for (const CommandRef &command : image.commands) {
    if (dropped.count(command.cmd)) continue;
    kept.insert(kept.end(), image.bytes.begin() + command.offset, image.bytes.begin() + command.offset + command.size);
    ++count;
  }
  uint32_t start = sizeof(macho::Header);
  std::fill(image.bytes.begin() + start, image.bytes.begin() + start + image.header.sizeofcmds, 0);
  std::copy(kept.begin(), kept.end(), image.bytes.begin() + start);
  image.header.ncmds = count;
  image.header.sizeofcmds = uint32_t(kept.size());
  image.Write(0, image.header);
  Reparse(image);
}

// The compressed form's fixups: rebases, and binds by address (lazy ones too, each pointer
// bound once).
struct CompressedForm {
  std::vector<Rebase> rebases;
  std::vector<Bind> all;
  std::map<uint32_t, Bind> binds;
  std::set<uint32_t> lazyAddresses;
};

CompressedForm DecodeCompressedForm(const Image &image, const Commands &commands) {
  auto info = image.Read<macho::DyldInfoCommand>(commands.dyldInfo->offset);
  if (info.weak_bind_size != 0) throw Error("weak definition binds are not understood");
  CompressedForm form;
  form.rebases = DecodeRebases(image, info.rebase_off, info.rebase_size);
  form.all = DecodeBinds(image, info.bind_off, info.bind_size, macho::OpcodeStream::kBind);
  std::vector<Bind> lazy = DecodeBinds(image, info.lazy_bind_off, info.lazy_bind_size, macho::OpcodeStream::kLazyBind);
  for (const Bind &bind : lazy) form.lazyAddresses.insert(bind.address);
  form.all.insert(form.all.end(), lazy.begin(), lazy.end());
  for (const Bind &bind : form.all) {
    if (!form.binds.emplace(bind.address, bind).second)
      throw Error("the pointer at " + Hex(bind.address) + " is bound twice");
  }
  return form;
}

}  // namespace

void ConvertToClassic(Image &image) {
  CheckHeader(image);
  Commands commands = ReadCommands(image);
  CheckLayout(image, commands);
  Tables tables = ReadTables(image, commands);
  CompressedForm form = DecodeCompressedForm(image, commands);

  BindPointerSections(image, tables, form.binds);
  for (const auto &entry : form.binds) {
    if (form.lazyAddresses.count(entry.first))
      throw Error("a lazy bind at " + Hex(entry.first) + " lies outside the lazy pointers");
  }
  RemoveStubBinder(tables);
  uint32_t base = image.segments.front().record.vmaddr;
  RelocateBinds(image, tables, form.binds, base);
  RelocateRebases(image, tables, form.rebases, base);
  RelocateStubs(image, tables, base);
  CheckLocalPointers(image, tables, base);
  MarkRelocatedSections(image, tables, base);
  WeakenFrameworkImports(tables, commands, form.all);
  WriteLinkedit(image, commands, tables);
  DropCommands(image);
  StampUuid(image);
}

}  // namespace postlink
