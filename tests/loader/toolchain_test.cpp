// The loader on bundles that clang's Darwin target and the Mach-O linker make (the compressed
// form with lazy pointers, an export trie and an initialiser), as they make the plug-in.
#include <CoreGraphics/CoreGraphics.h>
#include <host.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "loader_fixture.h"
#include "macho.h"
#include "release.h"

namespace loadertest {
namespace {

std::string Fixture(const char *name) { return std::string(QZX_LOADER_FIXTURES) + "/" + name; }

template <typename T>
T Export(const qzx_loader::Image *image, const char *symbol) {
  return reinterpret_cast<T>(qzx_loader::FindExport(image, symbol));
}

// What every build of toolchain_bundle.c does once loaded.
void ExpectToolchainBundle(const qzx_loader::Image *image) {
  qzx_loader::Range range = qzx_loader::MappedRange(image);
  auto inImage = [&](const void *p) {
    auto at = reinterpret_cast<uintptr_t>(p);
    return at >= range.start && at < range.start + range.size;
  };
  const char *const *text = Export<const char *const *>(image, "_fixture_text");
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(inImage(*text)) << "a slid pointer into __TEXT";
  EXPECT_STREQ(*text, "toolchain");
  int *counter = Export<int *>(image, "_fixture_counter");
  int *const *counterPointer = Export<int *const *>(image, "_fixture_counter_pointer");
  ASSERT_NE(counterPointer, nullptr);
  EXPECT_EQ(*counterPointer, counter) << "a slid pointer into __DATA";
  EXPECT_EQ(*counter, 1) << "the initialiser ran once";
  const unsigned *mainDisplay = Export<const unsigned *>(image, "_fixture_main_display");
  ASSERT_NE(mainDisplay, nullptr);
  EXPECT_EQ(*mainDisplay, CGMainDisplayID()) << "its imports are bound before it runs";

  auto copyLength = Export<unsigned long (*)(const char *)>(image, "_fixture_copy_length");
  ASSERT_NE(copyLength, nullptr);
  EXPECT_EQ(copyLength("through the C library"), 21u);

  ASSERT_EQ(SimLoadDefaultLayout(), 0);
  auto width = Export<float (*)(unsigned)>(image, "_fixture_screen_width");
  auto height = Export<float (*)(unsigned)>(image, "_fixture_screen_height");
  ASSERT_TRUE(width && height);
  uint32_t count = 0, displays[8];
  ASSERT_EQ(CGGetOnlineDisplayList(8, displays, &count), kCGErrorSuccess);
  for (uint32_t i = 0; i < count; ++i) {
    CGSize direct = CGDisplayScreenSize(displays[i]);
    EXPECT_EQ(width(displays[i]), direct.width) << displays[i];
    EXPECT_EQ(height(displays[i]), direct.height) << displays[i];
  }
}

TEST(Toolchain, TheLinkersBundleRunsFromTheReleaseThatReadsItsForm) {
  std::string error;
  qzx_loader::Image *image = qzx_loader::Load(Fixture("toolchain.bundle"), &error);
  if (!qzxtest::ReleaseAtLeast("10.6")) {
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(error, "unknown required load command 0x80000022");
    return;
  }
  ASSERT_NE(image, nullptr) << error;
  ExpectToolchainBundle(image);
}

// strnlen arrives in the C library with 10.7.
TEST(Toolchain, AnImportTheCLibraryLacksFailsTheLoad) {
  std::string path = Fixture("toolchain_missing.bundle"), error;
  qzx_loader::Image *image = qzx_loader::Load(path, &error);
  if (qzxtest::ReleaseAtLeast("10.7")) {
    ASSERT_NE(image, nullptr) << error;
    auto length = Export<unsigned long (*)(const char *)>(image, "_fixture_length");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("seven!!"), 7u);
    return;
  }
  EXPECT_EQ(image, nullptr);
  EXPECT_EQ(error, qzxtest::ReleaseAtLeast("10.6") ? "Symbol not found: _strnlen\n  Referenced from: " + path +
                                                         "\n  Expected in: /usr/lib/libSystem.B.dylib"
                                                   : "unknown required load command 0x80000022");
}

// A framework that cannot be loaded fails the load with dyld's message on every release that
// reads the form, the post-link step's classic form included.
TEST(Toolchain, AFrameworkTheSystemLacksFailsTheLoad) {
  std::vector<std::string> names = {"toolchain_absent.bundle"};
#if defined(QZX_LOADER_CLASSIC_FIXTURES)
  names.push_back("toolchain_absent.classic.bundle");
#endif
  for (const std::string &name : names) {
    SCOPED_TRACE(name);
    std::string path = Fixture(name.c_str()), error;
    EXPECT_EQ(qzx_loader::Load(path, &error), nullptr);
    bool compressed = name == "toolchain_absent.bundle";
    EXPECT_EQ(error, compressed && !qzxtest::ReleaseAtLeast("10.6")
                         ? "unknown required load command 0x80000022"
                         : "Library not loaded: /System/Library/Frameworks/Absent.framework/Versions/A/Absent\n"
                           "  Referenced from: " +
                               path + "\n  Reason: image not found");
  }
}

#if defined(QZX_LOADER_CLASSIC_FIXTURES)
TEST(Toolchain, ThePostLinkedBundleRunsOnEveryRelease) {
  std::string error;
  qzx_loader::Image *image = qzx_loader::Load(Fixture("toolchain.classic.bundle"), &error);
  ASSERT_NE(image, nullptr) << error;
  ExpectToolchainBundle(image);
}

// The C library of 10.4 to 10.6 lacks strnlen, and the post-link step leaves the C library's
// imports non-weak: the load fails there with dyld's message.
TEST(Toolchain, ANonWeakImportTheReleaseLacksFailsTheLoadThere) {
  std::string path = Fixture("toolchain_missing.classic.bundle"), error;
  qzx_loader::Image *image = qzx_loader::Load(path, &error);
  if (qzxtest::ReleaseAtLeast("10.7")) {
    EXPECT_NE(image, nullptr) << error;
    return;
  }
  EXPECT_EQ(image, nullptr);
  EXPECT_EQ(error,
            "Symbol not found: _strnlen\n  Referenced from: " + path + "\n  Expected in: /usr/lib/libSystem.B.dylib");
}
#endif

#if defined(QZX_LOADER_CLASSIC_FIXTURES)
// The host loads a bundle folder once per process, and a fresh copy of it as often as asked
// (each copy its own image with its own data), as the suites load the plug-in.
TEST(Toolchain, TheHostLoadsABundleFolderAndFreshCopiesOfIt) {
  std::string folder = Fixture("LoaderFixture.bundle"), error;
  for (int round = 0; round < 2; ++round) {
    qzx_host::Host host;
    ASSERT_TRUE(host.LoadPlugin(folder, &error, /*freshCopy*/ true)) << error;
    qzx_host::Value x = qzx_host::Value::Int32(21), out;
    std::vector<qzx_host::Value *> args = {&x};
    ASSERT_TRUE(host.CallShared("LoaderFixtureQZX", "Twice", args, &out, &error)) << error;
    EXPECT_EQ(out.AsInt32(), 42);
  }
  qzx_host::Host host;
  ASSERT_TRUE(host.LoadPlugin(folder, &error)) << error;
  EXPECT_FALSE(host.LoadPlugin(folder, &error));
  EXPECT_EQ(error, folder + " is already loaded in this process (load a fresh copy)");
  std::string empty = ScratchDir() + "/Empty.bundle";
  mkdir(empty.c_str(), 0755);
  EXPECT_FALSE(host.LoadPlugin(empty, &error));
  EXPECT_EQ(error, "the bundle " + empty + " has no executable");
}
#endif

#if defined(QZX_PRODUCT_BUNDLE)
// The bundle users get maps, slides and binds on every release and gives its entry point.
TEST(Toolchain, ThePluginsBundleLoadsOnEveryRelease) {
  std::string error;
  qzx_loader::Image *image = qzx_loader::Load(QZX_PRODUCT_BUNDLE, &error);
  ASSERT_NE(image, nullptr) << error;
  EXPECT_NE(qzx_loader::FindExport(image, "_REALPluginMain"), nullptr);
  EXPECT_EQ(qzx_loader::FindExport(image, "_CGDisplayClass"), nullptr) << "exports only its entry";
}

// Each word of the bundle's symbol pointer sections names the import bound there, in the image
// that holds it: null exactly where the running release lacks the function. No other address
// names an import.
TEST(Toolchain, ThePluginsImportSlotsNameTheirImports) {
  std::string error;
  qzx_loader::Image *image = qzx_loader::Load(QZX_PRODUCT_BUNDLE, &error);
  ASSERT_NE(image, nullptr) << error;
  std::ifstream in(QZX_PRODUCT_BUNDLE, std::ios::binary);
  std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  macho::Header header;
  ASSERT_GE(file.size(), sizeof header);
  std::memcpy(&header, file.data(), sizeof header);
  std::vector<macho::Section> pointerSections;
  uint32_t lowest = UINT32_MAX, text = 0;
  for (size_t offset = sizeof header, i = 0; i < header.ncmds; ++i) {
    macho::LoadCommand command;
    std::memcpy(&command, file.data() + offset, sizeof command);
    if (command.cmd == macho::LC_SEGMENT) {
      macho::SegmentCommand segment;
      std::memcpy(&segment, file.data() + offset, sizeof segment);
      if (segment.vmsize) lowest = std::min(lowest, segment.vmaddr);
      for (uint32_t k = 0; k < segment.nsects; ++k) {
        macho::Section section;
        std::memcpy(&section, file.data() + offset + sizeof segment + k * sizeof section, sizeof section);
        uint32_t type = section.flags & macho::SECTION_TYPE;
        if (type == macho::S_NON_LAZY_SYMBOL_POINTERS || type == macho::S_LAZY_SYMBOL_POINTERS)
          pointerSections.push_back(section);
        if (std::strncmp(section.sectname, "__text", 16) == 0) text = section.addr;
      }
    }
    offset += command.cmdsize;
  }
  uintptr_t start = qzx_loader::MappedRange(image).start;
  auto at = [&](uint32_t vmaddr) { return start + (vmaddr - lowest); };
  int named = 0, null = 0;
  for (const macho::Section &section : pointerSections)
    for (uint32_t word = 0; word < section.size / 4; ++word) {
      uintptr_t slot = at(section.addr + word * 4);
      std::string symbol, holder;
      if (!qzx_loader::ImportAt(slot, &symbol, &holder)) continue;  // a local or absolute slot
      ++named;
      EXPECT_EQ(holder, QZX_PRODUCT_BUNDLE);
      ASSERT_GT(symbol.size(), 1u);
      EXPECT_EQ(symbol[0], '_') << symbol;
      uint32_t value;
      std::memcpy(&value, reinterpret_cast<const void *>(slot), 4);
      bool present = dlsym(RTLD_DEFAULT, symbol.c_str() + 1) != nullptr;
      EXPECT_EQ(value != 0, present) << symbol << " on " << qzx_loader::RunningRelease();
      null += value == 0;
    }
  EXPECT_GT(named, 50);
  // The screen image and mode object functions arrive with 10.6; the pixel sizes of 10.8 are
  // looked up by name, not imported.
  qzx_loader::Release release;
  ASSERT_TRUE(qzx_loader::Release::Parse(qzx_loader::RunningRelease(), &release));
  EXPECT_EQ(null > 0, release.minor < 6) << "imports the release lacks";
  std::string symbol, holder;
  EXPECT_FALSE(qzx_loader::ImportAt(at(text), &symbol, &holder)) << "code is no import slot";
  EXPECT_FALSE(qzx_loader::ImportAt(0, &symbol, &holder));
}
#endif

}  // namespace
}  // namespace loadertest
