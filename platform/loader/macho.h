// The parts of the 32-bit Mach-O format that the system's loader reads: the header, the load
// commands it acts on, sections, symbols, relocations and the compressed dyld information.
// Written from the format's published description; records are read from the file with memcpy,
// so none of them needs the file's alignment.
#ifndef QZX_LOADER_MACHO_H
#define QZX_LOADER_MACHO_H

#include <cstdint>

namespace qzxloader::macho {

constexpr uint32_t kMagic = 0xFEEDFACE;  // 32-bit, in the reader's (little-endian) order
constexpr uint32_t kCpuI386 = 7;
constexpr uint32_t kFileBundle = 8;  // MH_BUNDLE

constexpr uint32_t kFlagNoUndefs = 0x1;
constexpr uint32_t kFlagDyldLink = 0x4;
constexpr uint32_t kFlagTwoLevel = 0x80;

// Load commands.
constexpr uint32_t kReqDyld = 0x80000000;  // LC_REQ_DYLD: refuse the image when unknown
constexpr uint32_t kSegment = 0x1;
constexpr uint32_t kSymtab = 0x2;
constexpr uint32_t kDysymtab = 0xB;
constexpr uint32_t kLoadDylib = 0xC;
constexpr uint32_t kLoadWeakDylib = 0x18 | kReqDyld;
constexpr uint32_t kDyldInfo = 0x22;
constexpr uint32_t kDyldInfoOnly = 0x22 | kReqDyld;

struct Header {
  uint32_t magic, cputype, cpusubtype, filetype, ncmds, sizeofcmds, flags;
};

struct LoadCommand {
  uint32_t cmd, cmdsize;
};

struct SegmentCommand {
  uint32_t cmd, cmdsize;
  char segname[16];
  uint32_t vmaddr, vmsize, fileoff, filesize;
  uint32_t maxprot, initprot, nsects, flags;
};

struct Section {
  char sectname[16];
  char segname[16];
  uint32_t addr, size, offset, align, reloff, nreloc, flags, reserved1, reserved2;
};

// Section types (the low byte of Section::flags).
constexpr uint32_t kSectionTypeMask = 0xFF;
constexpr uint32_t kNonLazySymbolPointers = 0x6;
constexpr uint32_t kLazySymbolPointers = 0x7;
constexpr uint32_t kSymbolStubs = 0x8;
constexpr uint32_t kModInitFuncPointers = 0x9;
constexpr uint32_t kSelfModifyingCode = 0x04000000;  // S_ATTR_SELF_MODIFYING_CODE: i386 jump tables

// Segment protections (VM_PROT_*).
constexpr uint32_t kProtRead = 0x1;
constexpr uint32_t kProtWrite = 0x2;
constexpr uint32_t kProtExecute = 0x4;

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
  uint32_t cmd, cmdsize;
  uint32_t nameOffset, timestamp, currentVersion, compatibilityVersion;
};

struct DyldInfoCommand {
  uint32_t cmd, cmdsize;
  uint32_t rebaseOff, rebaseSize, bindOff, bindSize, weakBindOff, weakBindSize;
  uint32_t lazyBindOff, lazyBindSize, exportOff, exportSize;
};

struct Nlist {
  uint32_t strx;
  uint8_t type, sect;
  uint16_t desc;
  uint32_t value;
};
static_assert(sizeof(Nlist) == 12);

constexpr uint8_t kStab = 0xE0;      // N_STAB: debugging entries
constexpr uint8_t kTypeMask = 0x0E;  // N_TYPE
constexpr uint8_t kUndefined = 0x0;  // N_UNDF
constexpr uint8_t kAbsolute = 0x2;   // N_ABS
constexpr uint8_t kInSection = 0xE;  // N_SECT
constexpr uint8_t kExternal = 0x01;  // N_EXT
constexpr uint16_t kWeakRef = 0x0040;  // N_WEAK_REF in n_desc

// Library ordinals of a two-level namespace image: the high byte of n_desc.
inline uint32_t LibraryOrdinal(uint16_t desc) { return (desc >> 8) & 0xFF; }
constexpr uint32_t kSelfOrdinal = 0;
constexpr uint32_t kDynamicLookupOrdinal = 0xFE;
constexpr uint32_t kExecutableOrdinal = 0xFF;

constexpr uint32_t kIndirectLocal = 0x80000000;
constexpr uint32_t kIndirectAbsolute = 0x40000000;

// Relocation entries: the plain form, and the scattered form that the top bit of the first
// word marks.
struct Relocation {
  int32_t address;
  uint32_t info;  // symbolnum:24, pcrel:1, length:2, extern:1, type:4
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
constexpr uint32_t kRelocVanilla = 0;  // GENERIC_RELOC_VANILLA
constexpr uint32_t kRelocLength4 = 2;  // r_length of a 4-byte pointer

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

}  // namespace qzxloader::macho

#endif
