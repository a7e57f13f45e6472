// The 32-bit Mach-O format as the system's loader (platform/loader) and the post-link step
// (tools/postlink) read and write it: constants and record layouts, little-endian i386 files.
// Records are copied out of the file with memcpy, so none of them needs the file's alignment.
#ifndef QZX_MACHO_MACHO_H
#define QZX_MACHO_MACHO_H

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace macho {

constexpr uint32_t MH_MAGIC = 0xFEEDFACE;  // in the reader's (little-endian) order
constexpr uint32_t CPU_TYPE_I386 = 7;

// File types.
constexpr uint32_t MH_OBJECT = 1;
constexpr uint32_t MH_DYLIB = 6;
constexpr uint32_t MH_BUNDLE = 8;

// Header flags.
constexpr uint32_t MH_NOUNDEFS = 0x1;
constexpr uint32_t MH_DYLDLINK = 0x4;
constexpr uint32_t MH_SPLIT_SEGS = 0x20;
constexpr uint32_t MH_TWOLEVEL = 0x80;
constexpr uint32_t MH_WEAK_DEFINES = 0x8000;
constexpr uint32_t MH_BINDS_TO_WEAK = 0x10000;

// Load commands.
constexpr uint32_t LC_REQ_DYLD = 0x80000000;  // refuse the image when unknown
constexpr uint32_t LC_SEGMENT = 0x1;
constexpr uint32_t LC_SYMTAB = 0x2;
constexpr uint32_t LC_DYSYMTAB = 0xB;
constexpr uint32_t LC_LOAD_DYLIB = 0xC;
constexpr uint32_t LC_ID_DYLIB = 0xD;
constexpr uint32_t LC_LOAD_WEAK_DYLIB = 0x18 | LC_REQ_DYLD;
constexpr uint32_t LC_UUID = 0x1B;
constexpr uint32_t LC_DYLD_INFO = 0x22;
constexpr uint32_t LC_DYLD_INFO_ONLY = 0x22 | LC_REQ_DYLD;
constexpr uint32_t LC_VERSION_MIN_MACOSX = 0x24;
constexpr uint32_t LC_FUNCTION_STARTS = 0x26;
constexpr uint32_t LC_DATA_IN_CODE = 0x29;
constexpr uint32_t LC_SOURCE_VERSION = 0x2A;

struct Header {
  uint32_t magic, cputype, cpusubtype, filetype, ncmds, sizeofcmds, flags;
};

struct LoadCommand {
  uint32_t cmd, cmdsize;
};

// A number as the tools' messages write it: 0x and lowercase hex digits.
inline std::string Hex(uint64_t value) {
  char text[20];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

// A segment or section name: 16 bytes, NUL-padded, unterminated when it fills all 16.
inline std::string FixedName(const char (&name)[16]) { return std::string(name, strnlen(name, sizeof name)); }

struct SegmentCommand {
  uint32_t cmd, cmdsize;
  char segname[16];
  uint32_t vmaddr, vmsize, fileoff, filesize, maxprot, initprot, nsects, flags;
};

struct Section {
  char sectname[16];
  char segname[16];
  uint32_t addr, size, offset, align, reloff, nreloc, flags, reserved1, reserved2;
};

struct SymtabCommand {
  uint32_t cmd, cmdsize, symoff, nsyms, stroff, strsize;
};

struct DysymtabCommand {
  uint32_t cmd, cmdsize;
  uint32_t ilocalsym, nlocalsym, iextdefsym, nextdefsym, iundefsym, nundefsym;
  uint32_t tocoff, ntoc, modtaboff, nmodtab, extrefsymoff, nextrefsyms;
  uint32_t indirectsymoff, nindirectsyms, extreloff, nextrel, locreloff, nlocrel;
};

struct DylibCommand {
  uint32_t cmd, cmdsize, name_offset, timestamp, current_version, compatibility_version;
};

struct DyldInfoCommand {
  uint32_t cmd, cmdsize;
  uint32_t rebase_off, rebase_size, bind_off, bind_size, weak_bind_off, weak_bind_size;
  uint32_t lazy_bind_off, lazy_bind_size, export_off, export_size;
};

struct LinkeditDataCommand {
  uint32_t cmd, cmdsize, dataoff, datasize;
};

// Segment protections (VM_PROT_*).
constexpr uint32_t VM_PROT_READ = 0x1;
constexpr uint32_t VM_PROT_WRITE = 0x2;
constexpr uint32_t VM_PROT_EXECUTE = 0x4;

// Section types (the low byte of Section::flags).
constexpr uint32_t SECTION_TYPE = 0xFF;
constexpr uint32_t S_REGULAR = 0x0;
constexpr uint32_t S_ZEROFILL = 0x1;
constexpr uint32_t S_CSTRING_LITERALS = 0x2;
constexpr uint32_t S_4BYTE_LITERALS = 0x3;
constexpr uint32_t S_8BYTE_LITERALS = 0x4;
constexpr uint32_t S_LITERAL_POINTERS = 0x5;
constexpr uint32_t S_NON_LAZY_SYMBOL_POINTERS = 0x6;
constexpr uint32_t S_LAZY_SYMBOL_POINTERS = 0x7;
constexpr uint32_t S_SYMBOL_STUBS = 0x8;
constexpr uint32_t S_MOD_INIT_FUNC_POINTERS = 0x9;
constexpr uint32_t S_16BYTE_LITERALS = 0xE;
// Section attributes.
constexpr uint32_t S_ATTR_SELF_MODIFYING_CODE = 0x04000000;  // i386 jump tables
constexpr uint32_t S_ATTR_EXT_RELOC = 0x200;
constexpr uint32_t S_ATTR_LOC_RELOC = 0x100;

// Symbol table entries.
struct Nlist {
  uint32_t n_strx;
  uint8_t n_type, n_sect;
  uint16_t n_desc;
  uint32_t n_value;
};

constexpr uint8_t N_STAB = 0xE0;  // debugging entries
constexpr uint8_t N_PEXT = 0x10;
constexpr uint8_t N_TYPE = 0x0E;
constexpr uint8_t N_EXT = 0x01;
constexpr uint8_t N_UNDF = 0x0;
constexpr uint8_t N_ABS = 0x2;
constexpr uint8_t N_SECT = 0xE;
constexpr uint16_t N_WEAK_REF = 0x0040;  // in n_desc

// Library ordinals of a two-level namespace image: the high byte of n_desc.
inline uint32_t GET_LIBRARY_ORDINAL(uint16_t desc) { return desc >> 8; }
constexpr uint32_t SELF_LIBRARY_ORDINAL = 0;
constexpr uint32_t DYNAMIC_LOOKUP_ORDINAL = 0xFE;
constexpr uint32_t EXECUTABLE_ORDINAL = 0xFF;

// Indirect symbol table entries that name no symbol.
constexpr uint32_t INDIRECT_SYMBOL_LOCAL = 0x80000000;
constexpr uint32_t INDIRECT_SYMBOL_ABS = 0x40000000;

// Relocation entries: the plain form, and the scattered form that the top bit of the first
// word marks.
struct Relocation {
  int32_t r_address;
  uint32_t r_info;  // symbolnum:24, pcrel:1, length:2, extern:1, type:4
};
constexpr uint32_t R_SCATTERED = 0x80000000;
inline uint32_t RelocSymbol(uint32_t info) { return info & 0xFFFFFF; }
inline bool RelocPcRel(uint32_t info) { return (info >> 24) & 1; }
inline uint32_t RelocLength(uint32_t info) { return (info >> 25) & 3; }
inline bool RelocExtern(uint32_t info) { return (info >> 27) & 1; }
inline uint32_t RelocType(uint32_t info) { return (info >> 28) & 0xF; }
// Scattered: address:24, type:4, length:2, pcrel:1, scattered:1 in the first word.
inline uint32_t ScatteredAddress(uint32_t word) { return word & 0xFFFFFF; }
inline uint32_t ScatteredType(uint32_t word) { return (word >> 24) & 0xF; }
inline uint32_t ScatteredLength(uint32_t word) { return (word >> 28) & 3; }
inline bool ScatteredPcRel(uint32_t word) { return (word >> 30) & 1; }
constexpr uint32_t GENERIC_RELOC_VANILLA = 0;
constexpr uint32_t GENERIC_RELOC_SECTDIFF = 2;
constexpr uint32_t GENERIC_RELOC_LOCAL_SECTDIFF = 4;
constexpr uint32_t kRelocLength4 = 2;  // r_length of a 4-byte pointer
constexpr uint32_t R_ABS = 0;          // r_symbolnum of a relocation tied to no section

// Compressed rebase opcodes.
constexpr uint8_t REBASE_OPCODE_MASK = 0xF0, REBASE_IMMEDIATE_MASK = 0x0F;
constexpr uint8_t REBASE_OPCODE_DONE = 0x00;
constexpr uint8_t REBASE_OPCODE_SET_TYPE_IMM = 0x10;
constexpr uint8_t REBASE_OPCODE_SET_SEGMENT_AND_OFFSET_ULEB = 0x20;
constexpr uint8_t REBASE_OPCODE_ADD_ADDR_ULEB = 0x30;
constexpr uint8_t REBASE_OPCODE_ADD_ADDR_IMM_SCALED = 0x40;
constexpr uint8_t REBASE_OPCODE_DO_REBASE_IMM_TIMES = 0x50;
constexpr uint8_t REBASE_OPCODE_DO_REBASE_ULEB_TIMES = 0x60;
constexpr uint8_t REBASE_OPCODE_DO_REBASE_ADD_ADDR_ULEB = 0x70;
constexpr uint8_t REBASE_OPCODE_DO_REBASE_ULEB_TIMES_SKIPPING_ULEB = 0x80;
// Rebase types.
constexpr uint8_t REBASE_TYPE_POINTER = 1;
constexpr uint8_t REBASE_TYPE_TEXT_ABSOLUTE32 = 2;
constexpr uint8_t REBASE_TYPE_TEXT_PCREL32 = 3;

// Compressed bind opcodes.
constexpr uint8_t BIND_OPCODE_MASK = 0xF0, BIND_IMMEDIATE_MASK = 0x0F;
constexpr uint8_t BIND_OPCODE_DONE = 0x00;
constexpr uint8_t BIND_OPCODE_SET_DYLIB_ORDINAL_IMM = 0x10;
constexpr uint8_t BIND_OPCODE_SET_DYLIB_ORDINAL_ULEB = 0x20;
constexpr uint8_t BIND_OPCODE_SET_DYLIB_SPECIAL_IMM = 0x30;
constexpr uint8_t BIND_OPCODE_SET_SYMBOL_TRAILING_FLAGS_IMM = 0x40;
constexpr uint8_t BIND_OPCODE_SET_TYPE_IMM = 0x50;
constexpr uint8_t BIND_OPCODE_SET_ADDEND_SLEB = 0x60;
constexpr uint8_t BIND_OPCODE_SET_SEGMENT_AND_OFFSET_ULEB = 0x70;
constexpr uint8_t BIND_OPCODE_ADD_ADDR_ULEB = 0x80;
constexpr uint8_t BIND_OPCODE_DO_BIND = 0x90;
constexpr uint8_t BIND_OPCODE_DO_BIND_ADD_ADDR_ULEB = 0xA0;
constexpr uint8_t BIND_OPCODE_DO_BIND_ADD_ADDR_IMM_SCALED = 0xB0;
constexpr uint8_t BIND_OPCODE_DO_BIND_ULEB_TIMES_SKIPPING_ULEB = 0xC0;
constexpr uint8_t BIND_SYMBOL_FLAGS_WEAK_IMPORT = 0x1;
constexpr uint8_t BIND_SYMBOL_FLAGS_NON_WEAK_DEFINITION = 0x8;  // weak bind stream: a strong definition
// The library ordinals BIND_OPCODE_SET_DYLIB_SPECIAL_IMM sets (its immediate, sign-extended).
constexpr int32_t BIND_SPECIAL_DYLIB_SELF = 0;
constexpr int32_t BIND_SPECIAL_DYLIB_MAIN_EXECUTABLE = -1;
constexpr int32_t BIND_SPECIAL_DYLIB_FLAT_LOOKUP = -2;
// Bind types.
constexpr uint8_t BIND_TYPE_POINTER = 1;
constexpr uint8_t BIND_TYPE_TEXT_ABSOLUTE32 = 2;
constexpr uint8_t BIND_TYPE_TEXT_PCREL32 = 3;

// Export trie flags.
constexpr uint32_t EXPORT_SYMBOL_FLAGS_KIND_MASK = 0x03;
constexpr uint32_t EXPORT_SYMBOL_FLAGS_KIND_REGULAR = 0x00;
constexpr uint32_t EXPORT_SYMBOL_FLAGS_REEXPORT = 0x08;
constexpr uint32_t EXPORT_SYMBOL_FLAGS_STUB_AND_RESOLVER = 0x10;

static_assert(sizeof(Header) == 28);
static_assert(sizeof(SegmentCommand) == 56);
static_assert(sizeof(Section) == 68);
static_assert(sizeof(DysymtabCommand) == 80);
static_assert(sizeof(DyldInfoCommand) == 48);
static_assert(sizeof(Nlist) == 12);
static_assert(sizeof(Relocation) == 8);

}  // namespace macho

#endif
