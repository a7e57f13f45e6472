// Legacy mode dictionaries, the best-mode choice, mode objects and switching.
#include "sim_fixture.h"

#include <IOKit/graphics/IOGraphicsTypes.h>

// One request and the mode it must give. A negative refresh picks the call that takes no rate; 0
// is a real rate, the one the panel reports.
struct BestCase {
  CGDirectDisplayID display;
  size_t bpp, width, height;
  double refresh;  // < 0: the variant without a rate
  long long wantW, wantH, wantBpp;
  double wantRefresh;
  bool exact;
};

TEST_F(SimTest, BestModeTakesTheSmallestLargeEnoughModeOfTheDepth) {
  // The depth is settled before the size. At 16 bits, 640x480 is too small for 800x600, so the
  // choice moves up to 32 bits and takes 1024x768. A request for 8 bits gets the 16-bit mode of
  // the right size, but that does not count as exact.
  const BestCase cases[] = {
      {kStudio, 32, 1920, 1080, -1, 1920, 1080, 32, 60, true},
      {kStudio, 32, 1900, 1000, -1, 1920, 1080, 32, 60, false},
      {kStudio, 32, 1, 1, -1, 1024, 768, 32, 60, false},
      {kStudio, 16, 640, 480, -1, 640, 480, 16, 60, true},
      {kStudio, 16, 800, 600, -1, 1024, 768, 32, 60, false},  // next larger depth
      {kStudio, 8, 640, 480, -1, 640, 480, 16, 60, false},
      {kStudio, 32, 5000, 5000, -1, 2560, 1440, 32, 60, false},  // the current mode
      {kStudio, 32, 2560, 1440, 59.94, 2560, 1440, 32, 59.94, true},
      {kStudio, 32, 2560, 1440, 60, 2560, 1440, 32, 60, true},
      {kLCD, 32, 1440, 900, 0, 1440, 900, 32, 0, true},
      {kProjector, 32, 700, 400, 60, 720, 480, 32, 60, false},
  };
  for (const BestCase &c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "@" + std::to_string(c.bpp));
    // Neither 0 nor 1, so a call that did not write the flag would fail the check below.
    boolean_t exact = 7;
    CFDictionaryRef m = c.refresh < 0 ? CGDisplayBestModeForParameters(c.display, c.bpp, c.width, c.height, &exact)
                                      : CGDisplayBestModeForParametersAndRefreshRate(c.display, c.bpp, c.width,
                                                                                     c.height, c.refresh, &exact);
    ASSERT_NE(nullptr, m);
    EXPECT_EQ(c.wantW, IntOf(m, "Width"));
    EXPECT_EQ(c.wantH, IntOf(m, "Height"));
    EXPECT_EQ(c.wantBpp, IntOf(m, "BitsPerPixel"));
    // The number is read back as a double and compared without tolerance, which tells 59.94 from
    // 60 in the rows for the same size.
    double rate = -1;
    CFNumberGetValue((CFNumberRef)ValueOf(m, "RefreshRate"), kCFNumberDoubleType, &rate);
    EXPECT_EQ(c.wantRefresh, rate);
    EXPECT_EQ(c.exact ? 1 : 0, exact);
  }
  // Starts at 1 to show that a failing call clears the flag as well as returning null.
  boolean_t exact = 1;
  EXPECT_EQ(nullptr, CGDisplayBestModeForParameters(kUnknown, 32, 640, 480, &exact));
  EXPECT_EQ(0, exact);
}

