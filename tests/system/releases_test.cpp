// Each release library exports exactly its release's functions: a weak reference to every
// name of the export lists is non-null exactly where the running release has it, and the
// framework bundle finds the same set by name.
#include "sim_fixture.h"

#include <cstdlib>
#include <string>

#include "release_symbols.h"

namespace {

// "" (common) is in every release.
bool InRelease(const char *since, const std::string &release) {
  return since[0] == 0 || qzxtest::ReleaseMinor(since) <= qzxtest::ReleaseMinor(release);
}

std::string Running() {
  const char *r = getenv("QZX_SYSTEM_RELEASE");
  return r ? r : SimSystemVersion();
}

}  // namespace

TEST(Releases, WeakReferencesSeeExactlyTheReleaseSet) {
  const std::string release = Running();
  EXPECT_EQ(release, SimSystemVersion());
  int present = 0;
  for (size_t i = 0; i < kReleaseSymbolCount; ++i) {
    const ReleaseSymbol &s = kReleaseSymbols[i];
    EXPECT_EQ(InRelease(s.since, release), s.address != nullptr) << s.name << " since " << s.since << " in " << release;
    present += s.address != nullptr;
  }
  EXPECT_GT(present, 100);
}

TEST(Releases, FrameworkBundleFindsTheReleaseFunctionsByName) {
  const char *root = getenv("QZX_SYSTEMS_DIR");
  if (!root) GTEST_SKIP() << "QZX_SYSTEMS_DIR not set";
  const std::string release = Running();
  std::string path = std::string(root) + "/" + release + "/System/Library/Frameworks/ApplicationServices.framework";
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8 *>(path.c_str()),
                                                         static_cast<CFIndex>(path.size()), true);
  CFBundleRef bundle = CFBundleCreate(nullptr, url);
  CFRelease(url);
  ASSERT_NE(nullptr, bundle) << path;
  ASSERT_TRUE(CFBundleLoadExecutable(bundle));
  for (size_t i = 0; i < kReleaseSymbolCount; ++i) {
    const ReleaseSymbol &s = kReleaseSymbols[i];
    CFStringRef name = CFStringCreateWithCString(nullptr, s.name, kCFStringEncodingUTF8);
    void *fn = CFBundleGetFunctionPointerForName(bundle, name);
    EXPECT_EQ(InRelease(s.since, release), fn != nullptr) << s.name;
    if (fn && s.address) { EXPECT_EQ(s.address, fn) << s.name << ": one library per process"; }
    CFRelease(name);
  }
  CFRelease(bundle);
}

// The export lists follow the first releases that Apple's documentation gives: a name with a
// row here arrives with that release (a prefix row stands for its family), every other name is
// there from 10.4. A name listed under a later release than documented would let a suite pass
// where the real 10.4 has no such function.
TEST(Releases, ExportListsFollowTheDocumentedReleases) {
  const struct {
    const char *name;  // a name, or a family's prefix ending in '*'
    const char *since;
  } kDocumented[] = {
      {"CGDisplayModelNumber", "10.4"},  // not of the CGDisplayMode family
      {"CGDisplayModeGetPixelWidth", "10.8"},
      {"CGDisplayModeGetPixelHeight", "10.8"},
      {"CGDisplayMode*", "10.6"},
      {"CGDisplayCreateImage", "10.6"},
      {"CGDisplayCreateImageForRect", "10.6"},
      {"CGDisplayCopyAllDisplayModes", "10.6"},
      {"CGDisplayCopyDisplayMode", "10.6"},
      {"CGDisplaySetDisplayMode", "10.6"},
      {"CGConfigureDisplayWithDisplayMode", "10.6"},
      {"CGColorSpaceCopyName", "10.6"},
      {"CGDisplayRotation", "10.5"},
      {"CGDisplayCopyColorSpace", "10.5"},
      {"CGColorCreateGeneric*", "10.5"},
      {"CFError*", "10.5"},
      {"kCFError*", "10.5"},
  };
  auto documented = [&](const std::string &name) -> std::string {
    for (const auto &row : kDocumented) {
      std::string key = row.name;
      bool family = key.back() == '*';
      if (family ? name.compare(0, key.size() - 1, key, 0, key.size() - 1) == 0 : name == key) return row.since;
    }
    return "10.4";
  };
  for (size_t i = 0; i < kReleaseSymbolCount; ++i) {
    const ReleaseSymbol &s = kReleaseSymbols[i];
    std::string listed = s.since[0] ? s.since : "10.4";
    EXPECT_EQ(documented(s.name), listed) << s.name;
  }
}
