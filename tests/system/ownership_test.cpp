// What the system lends out (Get results) stays the system's: a borrower's release that would
// take such an object below the system's own references is recorded and not done, so the
// object still works for the system and for the next borrower.
#include "sim_fixture.h"

#include <functional>

namespace {

struct Borrowed {
  const char *name;
  std::function<CFTypeRef()> get;
};

// Releases the Get result once too often, then checks it survived and the call was recorded.
void ExpectReleaseRefused(const Borrowed &b) {
  CFTypeRef obj = b.get();
  ASSERT_NE(nullptr, obj) << b.name;
  CFIndex count = CFGetRetainCount(obj);
  CFRelease(obj);
  EXPECT_EQ(TakeMisuse(),
            std::vector<std::string>{Misuse("release below the system's own reference", "CFRelease", obj)})
      << b.name;
  EXPECT_EQ(count, CFGetRetainCount(obj)) << b.name << " left alone";
  EXPECT_EQ(obj, b.get()) << b.name << " is still the system's";
  // A borrower that retains first may release its own reference.
  CFRetain(obj);
  CFRelease(obj);
  EXPECT_EQ(0, SimMisuseCount()) << b.name;
}

TEST_F(SimTest, ABorrowedResultReleasedBelowTheSystemsReferenceIsRecorded) {
  static CGColorRef color = nullptr;
  static CGLayerRef layer = nullptr;
  ASSERT_EQ(kCGErrorSuccess, CGDisplayCapture(kLCD));
  color = GenericColor(1, 0, 0, 1);
  layer = CGLayerCreateWithContext(CGDisplayGetDrawingContext(kLCD), CGSizeMake(10, 20), nullptr);
  const Borrowed cases[] = {
      {"CGDisplayCurrentMode", [] { return (CFTypeRef)CGDisplayCurrentMode(kLCD); }},
      {"CGDisplayAvailableModes", [] { return (CFTypeRef)CGDisplayAvailableModes(kStudio); }},
      {"a mode of the list", [] { return (CFTypeRef)CFArrayGetValueAtIndex(CGDisplayAvailableModes(kStudio), 1); }},
      {"CGDisplayBestModeForParameters",
       [] { return (CFTypeRef)CGDisplayBestModeForParameters(kStudio, 32, 1024, 768, nullptr); }},
      {"CGDisplayGetDrawingContext", [] { return (CFTypeRef)CGDisplayGetDrawingContext(kLCD); }},
      {"CGColorGetColorSpace", [] { return (CFTypeRef)CGColorGetColorSpace(color); }},
      {"CGLayerGetContext", [] { return (CFTypeRef)CGLayerGetContext(layer); }},
  };
  for (const Borrowed &b : cases) ExpectReleaseRefused(b);
  CGColorRelease(color);
  CGLayerRelease(layer);
  CGReleaseAllDisplays();
  EXPECT_EQ(0, SimMisuseCount()) << "the system gives its own references back without a record";
}

TEST_F(SimTest, AnImagesColourSpaceAndProviderAreTheImages) {
  if (!CGDisplayCreateImage) GTEST_SKIP() << "no screen images before 10.6";
  static CGImageRef image = nullptr;
  image = CGDisplayCreateImage(kLCD);
  ASSERT_NE(nullptr, image);
  ExpectReleaseRefused({"CGImageGetColorSpace", [] { return (CFTypeRef)CGImageGetColorSpace(image); }});
  ExpectReleaseRefused({"CGImageGetDataProvider", [] { return (CFTypeRef)CGImageGetDataProvider(image); }});
  long live = SimLiveCFObjects();
  CGImageRelease(image);
  EXPECT_EQ(live - 4, SimLiveCFObjects()) << "the image, its space, its provider and the provider's data";
}

// A mode dictionary a program kept past a new layout stays the program's.
TEST_F(SimTest, ARetainedModeOutlivesTheLayout) {
  CFDictionaryRef mode = CGDisplayCurrentMode(kStudio);
  CFRetain(mode);
  ASSERT_EQ(0, SimLoadDefaultLayout());
  EXPECT_EQ(2560, IntOf(mode, "Width"));
  CFRelease(mode);
  EXPECT_EQ(0, SimMisuseCount());
}

#ifndef QZX_SANITIZE  // the sanitizer build reports the freed memory itself
// A Quartz object used after its last release is recorded under the function that got it.
TEST_F(SimTest, AQuartzObjectUsedAfterItsLastReleaseIsRecorded) {
  CGColorRef color = GenericColor(0, 1, 0, 1);
  CGColorRelease(color);
  EXPECT_EQ(0u, CGColorGetNumberOfComponents(color));
  CGColorRelease(color);
  EXPECT_EQ(TakeMisuse(),
            (std::vector<std::string>{Misuse("use after the last release", "CGColorGetNumberOfComponents", color),
                                      Misuse("release after the last release", "CFRelease", color)}));
  if (!CGDisplayCopyDisplayMode) return;
  CGDisplayModeRef mode = CGDisplayCopyDisplayMode(kStudio);
  CGDisplayModeRelease(mode);
  EXPECT_EQ(0u, CGDisplayModeGetWidth(mode));
  EXPECT_EQ(kCGErrorIllegalArgument, CGDisplaySetDisplayMode(kStudio, mode, nullptr));
  EXPECT_EQ(TakeMisuse(), (std::vector<std::string>{Misuse("use after the last release", "CGDisplayModeGetWidth", mode),
                                                    Misuse("use after the last release", "ModeIndexOfObject", mode)}));
}
#endif

}  // namespace
