// Each release library exports exactly its release's functions: a weak reference to every
// name of the export lists is non-null exactly where the running release has it, and the
// framework bundle finds the same set by name.
#include "sim_fixture.h"

#include <cstdlib>
#include <string>

#include "release_symbols.h"

namespace {

// "" (common) is in every release; releases "10.N" compare by N, so that 10.10 follows 10.9.
bool InRelease(const char *since, const std::string &release) {
  return since[0] == 0 || std::atoi(since + 3) <= std::atoi(release.c_str() + 3);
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
    if (fn && s.address) {
      EXPECT_EQ(s.address, fn) << s.name << ": one library per process";
    }
    CFRelease(name);
  }
  CFRelease(bundle);
}
