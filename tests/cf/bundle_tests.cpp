// CFBundle on a small test bundle, and on the system's own ApplicationServices framework.
#include "cf_test_support.h"

#include <cstdlib>

namespace {

// Opens bundles by path through CFBundle and looks up code and data in them by name: a small test
// bundle is loaded and called into, paths that are no bundle folder give null, and a system
// framework is reached through its parent folder. The tests release what the Create and Copy calls
// return, since the shared fixture fails a test that leaves an object or an untaken misuse record
// behind.
class BundleTest : public CFTest {};

CFBundleRef MakeBundle(const char *folder) {
  CFStringRef path = MakeString(folder);
  CFURLRef url = CFURLCreateWithFileSystemPath(nullptr, path, kCFURLPOSIXPathStyle, true);
  CFBundleRef bundle = CFBundleCreate(nullptr, url);
  CFRelease(url);
  CFRelease(path);
  return bundle;
}

TEST_F(BundleTest, LoadsTheExecutableAndFindsSymbols) {
  CFBundleRef bundle = MakeBundle(QZX_TEST_BUNDLE_DIR);
  ASSERT_NE(bundle, nullptr);
  EXPECT_FALSE(CFBundleIsExecutableLoaded(bundle));
  ASSERT_TRUE(CFBundleLoadExecutable(bundle));
  EXPECT_TRUE(CFBundleIsExecutableLoaded(bundle));
  auto answer = (int (*)(void))CFBundleGetFunctionPointerForName(bundle, CFSTR("QZXTestBundleAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  int *value = (int *)CFBundleGetDataPointerForName(bundle, CFSTR("QZXTestBundleValue"));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(*value, 7);
  EXPECT_EQ(CFBundleGetFunctionPointerForName(bundle, CFSTR("NoSuchFunction")), nullptr);
  EXPECT_EQ(CFBundleGetFunctionPointerForName(bundle, nullptr), nullptr);
  // The unknown name gives null without a record; the null name is the one misuse. The record has
  // to be taken here, or the fixture's final check would fail.
  EXPECT_EQ(TakeMisuse(), Records{NullGiven("CFBundleGetFunctionPointerForName")});
  CFURLRef exe = CFBundleCopyExecutableURL(bundle);
  EXPECT_EQ(TakeText(CFURLCopyLastPathComponent(exe)), "TestBundle");
  CFRelease(exe);
  CFRelease(bundle);
}

TEST_F(BundleTest, FolderThatIsMissingOrNotAFolderGivesNull) {
  EXPECT_EQ(MakeBundle("/nonexistent/Folder.bundle"), nullptr);
  // This path exists but is the bundle's executable, a plain file, so it is refused although
  // MakeBundle describes it as a directory.
  EXPECT_EQ(MakeBundle(QZX_TEST_BUNDLE_DIR "/TestBundle"), nullptr);
  EXPECT_EQ(CFBundleCreate(nullptr, nullptr), nullptr);
  EXPECT_FALSE(CFBundleLoadExecutable(nullptr));
  EXPECT_EQ(TakeMisuse(), (Records{NullGiven("CFBundleCreate"), NullGiven("CFBundleLoadExecutable")}));
}

TEST_F(BundleTest, FindsTheSystemFrameworkThroughFSFindFolder) {
  FSRef folder;
  ASSERT_EQ(FSFindFolder(kSystemDomain, kFrameworksFolderType, kDontCreateFolder, &folder), noErr);
  CFURLRef frameworks = CFURLCreateFromFSRef(nullptr, &folder);
  CFURLRef url =
      CFURLCreateCopyAppendingPathComponent(nullptr, frameworks, CFSTR("ApplicationServices.framework"), true);
  CFBundleRef bundle = CFBundleCreate(nullptr, url);
  ASSERT_NE(bundle, nullptr);
  // The function is looked up in the already loaded system library itself.
  void *found = CFBundleGetFunctionPointerForName(bundle, CFSTR("CFRetain"));
  EXPECT_EQ(found, (void *)&CFRetain);
  CFRelease(bundle);
  CFRelease(url);
  CFRelease(frameworks);
}

}  // namespace