TEST_F(SimTest, BestModeWithPropertyOnlyConsidersModesCarryingIt) {
  boolean_t exact = 1;
  // The television modes alone are searched. The smallest of them that holds 640x400 is 720 wide,
  // and it is interlaced.
  CFDictionaryRef m = CGDisplayBestModeForParametersAndRefreshRateWithProperty(
      kProjector, 32, 640, 400, 60, kCGDisplayModeIsTelevisionOutput, &exact);
  ASSERT_NE(nullptr, m);
  EXPECT_EQ(720, IntOf(m, "Width"));
  EXPECT_EQ(kCFBooleanTrue, ValueOf(m, "kCGDisplayModeIsInterlaced"));
  // The size plays no part here: with no television mode on this display, the answer is the mode
  // in use, marked as not exact.
  m = CGDisplayBestModeForParametersAndRefreshRateWithProperty(kStudio, 32, 640, 400, 60,
                                                               kCGDisplayModeIsTelevisionOutput, &exact);
  EXPECT_EQ(2560, IntOf(m, "Width")) << "no mode carries it: the current mode";
  EXPECT_EQ(0, exact);
}

TEST_F(SimTest, LegacyDictionariesHaveTheKeysAndStayTheSame) {
  CFArrayRef modes = CGDisplayAvailableModes(kLCD);
  ASSERT_NE(nullptr, modes);
  ASSERT_EQ(5, CFArrayGetCount(modes));
  // The same array, compared by pointer. The legacy calls hand out objects that the system owns,
  // and asking again does not make new ones.
  EXPECT_EQ(modes, CGDisplayAvailableModes(kLCD));
  CFDictionaryRef cur = CGDisplayCurrentMode(kLCD);
  // The current mode is the very object in the list, not an equal copy, so the two can be compared
  // by pointer.
  EXPECT_EQ(CFArrayGetValueAtIndex(modes, 0), cur);
  EXPECT_EQ(1440, IntOf(cur, "Width"));
  EXPECT_EQ(900, IntOf(cur, "Height"));
  EXPECT_EQ(32, IntOf(cur, "BitsPerPixel"));
  EXPECT_EQ(8, IntOf(cur, "BitsPerSample"));
  EXPECT_EQ(3, IntOf(cur, "SamplesPerPixel"));
  // The panel's mode is 1440 points wide but 2880 pixels, and a row takes four bytes for each
  // pixel: 11520.
  EXPECT_EQ(2880 * 4, IntOf(cur, "kCGDisplayBytesPerRow"));
  EXPECT_EQ(IntOf(cur, "Mode"), IntOf(cur, "IODisplayModeID"));
  EXPECT_EQ(kCFBooleanTrue, ValueOf(cur, "UsableForDesktopGUI"));
  EXPECT_EQ(kCFBooleanTrue, ValueOf(cur, "kCGDisplayModeIsSafeForHardware"));
  EXPECT_EQ(nullptr, ValueOf(cur, "kCGDisplayModeIsInterlaced")) << "optional keys only when true";
  CFTypeRef rate = ValueOf(cur, "RefreshRate");
  ASSERT_TRUE(rate && CFGetTypeID(rate) == CFNumberGetTypeID());
  // The rate is stored as a floating-point number even on the panel, where its value is 0.
  EXPECT_TRUE(CFNumberIsFloatType((CFNumberRef)rate));
  long long flags = IntOf(cur, "IOFlags");
  EXPECT_TRUE(flags & kDisplayModeBuiltInFlag);
  EXPECT_TRUE(flags & kDisplayModeValidForHiResFlag);
}

