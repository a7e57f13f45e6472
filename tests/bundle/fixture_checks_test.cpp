// The checks against small fixture bundles: they pass a good one and catch a bad one.
#include <gtest/gtest.h>

#include "bundle_checks.h"
#include "image.h"
#include "llvm_reader.h"

namespace {

// Runs the bundle checks on prepared fixtures and on copies damaged in one place. Each failing
// case expects exactly one problem, so a check that reports too much fails just as one that stays
// silent does. A damaged copy is made by parsing the good bundle, rewriting a few records in the
// image's bytes and saving them to the temporary directory, which leaves the fixture itself
// unchanged for the other tests.
std::string Fixture(const std::string &name) { return std::string(QZX_FIXTURES) + "/" + name; }

TEST(FixtureChecks, AnImportOfA10_7CFunctionFailsTheImportCheck) {
  std::vector<std::string> problems =
      bundle_checks::ImportProblems(Fixture("strnlen.bundle"), QZX_STUBS_NEWEST, QZX_STUBS_OLDEST);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], "_strnlen is not weak and /usr/lib/libSystem.B.dylib lacks it on 10.4");
}

TEST(FixtureChecks, EveryKindOfPointerPassesTheChecks) {
  const std::string bundle = Fixture("imports.bundle");
  EXPECT_TRUE(bundle_checks::ImportProblems(bundle, QZX_STUBS_NEWEST, QZX_STUBS_OLDEST).empty());
  EXPECT_TRUE(bundle_checks::ClassicFormProblems(Fixture("imports.linked"), bundle).empty());
  EXPECT_TRUE(bundle_checks::LazyPointerProblems(bundle).empty());
  EXPECT_TRUE(bundle_checks::LocalPointerProblems(bundle).empty());
}

// The linker's own output still calls through lazy pointers.
TEST(FixtureChecks, ALazyPointerSectionFailsTheCheck) {
  std::vector<std::string> problems = bundle_checks::LazyPointerProblems(Fixture("imports.linked"));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0],
            "__DATA,__la_symbol_ptr is a lazy pointer section, bound only through a "
            "binding helper that is never relocated");
}

// A classic form that lost one local relocation fails the comparison, naming that rebase.
TEST(FixtureChecks, ALostRebaseFailsTheClassicFormCheck) {
  postlink::Image image = postlink::ParseImage(postlink::ReadFile(Fixture("imports.bundle")));
  const postlink::CommandRef *command = image.FindCommand(macho::LC_DYSYMTAB);
  ASSERT_NE(command, nullptr);
  auto dysymtab = image.Read<macho::DysymtabCommand>(command->offset);
  ASSERT_GT(dysymtab.nlocrel, 0u);
  auto lost = image.Read<macho::Relocation>(dysymtab.locreloff);
  // Advancing the table's start by one record drops the first relocation without moving any bytes.
  // The count must fall with it, or the table would be read one record past its end.
  dysymtab.locreloff += sizeof(macho::Relocation);
  --dysymtab.nlocrel;
  image.Write(command->offset, dysymtab);
  const std::string broken = testing::TempDir() + "lost-rebase.bundle";
  postlink::WriteFile(broken, image.bytes);

  std::vector<std::string> problems = bundle_checks::ClassicFormProblems(Fixture("imports.linked"), broken);
  ASSERT_EQ(problems.size(), 1u);
  // Matches a prefix, as the rest of the line is not at issue here. The trailing space stops
  // address 409 from matching a report about 4096.
  EXPECT_EQ(problems[0].rfind("rebase at " + std::to_string(lost.r_address) + " ", 0), 0u) << problems[0];
}

// The second non-lazy pointer (INDIRECT_SYMBOL_ABS) made a local one, and the first local
// relocation moved onto it: the loader would slide that slot twice.
TEST(FixtureChecks, ARelocatedLocalPointerFailsTheCheck) {
  postlink::Image image = postlink::ParseImage(postlink::ReadFile(Fixture("imports.bundle")));
  auto dysymtab = image.Read<macho::DysymtabCommand>(image.FindCommand(macho::LC_DYSYMTAB)->offset);
  const postlink::SectionRef *pointers = nullptr;
  for (const postlink::SectionRef &section : image.sections) {
    if (section.name == "__nl_symbol_ptr") pointers = &section;
  }
  ASSERT_NE(pointers, nullptr);
  ASSERT_GE(pointers->record.size, 8u);
  ASSERT_GT(dysymtab.nlocrel, 0u);
  uint32_t slot = pointers->record.addr + 4;
  // The section's reserved1 is the index of its first entry in the indirect symbol table, whose
  // entries take 4 bytes. If it is 5, the second pointer's entry is number 6, at byte 24 of the
  // table.
  image.Write<uint32_t>(dysymtab.indirectsymoff + (pointers->record.reserved1 + 1) * 4, macho::INDIRECT_SYMBOL_LOCAL);
  auto moved = image.Read<macho::Relocation>(dysymtab.locreloff);
  // A relocation's address counts from the first segment's start, so the slot's absolute address
  // is converted. Reusing an existing record keeps the table's size and count as they were.
  moved.r_address = int32_t(slot - image.segments.front().record.vmaddr);
  image.Write(dysymtab.locreloff, moved);
  const std::string broken = testing::TempDir() + "relocated-local-pointer.bundle";
  postlink::WriteFile(broken, image.bytes);

  std::vector<std::string> problems = bundle_checks::LocalPointerProblems(broken);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], "the local pointer at " + std::to_string(slot) +
                             " is also rebased by a local relocation: it would be slid twice");
}

}  // namespace
