// The 32-bit Mach-O records and constants that the post-link step reads and writes, as the
// format defines them (little-endian i386 files only).
#pragma once

#include <cstdint>

namespace macho {

constexpr uint32_t kMagic = 0xFEEDFACE;
constexpr uint32_t kCpuI386 = 7;

// File types.
constexpr uint32_t kObject = 1;
constexpr uint32_t kDylib = 6;
constexpr uint32_t kBundle = 8;

// Header flags.
constexpr uint32_t kNoUndefs = 0x1;
constexpr uint32_t kDyldLink = 0x4;
constexpr uint32_t kTwoLevel = 0x80;

// Load commands.
constexpr uint32_t kReqDyld = 0x80000000;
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

// Section types (the low byte of the section flags).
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

// Indirect symbol table entries that name no symbol.
constexpr uint32_t kIndirectLocal = 0x80000000;
constexpr uint32_t kIndirectAbs = 0x40000000;

// Symbol table.
constexpr uint8_t kStab = 0xE0;
constexpr uint8_t kPrivateExtern = 0x10;
constexpr uint8_t kTypeMask = 0x0E;
constexpr uint8_t kExtern = 0x01;
constexpr uint8_t kUndefined = 0x0;
constexpr uint8_t kSect = 0xE;
constexpr uint16_t kWeakRef = 0x0040;

// Relocations.
constexpr uint32_t kScattered = 0x80000000;
constexpr uint8_t kGenericRelocVanilla = 0;
constexpr uint32_t kRelocAbsolute = 0;  // r_symbolnum of a relocation tied to no section

struct Header {
    uint32_t magic, cputype, cpusubtype, filetype, ncmds, sizeofcmds, flags;
};

struct LoadCommand {
    uint32_t cmd, cmdsize;
};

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

struct Nlist {
    uint32_t n_strx;
    uint8_t n_type, n_sect;
    uint16_t n_desc;
    uint32_t n_value;
};

// A relocation entry: the address, then symbolnum:24 pcrel:1 length:2 extern:1 type:4.
struct Relocation {
    int32_t r_address;
    uint32_t r_info;
};

inline Relocation VanillaPointer(uint32_t address, uint32_t symbolnum, bool isExtern) {
    uint32_t info = (symbolnum & 0xFFFFFF) | (2u << 25) | (uint32_t(isExtern) << 27) |
                    (uint32_t(kGenericRelocVanilla) << 28);
    return Relocation{int32_t(address), info};
}

// The library ordinal of a two-level namespace symbol (high byte of n_desc).
inline uint32_t LibraryOrdinal(uint16_t desc) {
    return desc >> 8;
}

static_assert(sizeof(Header) == 28);
static_assert(sizeof(SegmentCommand) == 56);
static_assert(sizeof(Section) == 68);
static_assert(sizeof(DysymtabCommand) == 80);
static_assert(sizeof(DyldInfoCommand) == 48);
static_assert(sizeof(Nlist) == 12);
static_assert(sizeof(Relocation) == 8);

}  // namespace macho
