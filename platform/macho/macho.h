// The 32-bit Mach-O format as the system's loader (platform/loader) and the post-link step
// (tools/postlink) read and write it: constants and record layouts, little-endian i386 files.
// Records are copied out of the file with memcpy, so none of them needs the file's alignment.
#ifndef QZX_MACHO_MACHO_H
#define QZX_MACHO_MACHO_H

#include <cstdint>
#include <cstring>
#include <string>

namespace macho {

constexpr uint32_t kMagic = 0xFEEDFACE;  // MH_MAGIC, in the reader's (little-endian) order
constexpr uint32_t kCpuI386 = 7;

// File types.
constexpr uint32_t kObject = 1;
constexpr uint32_t kDylib = 6;
constexpr uint32_t kBundle = 8;

// Header flags.
constexpr uint32_t kNoUndefs = 0x1;
constexpr uint32_t kDyldLink = 0x4;
constexpr uint32_t kSplitSegs = 0x20;
constexpr uint32_t kTwoLevel = 0x80;
constexpr uint32_t kWeakDefines = 0x8000;
constexpr uint32_t kBindsToWeak = 0x10000;

// Load commands.
constexpr uint32_t kReqDyld = 0x80000000;  // LC_REQ_DYLD: refuse the image when unknown
constexpr uint32_t kSegment = 0x1;
constexpr uint32_t kSymtab = 0x2;
constexpr uint32_t kDysymtab = 0xB;
constexpr uint32_t kLoadDylib = 0xC;
constexpr uint32_t kIdDylib = 0xD;
constexpr uint32_t kLoadWeakDylib = 0x18 | kReqDyld;
constexpr uint32_t kUuid = 0x1B;
constexpr uint32_t kDyldInfo = 0x22;
constexpr uint32_t kDyldInfoOnly = 0x22 | kReqDyld;
constexpr uint32_t kVersionMinMacosx = 0x24;
constexpr uint32_t kFunctionStarts = 0x26;
constexpr uint32_t kDataInCode = 0x29;
constexpr uint32_t kSourceVersion = 0x2A;

struct Header {
  uint32_t magic, cputype, cpusubtype, filetype, ncmds, sizeofcmds, flags;
};

struct LoadCommand {
  uint32_t cmd, cmdsize;
};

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
constexpr uint32_t kProtRead = 0x1;
constexpr uint32_t kProtWrite = 0x2;
constexpr uint32_t kProtExecute = 0x4;

// Section types (the low byte of Section::flags).
constexpr uint32_t kSectionTypeMask = 0xFF;
constexpr uint32_t kRegular = 0x0;
constexpr uint32_t kZeroFill = 0x1;
constexpr uint32_t kCStringLiterals = 0x2;
constexpr uint32_t k4ByteLiterals = 0x3;
constexpr uint32_t k8ByteLiterals = 0x4;
constexpr uint32_t kLiteralPointers = 0x5;
constexpr uint32_t kNonLazySymbolPointers = 0x6;
constexpr uint32_t kLazySymbolPointers = 0x7;
constexpr uint32_t kSymbolStubs = 0x8;
constexpr uint32_t kModInitFuncPointers = 0x9;
constexpr uint32_t k16ByteLiterals = 0xE;
// Section attributes.
constexpr uint32_t kSelfModifyingCode = 0x04000000;  // i386 jump tables
constexpr uint32_t kAttrExternalRelocations = 0x200;
constexpr uint32_t kAttrLocalRelocations = 0x100;

// Symbol table entries.
struct Nlist {
  uint32_t n_strx;
  uint8_t n_type, n_sect;
  uint16_t n_desc;
  uint32_t n_value;
};

constexpr uint8_t kStab = 0xE0;  // N_STAB: debugging entries
constexpr uint8_t kPrivateExtern = 0x10;
constexpr uint8_t kTypeMask = 0x0E;    // N_TYPE
constexpr uint8_t kExtern = 0x01;      // N_EXT
constexpr uint8_t kUndefined = 0x0;    // N_UNDF
constexpr uint8_t kAbsolute = 0x2;     // N_ABS
constexpr uint8_t kSect = 0xE;         // N_SECT
constexpr uint16_t kWeakRef = 0x0040;  // N_WEAK_REF in n_desc

// Library ordinals of a two-level namespace image: the high byte of n_desc.
inline uint32_t LibraryOrdinal(uint16_t desc) { return desc >> 8; }
constexpr uint32_t kSelfOrdinal = 0;
constexpr uint32_t kDynamicLookupOrdinal = 0xFE;
constexpr uint32_t kExecutableOrdinal = 0xFF;

// Indirect symbol table entries that name no symbol.
constexpr uint32_t kIndirectLocal = 0x80000000;
constexpr uint32_t kIndirectAbs = 0x40000000;

// Relocation entries: the plain form, and the scattered form that the top bit of the first
// word marks.
struct Relocation {
  int32_t r_address;
  uint32_t r_info;  // symbolnum:24, pcrel:1, length:2, extern:1, type:4
};
constexpr uint32_t kScattered = 0x80000000;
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
constexpr uint32_t kGenericRelocVanilla = 0;
constexpr uint32_t kGenericRelocSectDiff = 2;
constexpr uint32_t kGenericRelocLocalSectDiff = 4;
constexpr uint32_t kRelocLength4 = 2;   // r_length of a 4-byte pointer
constexpr uint32_t kRelocAbsolute = 0;  // r_symbolnum of a relocation tied to no section

// Compressed rebase opcodes.
constexpr uint8_t kRebaseOpcodeMask = 0xF0, kRebaseImmediateMask = 0x0F;
constexpr uint8_t kRebaseDone = 0x00;
constexpr uint8_t kRebaseSetTypeImm = 0x10;
constexpr uint8_t kRebaseSetSegmentAndOffsetUleb = 0x20;
constexpr uint8_t kRebaseAddAddrUleb = 0x30;
constexpr uint8_t kRebaseAddAddrImmScaled = 0x40;
constexpr uint8_t kRebaseDoRebaseImmTimes = 0x50;
constexpr uint8_t kRebaseDoRebaseUlebTimes = 0x60;
constexpr uint8_t kRebaseDoRebaseAddAddrUleb = 0x70;
constexpr uint8_t kRebaseDoRebaseUlebTimesSkippingUleb = 0x80;
// Rebase and bind types.
constexpr uint8_t kTypePointer = 1;
constexpr uint8_t kTypeTextAbsolute32 = 2;
constexpr uint8_t kTypeTextPcRel32 = 3;

// Compressed bind opcodes.
constexpr uint8_t kBindOpcodeMask = 0xF0, kBindImmediateMask = 0x0F;
constexpr uint8_t kBindDone = 0x00;
constexpr uint8_t kBindSetDylibOrdinalImm = 0x10;
constexpr uint8_t kBindSetDylibOrdinalUleb = 0x20;
constexpr uint8_t kBindSetDylibSpecialImm = 0x30;
constexpr uint8_t kBindSetSymbolTrailingFlagsImm = 0x40;
constexpr uint8_t kBindSetTypeImm = 0x50;
constexpr uint8_t kBindSetAddendSleb = 0x60;
constexpr uint8_t kBindSetSegmentAndOffsetUleb = 0x70;
constexpr uint8_t kBindAddAddrUleb = 0x80;
constexpr uint8_t kBindDoBind = 0x90;
constexpr uint8_t kBindDoBindAddAddrUleb = 0xA0;
constexpr uint8_t kBindDoBindAddAddrImmScaled = 0xB0;
constexpr uint8_t kBindDoBindUlebTimesSkippingUleb = 0xC0;
constexpr uint8_t kBindFlagWeakImport = 0x1;

// Export trie flags.
constexpr uint32_t kExportKindMask = 0x03;
constexpr uint32_t kExportKindRegular = 0x00;
constexpr uint32_t kExportReexport = 0x08;
constexpr uint32_t kExportStubAndResolver = 0x10;

static_assert(sizeof(Header) == 28);
static_assert(sizeof(SegmentCommand) == 56);
static_assert(sizeof(Section) == 68);
static_assert(sizeof(DysymtabCommand) == 80);
static_assert(sizeof(DyldInfoCommand) == 48);
static_assert(sizeof(Nlist) == 12);
static_assert(sizeof(Relocation) == 8);

}  // namespace macho

#endif
