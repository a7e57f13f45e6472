// The checks against small fixture bundles: they pass a good one and catch a bad one.
#include <gtest/gtest.h>

#include "bundle_checks.h"
#include "image.h"
#include "llvm_reader.h"

namespace {

std::string Fixture(const std::string &name)
{
    return std::string(QZX_FIXTURES) + "/" + name;
}

TEST(FixtureChecks, AnImportOfA10_7CFunctionFailsTheImportCheck)
{
    std::vector<std::string> problems = bundle_checks::ImportProblems(
        Fixture("strnlen.bundle"), QZX_STUBS_NEWEST, QZX_STUBS_OLDEST);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "_strnlen is not weak and /usr/lib/libSystem.B.dylib lacks it on 10.4");
}

TEST(FixtureChecks, EveryKindOfPointerPassesTheChecks)
{
    const std::string bundle = Fixture("imports.bundle");
    EXPECT_TRUE(bundle_checks::ImportProblems(bundle, QZX_STUBS_NEWEST, QZX_STUBS_OLDEST).empty());
    EXPECT_TRUE(bundle_checks::ClassicFormProblems(Fixture("imports.linked"), bundle).empty());
    EXPECT_TRUE(bundle_checks::LazyPointerProblems(bundle).empty());
}

// The linker's own output still calls through lazy pointers.
TEST(FixtureChecks, ALazyPointerSectionFailsTheCheck)
{
    std::vector<std::string> problems = bundle_checks::LazyPointerProblems(Fixture("imports.linked"));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "__DATA,__la_symbol_ptr is a lazy pointer section, bound only through a "
                           "binding helper that is never relocated");
}

// A classic form that lost one local relocation fails the comparison, naming that rebase.
TEST(FixtureChecks, ALostRebaseFailsTheClassicFormCheck)
{
    postlink::Image image = postlink::ParseImage(postlink::ReadFile(Fixture("imports.bundle")));
    const postlink::CommandRef *command = image.FindCommand(macho::LC_DYSYMTAB);
    ASSERT_NE(command, nullptr);
    auto dysymtab = image.Read<macho::DysymtabCommand>(command->offset);
    ASSERT_GT(dysymtab.nlocrel, 0u);
    auto lost = image.Read<macho::Relocation>(dysymtab.locreloff);
    dysymtab.locreloff += sizeof(macho::Relocation);
    --dysymtab.nlocrel;
    image.Write(command->offset, dysymtab);
    const std::string broken = testing::TempDir() + "lost-rebase.bundle";
    postlink::WriteFile(broken, image.bytes);

    std::vector<std::string> problems =
        bundle_checks::ClassicFormProblems(Fixture("imports.linked"), broken);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rfind("rebase at " + std::to_string(lost.r_address) + " ", 0), 0u)
        << problems[0];
}

}  // namespace