TEST_F(SimTest, ModeObjectsDescribeTheSameModesAsTheDictionaries) {
  // On a release without the function its address is null, and calling it would crash.
  if (!CGDisplayCopyAllDisplayModes) GTEST_SKIP() << "no mode objects before 10.6";
  for (CGDirectDisplayID id : {kLCD, kStudio, kProjector, kSpare}) {
    CFArrayRef dicts = CGDisplayAvailableModes(id);
    CFArrayRef objs = CGDisplayCopyAllDisplayModes(id, nullptr);
    // An ASSERT, because the loop uses one index for both arrays and needs them to be equally long
    // and in the same order.
    ASSERT_EQ(CFArrayGetCount(dicts), CFArrayGetCount(objs));
    for (CFIndex i = 0; i < CFArrayGetCount(objs); ++i) {
      CFDictionaryRef d = (CFDictionaryRef)CFArrayGetValueAtIndex(dicts, i);
      CGDisplayModeRef m = (CGDisplayModeRef)CFArrayGetValueAtIndex(objs, i);
      EXPECT_EQ(CGDisplayModeGetTypeID(), CFGetTypeID(m));
      EXPECT_EQ(IntOf(d, "Width"), (long long)CGDisplayModeGetWidth(m));
      EXPECT_EQ(IntOf(d, "Height"), (long long)CGDisplayModeGetHeight(m));
      EXPECT_EQ(IntOf(d, "IODisplayModeID"), CGDisplayModeGetIODisplayModeID(m));
      EXPECT_EQ(IntOf(d, "IOFlags"), (long long)CGDisplayModeGetIOFlags(m));
      double rate;
      CFNumberGetValue((CFNumberRef)ValueOf(d, "RefreshRate"), kCFNumberDoubleType, &rate);
      EXPECT_EQ(rate, CGDisplayModeGetRefreshRate(m));
      EXPECT_TRUE(CGDisplayModeIsUsableForDesktopGUI(m));
      // The encoding has one letter for each bit: a dash for an unused one, then red, green and
      // blue. 16 bits are 1 + 5 + 5 + 5, and 32 are four times 8.
      CFStringRef enc = CGDisplayModeCopyPixelEncoding(m);
      EXPECT_EQ(IntOf(d, "BitsPerPixel") == 16 ? "-RRRRRGGGGGBBBBB" : "--------RRRRRRRRGGGGGGGGBBBBBBBB", Text(enc));
      CFRelease(enc);
    }
    // The mode objects came from a Copy call and are released; the dictionaries belong to the
    // system and are not.
    CFRelease(objs);
  }
}

TEST_F(SimTest, HiDPIModeHasPointsAndPixels) {
  if (!CGDisplayCopyDisplayMode) GTEST_SKIP() << "no mode objects before 10.6";
  CGDisplayModeRef m = CGDisplayCopyDisplayMode(kLCD);
  EXPECT_EQ(1440u, CGDisplayModeGetWidth(m));
  EXPECT_EQ(0.0, CGDisplayModeGetRefreshRate(m));
  // The pixel sizes came later than the mode objects, so they get a check of their own. When they
  // are absent, the release has to be older than 10.8.
  if (CGDisplayModeGetPixelWidth) {
    EXPECT_EQ(2880u, CGDisplayModeGetPixelWidth(m));
    EXPECT_EQ(1800u, CGDisplayModeGetPixelHeight(m));
  } else {
    EXPECT_FALSE(ReleaseAtLeast("10.8")) << "the pixel sizes arrive with 10.8";
  }
  // Retain returns the object it was given. The two releases below match this retain and the copy
  // at the top.
  EXPECT_EQ(m, CGDisplayModeRetain(m));
  CGDisplayModeRelease(m);
  CGDisplayModeRelease(m);
  // Null is accepted: the release does nothing, and the other calls answer null or 0.
  CGDisplayModeRelease(nullptr);
  EXPECT_EQ(nullptr, CGDisplayModeRetain(nullptr));
  EXPECT_EQ(0u, CGDisplayModeGetWidth(nullptr));
  EXPECT_EQ(nullptr, CGDisplayModeCopyPixelEncoding(nullptr));
}

// Records the notifications of one test.
struct Recorder {
  // Kept in the order of arrival, with the displays mixed; FlagsOf picks out one of them.
  std::vector<std::pair<CGDirectDisplayID, uint32_t>> calls;
  // Static, so that it can be passed as a C callback. The recorder itself arrives in info.
  static void Callback(CGDirectDisplayID d, CGDisplayChangeSummaryFlags f, void *info) {
    static_cast<Recorder *>(info)->calls.push_back({d, f});
  }
  // The address of this object is what gets registered, so a Recorder has to stay where it was
  // made. The destructor removes the same pair before the memory goes.
  Recorder() { CGDisplayRegisterReconfigurationCallback(Callback, this); }
  ~Recorder() { CGDisplayRemoveReconfigurationCallback(Callback, this); }
  std::vector<uint32_t> FlagsOf(CGDirectDisplayID d) const {
    std::vector<uint32_t> out;
    for (const auto &c : calls)
      if (c.first == d) out.push_back(c.second);
    return out;
  }
};

