// SimFailNext on CoreFoundation and the File Manager: the next call from outside the system
// gives null, false or the armed code once; the system's calls to itself never take the
// fault, nor do calls between SimBeginPlatformCalls and SimEndPlatformCalls. The same calls
// are counted.
#include "cf_test_support.h"
#include "simulator.h"

#include <functional>

namespace {

class FaultTest : public CFTest {
 protected:
  // Faults are cleared before the URLs are made, so one still armed from an earlier test can't hit
  // this setup.
  void SetUp() override {
    CFTest::SetUp();
    SimClearFaults();
    folder_ = CFURLCreateWithFileSystemPath(nullptr, CFSTR("/tmp"), kCFURLPOSIXPathStyle, true);
    // Nothing needs to exist at this path: the cases that use it only take the URL's text apart.
    file_ = CFURLCreateWithFileSystemPath(nullptr, CFSTR("/tmp/qzx-missing"), kCFURLPOSIXPathStyle, false);
    // Some cases need an FSRef to an item that exists, so the test stops here if the folder gives
    // none.
    ASSERT_TRUE(CFURLGetFSRef(folder_, &ref_));
  }
  // Faults are cleared first, so a test that ended early leaves none armed for the next one.
  void TearDown() override {
    SimClearFaults();
    CFRelease(folder_);
    CFRelease(file_);
    CFTest::TearDown();
  }
  CFURLRef folder_ = nullptr, file_ = nullptr;
  FSRef ref_;
};

// The caller owns the bundle and must release it. The result is null when a CFBundleCreate fault
// is armed; the URL is still made then, because a fault belongs to one function name, and it is
// released either way.
CFBundleRef TestBundle() {
  CFURLRef url = CFURLCreateWithFileSystemPath(nullptr, CFSTR(QZX_TEST_BUNDLE_DIR), kCFURLPOSIXPathStyle, true);
  CFBundleRef bundle = CFBundleCreate(nullptr, url);
  CFRelease(url);
  return bundle;
}

TEST_F(FaultTest, CreateAndCopyGiveNullOnce) {
  const UniChar units[] = {'a', 'b'};
  const UInt8 bytes[] = {1, 2, 3};
  const void *values[] = {kCFBooleanTrue};
  int32_t five = 5;
  // Pairs the name to arm with a call that reaches that function from outside the system. Each
  // result is cast to CFTypeRef so that one std::function type fits all rows. The lambdas that
  // capture do so by reference, so the arrays and numbers above must stay in scope while the loop
  // runs.
  const struct {
    const char *function;
    std::function<CFTypeRef()> call;
  } cases[] = {
      {"CFArrayCreate", [&] { return (CFTypeRef)CFArrayCreate(nullptr, values, 1, &kCFTypeArrayCallBacks); }},
      {"CFArrayCreateMutable", [] { return (CFTypeRef)CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks); }},
      {"CFDictionaryCreate",
       [&] {
         // The one-element array serves as both keys and values.
         return (CFTypeRef)CFDictionaryCreate(nullptr, values, values, 1, &kCFTypeDictionaryKeyCallBacks,
                                              &kCFTypeDictionaryValueCallBacks);
       }},
      {"CFDictionaryCreateMutable",
       [] {
         return (CFTypeRef)CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                     &kCFTypeDictionaryValueCallBacks);
       }},
      {"CFStringCreateWithCString", [] { return (CFTypeRef)MakeString("x"); }},
      {"CFStringCreateWithBytes",
       [&] { return (CFTypeRef)CFStringCreateWithBytes(nullptr, bytes, 3, kCFStringEncodingMacRoman, false); }},
      {"CFStringCreateWithCharacters", [&] { return (CFTypeRef)CFStringCreateWithCharacters(nullptr, units, 2); }},
      {"CFStringCreateMutableCopy", [] { return (CFTypeRef)CFStringCreateMutableCopy(nullptr, 0, CFSTR("x")); }},
      {"CFDataCreate", [&] { return (CFTypeRef)CFDataCreate(nullptr, bytes, 3); }},
      {"CFNumberCreate", [&] { return (CFTypeRef)CFNumberCreate(nullptr, kCFNumberSInt32Type, &five); }},
      {"CFDateCreate", [] { return (CFTypeRef)CFDateCreate(nullptr, 30.0); }},
      {"CFURLCopyAbsoluteURL", [&] { return (CFTypeRef)CFURLCopyAbsoluteURL(file_); }},
      {"CFURLCopyLastPathComponent", [&] { return (CFTypeRef)CFURLCopyLastPathComponent(file_); }},
      {"CFURLCreateCopyDeletingLastPathComponent",
       [&] { return (CFTypeRef)CFURLCreateCopyDeletingLastPathComponent(nullptr, file_); }},
      {"CFURLCreateCopyAppendingPathComponent",
       [&] { return (CFTypeRef)CFURLCreateCopyAppendingPathComponent(nullptr, folder_, CFSTR("x"), false); }},
      {"CFURLCreateFromFSRef", [&] { return (CFTypeRef)CFURLCreateFromFSRef(nullptr, &ref_); }},
      {"CFBundleCreate", [] { return (CFTypeRef)TestBundle(); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.function);
    // Arms the fault for this name only. The first call must use it up and the second must give a
    // real object, so no row leaves a fault behind for the next.
    SimFailNext(c.function, 1);
    EXPECT_EQ(nullptr, c.call());
    CFTypeRef made = c.call();
    EXPECT_NE(nullptr, made) << "only the next call fails";
    if (made) CFRelease(made);
  }
}

