// The pre-link step on the fixture's object: non-lazy pointer sections become relocated words.
#include <gtest/gtest.h>

#include <map>

#include "fixture_files.h"
#include "object_pointers.h"

namespace {

using postlink::Image;

// The symbol each slot of a non-lazy pointer section names, from the indirect table.
std::vector<std::string> SlotSymbols(const Image &image, const postlink::SectionRef &section) {
  Symbols symbols = ReadSymbols(image);
  std::vector<std::string> names;
  for (uint32_t slot = 0; slot < section.record.size / 4; ++slot) {
    uint32_t entry = image.Read<uint32_t>(symbols.dysymtab.indirectsymoff + (section.record.reserved1 + slot) * 4);
    names.push_back(entry & macho::INDIRECT_SYMBOL_LOCAL ? "(local)" : symbols.names.at(entry));
  }
  return names;
}

TEST(ObjectPointers, EachSlotGetsAPointerRelocationToItsSymbol) {
  Image image = LoadFixture("imports.raw.o");
  const postlink::SectionRef *before = FindSection(image, "__IMPORT", "__pointers");
  ASSERT_NE(before, nullptr);
  ASSERT_EQ(before->type(), macho::S_NON_LAZY_SYMBOL_POINTERS);
  std::vector<std::string> expected = SlotSymbols(image, *before);
  uint32_t index = uint32_t(before - image.sections.data());

  EXPECT_EQ(postlink::BindObjectPointers(image), expected.size());
  postlink::Reparse(image);
  const postlink::SectionRef &after = image.sections[index];
  EXPECT_EQ(after.segment, "__DATA");
  EXPECT_EQ(after.name, "__pointers");
  EXPECT_EQ(after.type(), macho::S_REGULAR);
  ASSERT_EQ(after.record.nreloc, expected.size());
  Symbols symbols = ReadSymbols(image);
  for (uint32_t i = 0; i < after.record.nreloc; ++i) {
    auto r = image.Read<macho::Relocation>(after.record.reloff + i * 8);
    EXPECT_EQ(uint32_t(r.r_address), i * 4);
    EXPECT_EQ(r.r_info >> 24 & 0xF, 0xCu) << "not a 4-byte, absolute, external pointer";
    EXPECT_EQ(symbols.names.at(r.r_info & 0xFFFFFF), expected[i]);
    EXPECT_EQ(image.Read<uint32_t>(after.record.offset + i * 4), 0u);
  }
  // Each slot starts a piece of its own: a local symbol at its address, named after its target.
  std::map<uint32_t, std::string> locals;
  for (uint32_t i = 0; i < symbols.dysymtab.nlocalsym; ++i) {
    const macho::Nlist &symbol = symbols.entries[symbols.dysymtab.ilocalsym + i];
    if (symbol.n_sect == index + 1) locals[symbol.n_value] = symbols.names[symbols.dysymtab.ilocalsym + i];
  }
  for (uint32_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(locals[after.record.addr + i * 4], expected[i] + "$non_lazy_ptr");
  // Nothing is left to rewrite.
  EXPECT_EQ(postlink::BindObjectPointers(image), 0u);
}

// A reference into the middle of a data section where no symbol starts would be moved to the
// section's first word by the linker; the object is refused.
TEST(ObjectPointers, RefusesAReferenceTheLinkerWouldMisplace) {
  Image image = LoadFixture("unlabelled_reference.raw.o");
  try {
    postlink::BindObjectPointers(image);
    FAIL() << "accepted";
  } catch (const postlink::Error &error) {
    std::string message = error.what();
    EXPECT_EQ(message.substr(0, message.find(" at 0x")), "a reference from __text points");
    EXPECT_NE(message.find(" inside __DATA,__words, where no symbol starts; the linker would "
                           "lose its offset"),
              std::string::npos)
        << message;
  }
}

TEST(ObjectPointers, RefusesAFileThatIsNotAnObject) {
  Image image = LoadFixture("imports.linked");
  try {
    postlink::BindObjectPointers(image);
    FAIL() << "rewrote a bundle";
  } catch (const postlink::Error &error) { EXPECT_STREQ(error.what(), "not an object file (file type 8)"); }
}

}  // namespace