TEST_F(SimTest, SwitchingByDictionaryChangesModeBoundsFramebufferAndNotifies) {
  // Made before the switch, because the first notification comes before the change.
  Recorder rec;
  // The fourth mode of the list, 1280x720.
  CFDictionaryRef target = (CFDictionaryRef)CFArrayGetValueAtIndex(CGDisplayAvailableModes(kStudio), 3);
  ASSERT_EQ(kCGErrorSuccess, CGDisplaySwitchToMode(kStudio, target));
  EXPECT_EQ(target, CGDisplayCurrentMode(kStudio));
  EXPECT_EQ(1280, CGDisplayBounds(kStudio).size.width);
  EXPECT_EQ(720u, CGDisplayPixelsHigh(kStudio));
  // In this mode a point is one pixel, so the framebuffer is as wide as the bounds.
  EXPECT_EQ(1280u, SimFramebufferPixelWidth(kStudio));
  // The changed display is told twice: once before the change, then with what changed.
  EXPECT_EQ((std::vector<uint32_t>{kCGDisplayBeginConfigurationFlag,
                                   kCGDisplaySetModeFlag | kCGDisplayDesktopShapeChangedFlag}),
            rec.FlagsOf(kStudio));
  // The spare's own mode and place stay the same, so the begin notification is the one it gets.
  EXPECT_EQ(std::vector<uint32_t>{kCGDisplayBeginConfigurationFlag}, rec.FlagsOf(kSpare));
  EXPECT_EQ(kCGErrorIllegalArgument, CGDisplaySwitchToMode(kLCD, target)) << "another display's mode";
  EXPECT_EQ(kCGErrorIllegalArgument, CGDisplaySwitchToMode(kStudio, nullptr));
}

TEST_F(SimTest, SwitchingByACopiedDictionaryMatchesTheModeID) {
  CFDictionaryRef target = (CFDictionaryRef)CFArrayGetValueAtIndex(CGDisplayAvailableModes(kStudio), 4);
  // The copy is a different object with the same entries, so the switch cannot rely on comparing
  // pointers and has to go by the mode ID inside.
  CFMutableDictionaryRef copy = CFDictionaryCreateMutableCopy(nullptr, 0, target);
  ASSERT_EQ(kCGErrorSuccess, CGDisplaySwitchToMode(kStudio, copy));
  EXPECT_EQ(1024, CGDisplayBounds(kStudio).size.width);
  CFRelease(copy);
}

TEST_F(SimTest, SwitchingByModeObject) {
  if (!CGDisplaySetDisplayMode) GTEST_SKIP() << "no mode objects before 10.6";
  CFArrayRef modes = CGDisplayCopyAllDisplayModes(kLCD, nullptr);
  // The mode belongs to the array, so the array is released at the end, after the last use of the
  // mode.
  CGDisplayModeRef big = (CGDisplayModeRef)CFArrayGetValueAtIndex(modes, 1);
  Recorder rec;
  ASSERT_EQ(kCGErrorSuccess, CGDisplaySetDisplayMode(kLCD, big, nullptr));
  EXPECT_EQ(1680, CGDisplayBounds(kLCD).size.width);
  // Twice the 1680 points of the bounds, as for the panel's first mode.
  EXPECT_EQ(3360u, SimFramebufferPixelWidth(kLCD));
  EXPECT_EQ(2u, rec.FlagsOf(kLCD).size());
  // A mode object is tied to its display just as a dictionary is: the panel's mode is refused on
  // the studio display.
  EXPECT_EQ(kCGErrorIllegalArgument, CGDisplaySetDisplayMode(kStudio, big, nullptr));
  EXPECT_EQ(kCGErrorIllegalArgument, CGDisplaySetDisplayMode(kLCD, nullptr, nullptr));
  CFRelease(modes);
}
