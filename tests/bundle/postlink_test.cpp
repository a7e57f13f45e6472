// The post-link step on the fixture bundle: what the classic form holds afterwards.
#include <gtest/gtest.h>

#include <set>

#include "classic.h"
#include "dyld_info.h"
#include "fixture_files.h"

namespace {

using postlink::Image;

// Converts the linked fixture in memory and holds the result against what the compressed form said
// before. ConvertFixture decodes the rebases and binds from the untouched image and then converts
// a copy, so a test can take its expectations from one side and read the relocation, symbol and
// indirect tables of the other. Each test makes its own conversion and may change it freely, with
// no state shared between them.
struct Converted {
  Image before, after;
  std::vector<postlink::Rebase> rebases;
  std::vector<postlink::Bind> binds, lazyBinds;
};

Converted ConvertFixture() {
  Converted c{LoadFixture("imports.linked"), {}, {}, {}, {}};
  auto info = c.before.Read<macho::DyldInfoCommand>(c.before.FindCommand(macho::LC_DYLD_INFO_ONLY)->offset);
  c.rebases = postlink::DecodeRebases(c.before, info.rebase_off, info.rebase_size);
  c.binds = postlink::DecodeBinds(c.before, info.bind_off, info.bind_size, macho::OpcodeStream::kBind);
  c.lazyBinds =
      postlink::DecodeBinds(c.before, info.lazy_bind_off, info.lazy_bind_size, macho::OpcodeStream::kLazyBind);
  // ConvertToClassic rewrites the image it is given, so it gets a copy; `before` keeps the
  // compressed form for the tests that compare the two.
  c.after = c.before;
  postlink::ConvertToClassic(c.after);
  return c;
}

std::vector<macho::Relocation> Relocations(const Image &image, uint32_t offset, uint32_t count) {
  std::vector<macho::Relocation> relocations;
  // A relocation record takes 8 bytes in the file. A count of 0 gives an empty list.
  for (uint32_t i = 0; i < count; ++i) relocations.push_back(image.Read<macho::Relocation>(offset + i * 8));
  return relocations;
}

// Guards the other tests: several loop over these lists and would pass without checking anything
// if the fixture lost its rebases, lazy binds or addends.
TEST(PostLink, FixtureHasEveryKindOfFixup) {
  Converted c = ConvertFixture();
  EXPECT_FALSE(c.rebases.empty());
  EXPECT_FALSE(c.lazyBinds.empty());
  bool addend = false;
  for (const postlink::Bind &bind : c.binds) addend |= bind.addend != 0;
  EXPECT_TRUE(addend) << "no bind with an addend";
}

TEST(PostLink, DropsTheCompressedFormKeepsTheOtherCommandsAndAddsAUuid) {
  Converted c = ConvertFixture();
  std::vector<uint32_t> before, after;
  // Builds the expected sequence from the original commands, so the comparison covers order as
  // well as presence: a command that moved fails just like one that was lost.
  for (const postlink::CommandRef &command : c.before.commands) {
    if (command.cmd != macho::LC_DYLD_INFO_ONLY && command.cmd != macho::LC_FUNCTION_STARTS &&
        command.cmd != macho::LC_DATA_IN_CODE)
      before.push_back(command.cmd);
    if (command.cmd == macho::LC_DYSYMTAB) before.push_back(macho::LC_UUID);  // where Apple's linker puts it
  }
  for (const postlink::CommandRef &command : c.after.commands) after.push_back(command.cmd);
  EXPECT_EQ(after, before);
  // The count stored in the header must agree with the commands actually parsed.
  EXPECT_EQ(c.after.header.ncmds, c.after.commands.size());
}

TEST(PostLink, EveryRebaseAndStubOperandIsOneLocalRelocationAtItsAddress) {
  Converted c = ConvertFixture();
  Symbols symbols = ReadSymbols(c.after);
  // Multisets, so that a relocation written twice for one address fails; plain sets would hide it,
  // and the loader would slide that word twice.
  std::multiset<uint32_t> expected, actual;
  for (const postlink::Rebase &rebase : c.rebases) expected.insert(rebase.address);
  // and the operand of each stub, two bytes into its "jmp *pointer"
  const postlink::SectionRef *stubs = FindSection(c.after, "__TEXT", "__stubs");
  ASSERT_NE(stubs, nullptr);
  // reserved2 is the size of one stub. With stubs of 6 bytes at 0x1f00 and a section size of 12,
  // the operands are at 0x1f02 and 0x1f08.
  for (uint32_t stub = 0; stub < stubs->record.size; stub += stubs->record.reserved2)
    expected.insert(stubs->record.addr + stub + 2);
  for (const macho::Relocation &r : Relocations(c.after, symbols.dysymtab.locreloff, symbols.dysymtab.nlocrel)) {
    actual.insert(uint32_t(r.r_address));
    // Bits 24 to 27 are pc-relative (1 bit), length (2 bits) and external (1 bit). 0x4 is length
    // 2, meaning 4 bytes, with the other two clear; an external relocation adds the top bit and
    // gives 0xC.
    EXPECT_EQ(r.r_info >> 24 & 0xF, 0x4u) << "not a 4-byte, absolute, local pointer";
    EXPECT_NE(r.r_info & 0xFFFFFF, macho::R_ABS) << "tied to no section";
  }
  EXPECT_EQ(actual, expected);
}

TEST(PostLink, BindsOutsidePointerSectionsAreExternalRelocationsHoldingTheAddend) {
  Converted c = ConvertFixture();
  Symbols symbols = ReadSymbols(c.after);
  std::map<uint32_t, std::string> relocated;
  for (const macho::Relocation &r : Relocations(c.after, symbols.dysymtab.extreloff, symbols.dysymtab.nextrel)) {
    EXPECT_EQ(r.r_info >> 24 & 0xF, 0xCu) << "not a 4-byte, absolute, external pointer";
    // For an external relocation the low 24 bits are a symbol table index; at() throws, failing
    // the test, if it lies outside the table.
    relocated[uint32_t(r.r_address)] = symbols.names.at(r.r_info & 0xFFFFFF);
  }
  size_t outside = 0;
  for (const postlink::Bind &bind : c.binds) {
    const postlink::SectionRef *section = c.after.SectionAt(bind.address);
    ASSERT_NE(section, nullptr);
    // Slots in these sections get their symbols through the indirect symbol table and need no
    // relocation.
    if (section->type() == macho::S_NON_LAZY_SYMBOL_POINTERS) continue;
    ++outside;
    // A missing relocation shows up as an empty name here, because operator[] adds the entry.
    EXPECT_EQ(relocated[bind.address], bind.symbol);
    // The relocation record has no field for an addend, so it has to sit in the word itself, where
    // the loader adds the symbol's address to it.
    uint32_t content = c.after.Read<uint32_t>(c.after.FileOffsetOf(bind.address, 4));
    EXPECT_EQ(content, uint32_t(bind.addend)) << bind.symbol;
  }
  // Catches relocations that belong to no bind.
  EXPECT_EQ(relocated.size(), outside);
  EXPECT_GT(outside, 0u);
}

TEST(PostLink, LazyPointersBecomeNonLazyAndBindTheirSymbols) {
  Converted c = ConvertFixture();
  ASSERT_NE(FindSection(c.before, "__DATA", "__la_symbol_ptr"), nullptr);
  const postlink::SectionRef *lazy = FindSection(c.after, "__DATA", "__la_symbol_ptr");
  ASSERT_NE(lazy, nullptr);
  EXPECT_EQ(lazy->type(), macho::S_NON_LAZY_SYMBOL_POINTERS);
  Symbols symbols = ReadSymbols(c.after);
  for (const postlink::Bind &bind : c.lazyBinds) {
    // The indirect table is shared by several sections, and reserved1 is where this one's entries
    // begin. With the section at 0x3000 and reserved1 of 5, a bind at 0x3008 is slot 2 and entry
    // 7, 28 bytes into the table.
    uint32_t slot = (bind.address - lazy->record.addr) / 4;
    uint32_t entry = c.after.Read<uint32_t>(symbols.dysymtab.indirectsymoff + (lazy->record.reserved1 + slot) * 4);
    // Also stops the LOCAL and ABSOLUTE markers, which are far larger than any index, before the
    // value is used as one.
    ASSERT_LT(entry, symbols.names.size());
    EXPECT_EQ(symbols.names[entry], bind.symbol);
  }
}

TEST(PostLink, FrameworkImportsAreWeakTheirLibrariesRequiredAndTheStubBinderIsGone) {
  Converted c = ConvertFixture();
  Symbols symbols = ReadSymbols(c.after);
  std::map<std::string, bool> weak;
  for (uint32_t i = 0; i < symbols.dysymtab.nundefsym; ++i) {
    uint32_t index = symbols.dysymtab.iundefsym + i;
    weak[symbols.names[index]] = symbols.entries[index].n_desc & macho::N_WEAK_REF;
  }
  std::map<std::string, bool> expected = {{"_CFRelease", true},
                                          {"_CFRetain", true},
                                          {"_kCFNull", true},
                                          {"_kCFTypeArrayCallBacks", true},
                                          {"_memcpy", false}};
  // Comparing whole maps also fails on an import that is not listed, which is how a leftover stub
  // binder symbol would show.
  EXPECT_EQ(weak, expected);
  for (const postlink::CommandRef &command : c.after.commands) {
    // Lets both kinds of load command through, so that a weak one fails below with its library's
    // name.
    if (command.cmd != macho::LC_LOAD_DYLIB && command.cmd != macho::LC_LOAD_WEAK_DYLIB) continue;
    auto record = c.after.Read<macho::DylibCommand>(command.offset);
    std::string name = c.after.StringAt(command.offset + record.name_offset, command.size);
    EXPECT_EQ(command.cmd, macho::LC_LOAD_DYLIB) << name;
  }
}

// Sections with relocations say so in their attributes, as the loader expects of __TEXT's
// stubs before it makes the segment writable for them.
TEST(PostLink, SectionsCarryTheAttributesOfTheirRelocations) {
  constexpr uint32_t kLocal = 0x100, kExternal = 0x200;
  Converted c = ConvertFixture();
  struct {
    const char *segment, *name;
    uint32_t attributes;
  } const cases[] = {
      {"__TEXT", "__text", 0},
      {"__TEXT", "__stubs", kLocal},
      {"__DATA", "__data", kLocal | kExternal},
      {"__DATA", "__pointers", kExternal},
      {"__DATA", "__la_symbol_ptr", kLocal},
  };
  // Only the two relocation bits are compared. The rows also catch a bit too many: __text must
  // have neither, and __pointers no local one.
  for (const auto &expected : cases) {
    const postlink::SectionRef *section = FindSection(c.after, expected.segment, expected.name);
    ASSERT_NE(section, nullptr) << expected.name;
    EXPECT_EQ(section->record.flags & (kLocal | kExternal), expected.attributes) << expected.name;
  }
}

TEST(PostLink, LinkeditEndsTheFileAndHoldsTheTables) {
  Converted c = ConvertFixture();
  const postlink::SegmentRef &linkedit = c.after.segments.back();
  ASSERT_EQ(linkedit.name, "__LINKEDIT");
  // Added in 64 bits, so that a huge offset cannot wrap around to the right answer.
  EXPECT_EQ(uint64_t(linkedit.record.fileoff) + linkedit.record.filesize, c.after.bytes.size());
  // The memory size has to cover the file contents and be whole pages of 0x1000 bytes.
  EXPECT_GE(linkedit.record.vmsize, linkedit.record.filesize);
  EXPECT_EQ(linkedit.record.vmsize % 0x1000, 0u);
  auto symtab = c.after.Read<macho::SymtabCommand>(c.after.FindCommand(macho::LC_SYMTAB)->offset);
  EXPECT_GE(symtab.symoff, linkedit.record.fileoff);
  EXPECT_LE(uint64_t(symtab.stroff) + symtab.strsize, c.after.bytes.size());
}

TEST(PostLink, RefusesItsOwnOutput) {
  Converted c = ConvertFixture();
  try {
    // The first conversion removed the command that this one looks for. FAIL is reached only if
    // nothing is thrown, and an exception of another type is not caught here, so it fails the test
    // as well.
    postlink::ConvertToClassic(c.after);
    FAIL() << "converted twice";
  } catch (const postlink::Error &error) {
    EXPECT_STREQ(error.what(), "no LC_DYLD_INFO: the file is not in the compressed form");
  }
}

}  // namespace
