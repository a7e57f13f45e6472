// The bundle users get, as the LLVM readers see it: a file Mac OS X 10.4 loads and the host
// accepts as a plug-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "bundle_checks.h"
#include "llvm_reader.h"

namespace {

// Tests the finished bundle executable, whose path the build passes in as a macro, along with the
// plist in its folder. The facts come from the LLVM readers' listings: header, load commands,
// exports, imports and the embedded plist. The import and fixup tests hand the work to
// bundle_checks and compare the joined problem lines with an empty string. The fixup test also
// needs the linker's own output, from which the expected rebases and binds are read.
const std::string kBundle = QZX_BUNDLE_EXECUTABLE;

std::string FileText(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Joined(const std::vector<std::string> &lines) {
  std::string text;
  for (const std::string &line : lines) text += line + "\n";
  return text;
}

TEST(Bundle, IsAnI386TwoLevelBundleFor10_4) {
  llvm_reader::Header header = llvm_reader::ReadHeader(kBundle);
  EXPECT_EQ(header.magic, "MH_MAGIC");
  EXPECT_EQ(header.cpu, "I386");
  EXPECT_EQ(header.filetype, "BUNDLE");
  for (const char *flag : {"NOUNDEFS", "DYLDLINK", "TWOLEVEL"}) EXPECT_TRUE(header.flags.count(flag)) << flag;
  EXPECT_EQ(llvm_reader::MinimumVersion(kBundle), "10.4");
}

// Crash reports and symbol files name the image by its UUID: one, name-based (version 5) in
// RFC 4122's variant, and another than a different image's.
TEST(Bundle, CarriesANameBasedUuid) {
  std::vector<std::string> uuids = llvm_reader::Uuids(kBundle);
  ASSERT_EQ(uuids.size(), 1u);
  static const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-5[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
  EXPECT_TRUE(std::regex_match(uuids[0], form)) << uuids[0];
  EXPECT_NE(llvm_reader::Uuids(std::string(QZX_FIXTURES) + "/imports.bundle"), uuids);
}

TEST(Bundle, ExportsOnlyREALPluginMain) {
  EXPECT_EQ(llvm_reader::Exports(kBundle), std::set<std::string>{"_REALPluginMain"});
}

// The 10.4 loader refuses a command with LC_REQ_DYLD that it does not know; of those it knows
// only LC_LOAD_WEAK_DYLIB. The compressed form's commands are gone altogether.
TEST(Bundle, LoadCommandsAreOnesThe10_4LoaderKnows) {
  static const std::set<std::string> known = {
      "LC_SEGMENT",         "LC_SYMTAB",      "LC_DYSYMTAB",           "LC_LOAD_DYLIB",
      "LC_LOAD_WEAK_DYLIB", "LC_UUID",        "LC_VERSION_MIN_MACOSX", "LC_SOURCE_VERSION",
      "LC_FUNCTION_STARTS", "LC_DATA_IN_CODE"};
  std::vector<std::string> commands = llvm_reader::LoadCommands(kBundle);
  ASSERT_FALSE(commands.empty());
  for (const std::string &command : commands) EXPECT_TRUE(known.count(command)) << command;
}

// Every release has the frameworks: each library is a required one, so one that cannot be
// loaded fails the load with dyld's message instead of leaving all its functions null.
TEST(Bundle, LoadsEveryLibraryAsARequiredOne) {
  std::vector<std::string> commands = llvm_reader::LoadCommands(kBundle);
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "LC_LOAD_WEAK_DYLIB"), 0);
  size_t required = size_t(std::count(commands.begin(), commands.end(), "LC_LOAD_DYLIB"));
  EXPECT_EQ(required, llvm_reader::LibrariesUsed(kBundle).size());
  EXPECT_GT(required, 0u);
}

TEST(Bundle, EveryImportIsInItsLibraryAndWeakOrThereOn10_4) {
  EXPECT_EQ(Joined(bundle_checks::ImportProblems(kBundle, QZX_STUBS_NEWEST, QZX_STUBS_OLDEST)), "");
}

TEST(Bundle, ImportsNothingOfTheCxxRuntime) {
  static const std::regex runtime(R"(^(__Znw|__Zna|__Zdl|__Zda|___cxa_|___gxx_personality).*)");
  for (const llvm_reader::Import &import : llvm_reader::Imports(kBundle))
    EXPECT_FALSE(std::regex_match(import.name, runtime)) << import.name;
}

TEST(Bundle, CarriesTheInfoPlistInItsSectionAndFolder) {
  std::string source = FileText(QZX_INFO_PLIST_SOURCE);
  ASSERT_FALSE(source.empty());
  EXPECT_EQ(llvm_reader::InfoPlist(kBundle), source);
  std::string folderPlist = FileText(std::string(QZX_BUNDLE_DIR) + "/Contents/Info.plist");
  EXPECT_EQ(folderPlist, source);
  std::smatch match;
  ASSERT_TRUE(
      std::regex_search(folderPlist, match, std::regex(R"(<key>CFBundleExecutable</key>\s*<string>([^<]+)</string>)")));
  EXPECT_EQ(std::string(QZX_BUNDLE_DIR) + "/Contents/MacOS/" + match[1].str(), kBundle);
  EXPECT_TRUE(std::ifstream(kBundle).good());
  EXPECT_NE(folderPlist.find("<key>CFBundlePackageType</key>\n\t<string>BNDL</string>"), std::string::npos);
}

TEST(Bundle, ClassicFormHoldsEveryRebaseAndBindOfTheLinkerOnce) {
  EXPECT_EQ(Joined(bundle_checks::ClassicFormProblems(QZX_BUNDLE_LINKED, kBundle)), "");
  EXPECT_EQ(Joined(bundle_checks::LazyPointerProblems(kBundle)), "");
  EXPECT_EQ(Joined(bundle_checks::LocalPointerProblems(kBundle)), "");
  std::vector<std::string> commands = llvm_reader::LoadCommands(kBundle);
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "LC_DYLD_INFO_ONLY"), 0);
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "LC_DYLD_INFO"), 0);
}

}  // namespace