TEST_F(FaultTest, ReportingFunctionsFailOnceAndLeaveTheirOutputs) {
  CFBundleRef bundle = TestBundle();
  ASSERT_NE(nullptr, bundle);
  SimFailNext("CFBundleLoadExecutable", 1);
  EXPECT_FALSE(CFBundleLoadExecutable(bundle));
  // The refused load must not mark the bundle as loaded.
  EXPECT_FALSE(CFBundleIsExecutableLoaded(bundle));
  SimFailNext("CFBundleGetFunctionPointerForName", 1);
  EXPECT_EQ(nullptr, CFBundleGetFunctionPointerForName(bundle, CFSTR("QZXTestBundleAnswer")));
  // No load call has succeeded by this point, so the lookup has to work without one. The load that
  // follows must still report success.
  EXPECT_NE(nullptr, CFBundleGetFunctionPointerForName(bundle, CFSTR("QZXTestBundleAnswer")));
  EXPECT_TRUE(CFBundleLoadExecutable(bundle));
  CFRelease(bundle);

  // The old text shows whether a failed call touches the buffer: it must still read "keep" after
  // the refusal, and only the second call may replace it.
  char text[8] = "keep";
  SimFailNext("CFStringGetCString", 1);
  EXPECT_FALSE(CFStringGetCString(CFSTR("abc"), text, sizeof text, kCFStringEncodingUTF8));
  EXPECT_STREQ("keep", text);
  EXPECT_TRUE(CFStringGetCString(CFSTR("abc"), text, sizeof text, kCFStringEncodingUTF8));

  // The -1 is a marker that differs from the stored 5, so a failed read that wrote to the output
  // would show.
  int32_t five = 5, out = -1;
  CFNumberRef n = CFNumberCreate(nullptr, kCFNumberSInt32Type, &five);
  SimFailNext("CFNumberGetValue", 1);
  EXPECT_FALSE(CFNumberGetValue(n, kCFNumberSInt32Type, &out));
  EXPECT_EQ(-1, out);
  EXPECT_TRUE(CFNumberGetValue(n, kCFNumberSInt32Type, &out));
  EXPECT_EQ(5, out);
  CFRelease(n);

  FSRef ref;
  SimFailNext("CFURLGetFSRef", 1);
  EXPECT_FALSE(CFURLGetFSRef(folder_, &ref));
  EXPECT_TRUE(CFURLGetFSRef(folder_, &ref));

  // These functions report an OSErr, so the armed number itself comes back instead of null or
  // false. Each call must give noErr when no fault is armed, or the second check in the loop
  // fails.
  const struct {
    const char *function;
    std::function<OSErr()> call;
  } codes[] = {
      {"FSGetCatalogInfo",
       [&] {
         FSCatalogInfo info;
         return FSGetCatalogInfo(&ref_, kFSCatInfoNodeID, &info, nullptr, nullptr, nullptr);
       }},
      {"FSpMakeFSRef",
       [&] {
         FSSpec spec;
         FSRef made;
         // This call only prepares the FSSpec. It doesn't use up the fault, which is armed for
         // FSpMakeFSRef alone, and its own error is passed on so that a failed setup can't look
         // like success.
         OSErr err = FSGetCatalogInfo(&ref_, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr);
         return err ? err : FSpMakeFSRef(&spec, &made);
       }},
      {"FSFindFolder",
       [] {
         FSRef found;
         return FSFindFolder(kSystemDomain, kFrameworksFolderType, kDontCreateFolder, &found);
       }},
  };
  for (const auto &c : codes) {
    SimFailNext(c.function, -43);
    // The code must come through unchanged, once; the same call then succeeds.
    EXPECT_EQ(-43, c.call()) << c.function;
    EXPECT_EQ(noErr, c.call()) << c.function;
  }
}

