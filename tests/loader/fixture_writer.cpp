#include "fixture_writer.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace fixtures {
namespace {

// Addresses of the body (see the header).
constexpr uint32_t kText = 0x0, kCode = 0x800, kConst = 0x900;
constexpr uint32_t kInit = kCode, kTableAddress = kCode + 0x8, kCall = kCode + 0x10;
constexpr uint32_t kData = 0x1000, kTable = 0x1000, kCounter = kTable + 8;
constexpr uint32_t kPointers = 0x1100, kInitPointers = 0x1200, kLinkedit = 0x2000;
constexpr uint32_t kPage = 0x1000;

// Section numbers, counting from 1 across the segments.
constexpr uint32_t kTextSection = 1;

struct Bytes {
  std::vector<uint8_t> v;
  void U8(uint8_t b) { v.push_back(b); }
  void U32(uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
  }
  void U16(uint16_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
  }
  // Shorter names are filled up with zeros, longer ones cut; a name of exactly 16 characters has
  // no closing zero.
  void Name16(const std::string &s) {
    for (size_t i = 0; i < 16; ++i) v.push_back(i < s.size() ? uint8_t(s[i]) : 0);
  }
  void Str(const std::string &s) {
    v.insert(v.end(), s.begin(), s.end());
    v.push_back(0);
  }
  // Seven bits per byte, lowest first, with the top bit set while more follow: 0x810 becomes 90
  // 10. The loop runs at least once, so zero still gives one byte.
  void Uleb(uint64_t x) {
    do {
      uint8_t b = x & 0x7F;
      x >>= 7;
      v.push_back(x ? b | 0x80 : b);
    } while (x);
  }
  // Overwrites four existing bytes and does not grow the buffer.
  void Put32(size_t at, uint32_t x) { std::memcpy(&v[at], &x, 4); }
  void Align(size_t n) {
    while (v.size() % n) v.push_back(0);
  }
};

// Machine code of the three functions, with their absolute addresses unslid.
std::vector<uint8_t> Code() {
  Bytes c;
  c.U8(0xFF), c.U8(0x05), c.U32(kCounter), c.U8(0xC3);  // inc dword [counter]; ret
  c.Align(8);
  c.U8(0xB8), c.U32(kTable), c.U8(0xC3);  // mov eax, table; ret
  c.Align(8);
  for (uint8_t b : {0x83, 0xEC, 0x08, 0xFF, 0x74, 0x24, 0x0C, 0xFF, 0x15})
    c.U8(b);  // sub esp,8; push [esp+12]; call [..]
  c.U32(kPointers);
  for (uint8_t b : {0x83, 0xC4, 0x0C, 0xC3}) c.U8(b);  // add esp,12; ret
  return c.v;
}
// The absolute addresses inside the code and the pointers of __DATA: what a slide must move.
const uint32_t kTextRebases[] = {kInit + 2, kTableAddress + 1, kCall + 9};
const uint32_t kDataRebases[] = {kTable, kTable + 4, kInitPointers};

struct Symbol {
  std::string name;
  uint8_t type, sect;
  uint16_t desc;
  uint32_t value;
};

std::vector<Symbol> Symbols(const FixtureSpec &spec) {
  std::vector<Symbol> symbols = {
      {"_fixture_call", 0x0F, kTextSection, 0, kCall},
      {"_fixture_table", 0x0F, kDataSection, 0, kTable},
      {"_fixture_table_address", 0x0F, kTextSection, 0, kTableAddress},
  };
  // Imports follow the defined symbols in list order, so import i is symbol 3 + i. The desc field
  // holds the library ordinal in its high byte and 0x40 for a weak reference: a weak import from
  // library 1 gets 0x140.
  for (const ImportSpec &import : spec.imports)
    symbols.push_back({import.symbol, 0x01, 0, uint16_t((import.ordinal << 8) | (import.weak ? 0x40 : 0)), 0});
  return symbols;
}
// Must equal the number of defined symbols listed in Symbols(), since import indexes are counted
// from it.
constexpr uint32_t kDefinedSymbols = 3;

// The export trie of the three defined symbols.
std::vector<uint8_t> ExportTrie() {
  // root -"_fixture_"-> a; a -"call"-> b, -"table"-> c; c -"_address"-> d
  auto terminal = [](Bytes &n, uint32_t address) {
    // Built apart because its length has to be written before it.
    Bytes info;
    info.U8(0);
    info.Uleb(address);
    n.Uleb(info.v.size());
    n.v.insert(n.v.end(), info.v.begin(), info.v.end());
  };
  Bytes b, c, d;
  terminal(b, kCall), b.U8(0);
  terminal(d, kTableAddress), d.U8(0);
  // Node sizes are summed by hand as size byte, child count, then each edge text with its zero and
  // a one-byte offset: 13 for root and 15 for a. So b starts at 28, c at 33 and d at 48, all below
  // 128, where an offset takes one byte.
  uint32_t rootSize = 1 + 1 + 10 + 1, aSize = 1 + 1 + 5 + 1 + 6 + 1;
  uint32_t bAt = rootSize + aSize, cAt = bAt + uint32_t(b.v.size());
  terminal(c, kTable), c.U8(1), c.Str("_address");
  uint32_t dAt = cAt + uint32_t(c.v.size()) + 1;
  c.Uleb(dAt);
  Bytes trie;
  trie.U8(0), trie.U8(1), trie.Str("_fixture_"), trie.Uleb(rootSize);
  trie.U8(0), trie.U8(2), trie.Str("call"), trie.Uleb(bAt), trie.Str("table"), trie.Uleb(cAt);
  for (Bytes *n : {&b, &c, &d}) trie.v.insert(trie.v.end(), n->v.begin(), n->v.end());
  // Catches a changed name or address that makes the hand-counted offsets wrong.
  if (trie.v.size() != dAt + d.v.size()) throw std::logic_error("export trie layout");
  return trie.v;
}

std::vector<uint8_t> RebaseOpcodes() {
  Bytes r;
  r.U8(0x10 | 2);  // text absolute
  // The high half of each opcode byte is the operation and the low half its operand: choose
  // segment and offset, then rebase once. In the data loop kInitPointers gives 21 80 04 51,
  // segment 1 at offset 0x200.
  for (uint32_t at : kTextRebases) r.U8(0x20 | 0), r.Uleb(at - kText), r.U8(0x50 | 1);
  r.U8(0x10 | 1);  // pointer
  for (uint32_t at : kDataRebases) r.U8(0x20 | 1), r.Uleb(at - kData), r.U8(0x50 | 1);
  r.U8(0x00);
  return r.v;
}

std::vector<uint8_t> BindOpcodes(const FixtureSpec &spec) {
  Bytes b;
  for (size_t i = 0; i < spec.imports.size(); ++i) {
    const ImportSpec &import = spec.imports[i];
    // Only ordinals below 16 fit in the opcode's low half; larger ones follow as a separate
    // number.
    if (import.ordinal < 16) b.U8(0x10 | uint8_t(import.ordinal));
    else b.U8(0x20), b.Uleb(import.ordinal);
    b.U8(0x40 | (import.weak ? 1 : 0)), b.Str(import.symbol);
    b.U8(0x50 | 1);
    // Sets the full position for each import instead of relying on the advance of the last bind.
    // Import 1 goes to offset 0x104 of segment 1.
    b.U8(0x70 | 1), b.Uleb(kPointers + 4 * i - kData);
    b.U8(0x90);
  }
  b.U8(0x00);
  return b.v;
}

struct Linkedit {
  Bytes bytes;
  uint32_t rebaseOff = 0, rebaseSize = 0, bindOff = 0, bindSize = 0, exportOff = 0, exportSize = 0;
  uint32_t locrelOff = 0, nlocrel = 0, extrelOff = 0, nextrel = 0;
  uint32_t symOff = 0, nsyms = 0, strOff = 0, strSize = 0, indirectOff = 0, nindirect = 0;