// A URL call that makes strings and URLs inside, or a constant string made on first use,
// leaves the fault for the caller's own next call.
TEST_F(FaultTest, TheSystemsOwnCallsLeaveTheFault) {
  // The fault stays armed through the next two creations, though both go through this function
  // inside the system. The direct call below is the first from outside and takes it.
  SimFailNext("CFStringCreateWithBytes", 1);
  CFStringRef viaCString = MakeString("made through CreateWithBytes inside");
  EXPECT_NE(nullptr, viaCString);
  CFURLRef url = CFURLCreateWithBytes(nullptr, (const UInt8 *)"file:///tmp/", 12, kCFStringEncodingUTF8, nullptr);
  EXPECT_NE(nullptr, url) << "its inner string is the system's";
  EXPECT_EQ(nullptr, CFStringCreateWithBytes(nullptr, (const UInt8 *)"x", 1, kCFStringEncodingUTF8, false));
  CFRelease(viaCString);
  if (url) CFRelease(url);

  SimFailNext("CFStringCreateWithCString", 1);
  // The byte above 0x7F makes this a constant built at run time. The text should stay unique to
  // this line, since a constant made earlier would not be created here and the check would show
  // nothing.
  EXPECT_NE(nullptr, CFSTR("caf\xE9, a Mac OS Roman constant made on first use"));
  EXPECT_EQ(nullptr, MakeString("y"));

  // Two faults for different functions can wait side by side, and each is taken by its own
  // function.
  SimFailNext("CFURLCreateFromFSRef", 1);
  SimFailNext("CFStringCreateMutableCopy", 1);
  SimBeginPlatformCalls();
  CFStringRef platform = CFStringCreateMutableCopy(nullptr, 0, CFSTR("host"));
  // The brackets nest. The call inside the inner pair must also pass the fault by, and once both
  // pairs are closed the same two functions fail for the program.
  SimBeginPlatformCalls();
  CFURLRef nested = CFURLCreateFromFSRef(nullptr, &ref_);
  SimEndPlatformCalls();
  SimEndPlatformCalls();
  EXPECT_NE(nullptr, platform);
  EXPECT_NE(nullptr, nested);
  EXPECT_EQ(nullptr, CFStringCreateMutableCopy(nullptr, 0, CFSTR("program")));
  EXPECT_EQ(nullptr, CFURLCreateFromFSRef(nullptr, &ref_));
  CFRelease(platform);
  CFRelease(nested);
  SimEndPlatformCalls();  // unbalanced: ignored, later calls still count as the program's
  // Shows that the extra End did no harm: this call still counts as coming from outside, so it
  // takes the fault.
  SimFailNext("CFDataCreate", 1);
  EXPECT_EQ(nullptr, CFDataCreate(nullptr, (const UInt8 *)"x", 1));
}

// The same functions are counted, the program's calls only.
TEST_F(FaultTest, CallsFromOutsideAreCounted) {
  // Starts the counts from zero, so that calls made before this point, such as those in the setup,
  // don't matter.
  SimResetCallLog();
  CFRelease(MakeString("one"));
  CFRelease(MakeString("two"));
  EXPECT_EQ(2, SimCallCount("CFStringCreateWithCString"));
  // Each MakeString reaches CFStringCreateWithBytes from within the system, and such inner calls
  // add nothing to that function's count.
  EXPECT_EQ(0, SimCallCount("CFStringCreateWithBytes")) << "made inside CreateWithCString";
  SimBeginPlatformCalls();
  CFRelease(MakeString("platform"));
  SimEndPlatformCalls();
  // Still 2: the call between Begin and End was not counted.
  EXPECT_EQ(2, SimCallCount("CFStringCreateWithCString"));
  // For this function the log keeps a count but no arguments, so the last arguments are null even
  // after two calls.
  EXPECT_EQ(nullptr, SimLastArgs("CFStringCreateWithCString"));
  SimResetCallLog();
  EXPECT_EQ(0, SimCallCount("CFStringCreateWithCString"));
}

}  // namespace