  // Gives a position in the finished file, not in this buffer.
  uint32_t Here() const { return kLinkedit + uint32_t(bytes.v.size()); }
  // Padding is added after the data, so the next block starts aligned, while the caller records
  // the unpadded size.
  uint32_t Append(const std::vector<uint8_t> &data) {
    uint32_t at = Here();
    bytes.v.insert(bytes.v.end(), data.begin(), data.end());
    bytes.Align(4);
    return at;
  }
};

Linkedit MakeLinkedit(const FixtureSpec &spec) {
  Linkedit le;
  if (spec.form == Form::Compressed) {
    auto rebase = RebaseOpcodes(), bind = BindOpcodes(spec), trie = ExportTrie();
    le.rebaseOff = le.Append(rebase), le.rebaseSize = uint32_t(rebase.size());
    le.bindOff = le.Append(bind), le.bindSize = uint32_t(bind.size());
    le.exportOff = le.Append(trie), le.exportSize = uint32_t(trie.size());
  } else {
    le.locrelOff = le.Here();
    for (uint32_t at : kTextRebases) le.bytes.U32(at), le.bytes.U32(kTextSection | (2u << 25));
    for (uint32_t at : kDataRebases) le.bytes.U32(at), le.bytes.U32(kDataSection | (2u << 25));
    for (const LocalRelocationSpec &r : spec.localRelocations)
      le.bytes.U32(r.address), le.bytes.U32(r.section | (2u << 25));
    le.nlocrel = 6 + uint32_t(spec.localRelocations.size());
    le.extrelOff = le.Here();
    if (spec.externalRelocation && !spec.imports.empty()) {
      le.bytes.U32(spec.externalRelocationAddress), le.bytes.U32(kDefinedSymbols | (2u << 25) | (1u << 27));
      le.nextrel = 1;
    }
  }
  std::vector<Symbol> symbols = Symbols(spec);
  Bytes strings;
  strings.U8(' '), strings.U8(0);
  le.symOff = le.Here();
  for (const Symbol &s : symbols) {
    le.bytes.U32(uint32_t(strings.v.size()));
    strings.Str(s.name);
    le.bytes.U8(s.type), le.bytes.U8(s.sect), le.bytes.U16(s.desc), le.bytes.U32(s.value);
  }
  le.nsyms = uint32_t(symbols.size());
  le.indirectOff = le.Here();
  for (size_t i = 0; i < spec.imports.size(); ++i) le.bytes.U32(kDefinedSymbols + uint32_t(i));
  for (uint32_t entry : spec.indirectSlots) le.bytes.U32(entry);
  le.nindirect = uint32_t(spec.imports.size() + spec.indirectSlots.size());
  strings.Align(4);
  le.strOff = le.Append(strings.v), le.strSize = uint32_t(strings.v.size());
  return le;
}

void Segment(Bytes &lc, const std::string &name, uint32_t vmaddr, uint32_t vmsize, uint32_t fileoff, uint32_t filesize,
             uint32_t prot, uint32_t nsects, uint32_t maxprot = 7) {
  lc.U32(0x1), lc.U32(56 + 68 * nsects), lc.Name16(name);
  lc.U32(vmaddr), lc.U32(vmsize), lc.U32(fileoff), lc.U32(filesize), lc.U32(maxprot), lc.U32(prot), lc.U32(nsects),
      lc.U32(0);
}

void Section(Bytes &lc, const std::string &sect, const std::string &seg, uint32_t addr, uint32_t size, uint32_t type,
             uint32_t reserved1 = 0) {
  lc.Name16(sect), lc.Name16(seg);
  lc.U32(addr), lc.U32(size), lc.U32(addr), lc.U32(2), lc.U32(0), lc.U32(0), lc.U32(type), lc.U32(reserved1), lc.U32(0);
}

Bytes LoadCommands(const FixtureSpec &spec, const Linkedit &le, uint32_t *ncmds) {
  Bytes lc;
  uint32_t linkeditSize = uint32_t(le.bytes.v.size());
  Segment(lc, "__TEXT", kText, kPage, 0, kPage, 5, 2, spec.textMaxprot);
  Section(lc, "__text", "__TEXT", kCode, 0x30, spec.textAttributes);
  Section(lc, "__const", "__TEXT", kConst, 5, 0);
  Segment(lc, "__DATA", kData, spec.dataSize, kData, spec.dataSize, 3, 3);
  Section(lc, "__data", "__DATA", kTable, 4 * kTableWords, 0);
  uint32_t slots = uint32_t(spec.imports.size() + spec.indirectSlots.size());
  Section(lc, "__nl_symbol_ptr", "__DATA", kPointers, 4 * slots, 6, 0);
  Section(lc, "__mod_init_func", "__DATA", kInitPointers, 4, 9);
  Segment(lc, "__LINKEDIT", spec.linkeditAddress, (linkeditSize + kPage - 1) / kPage * kPage, kLinkedit, linkeditSize,
          1, 0);
  *ncmds = 3;
  if (spec.form == Form::Compressed) {
    lc.U32(0x80000022), lc.U32(48);
    for (uint32_t x :
         {le.rebaseOff, le.rebaseSize, le.bindOff, le.bindSize, 0u, 0u, 0u, 0u, le.exportOff, le.exportSize})
      lc.U32(x);
    ++*ncmds;
  }
  lc.U32(0x2), lc.U32(24), lc.U32(le.symOff), lc.U32(le.nsyms), lc.U32(le.strOff), lc.U32(le.strSize);
  uint32_t nimports = uint32_t(spec.imports.size());
  lc.U32(0xB), lc.U32(80);
  for (uint32_t x : {0u, 0u, 0u, kDefinedSymbols, kDefinedSymbols, nimports, 0u, 0u, 0u, 0u, 0u, 0u, le.indirectOff,
                     le.nindirect, le.extrelOff, le.nextrel, le.locrelOff, le.nlocrel})
    lc.U32(x);
  *ncmds += 2;
  for (const LibrarySpec &lib : spec.libraries) {
    uint32_t size = uint32_t(24 + lib.installName.size() + 1 + 3) / 4 * 4;
    lc.U32(lib.weak ? 0x80000018 : 0xC), lc.U32(size), lc.U32(24), lc.U32(2), lc.U32(0x10000), lc.U32(0x10000);
    size_t start = lc.v.size();
    lc.Str(lib.installName);
    while (lc.v.size() - start < size - 24) lc.U8(0);
    ++*ncmds;
  }
  for (uint32_t cmd : spec.extraCommands) lc.U32(cmd), lc.U32(8), ++*ncmds;
  if (spec.uuid) {
    lc.U32(0x1B), lc.U32(24);
    for (uint8_t b : {0x3F, 0x2A, 0x91, 0x0C, 0x5E, 0x44, 0x5B, 0x17, 0x9D, 0x21, 0x6A, 0x0E, 0xC4, 0x7B, 0x13, 0x88})
      lc.U8(b);
    ++*ncmds;
  }
  return lc;
}

}  // namespace

std::vector<uint8_t> WriteFixture(const FixtureSpec &spec) {
  Linkedit le = MakeLinkedit(spec);
  uint32_t ncmds = 0;
  Bytes lc = LoadCommands(spec, le, &ncmds);
  Bytes file;
  for (uint32_t x : {0xFEEDFACEu, 7u, 3u, 8u, ncmds, uint32_t(lc.v.size()), 0x85u}) file.U32(x);
  file.v.insert(file.v.end(), lc.v.begin(), lc.v.end());
  if (file.v.size() > kCode) throw std::logic_error("load commands overrun the code");
  file.v.resize(kLinkedit, 0);
  std::vector<uint8_t> code = Code();
  std::memcpy(&file.v[kCode], code.data(), code.size());
  std::memcpy(&file.v[kConst], "text", 5);
  file.Put32(kTable, kConst);
  file.Put32(kTable + 4, kCounter);
  file.Put32(kInitPointers, spec.initialiser);
  for (const auto &[address, value] : spec.words) file.Put32(address, value);
  file.v.insert(file.v.end(), le.bytes.v.begin(), le.bytes.v.end());
  return file.v;
}

std::string WriteFixtureFile(const FixtureSpec &spec, const std::string &dir, const std::string &name) {
  std::string path = dir + "/" + name;
  std::vector<uint8_t> bytes = WriteFixture(spec);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

}  // namespace fixtures
