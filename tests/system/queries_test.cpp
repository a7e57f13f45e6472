// Per-display queries on the default layout, unknown displays, and the layout file loader.
#include "sim_fixture.h"

#include <cmath>

// The rows of kFacts are filled by position, so a field added or moved here must change at the
// same place in each row. Among neighbours of one type, such as the run of bools, the compiler
// would not notice a swap.
struct DisplayFacts {
  CGDirectDisplayID id;
  CGRect bounds;
  size_t wide, high;
  uint32_t vendor, model, serial, unit, mask;
  float mmW, mmH;
  bool active, asleep, main, builtin, inMirror, stereoCapable;
  CGDirectDisplayID mirrors, primary;
  uint32_t gamma;
  const char *colorSpace;
};

// All displays share one coordinate space. The studio display starts where the LCD ends, at x
// 1440, and is centred on it: (900 - 1440) / 2 = -270. The spare ends at x 0, since -1280 + 1280 =
// 0. The projector mirrors the LCD, so it repeats the LCD's bounds and pixel size; both are in the
// mirror set, though just the projector names a source. Each mask is 1 shifted left by the unit,
// so unit 3 gives 8.
const DisplayFacts kFacts[] = {
    {kLCD,       CGRectMake(0, 0, 1440, 900),
     1440,       900,
     1552,       41001,
     0,          0,
     1,          330.0f,
     206.0f,     true,
     false,      true,
     true,       true,
     false,      0,
     kLCD,       1024,
     "Color LCD"},
    {kStudio,
     CGRectMake(1440, -270, 2560, 1440),
     2560,
     1440,
     4268,
     41156,
     2147483649u,
     1,
     2,
     596.7f,
     335.6f,
     true,
     false,
     false,
     false,
     false,
     false,
     0,
     kStudio,
     256,
     "sRGB IEC61966-2.1"},
    {kProjector,
     CGRectMake(0, 0, 1440, 900),
     1440,
     900,
     19777,
     1815,
     305419896,
     2,
     4,
     0,
     0,
     false,
     false,
     false,
     false,
     true,
     true,
     kLCD,
     kLCD,
     256,
     "sRGB IEC61966-2.1"},
    {kSpare,
     CGRectMake(-1280, 0, 1280, 1024),
     1280,
     1024,
     1552,
     37376,
     7,
     3,
     8,
     376.3f,
     301.0f,
     false,
     true,
     false,
     false,
     false,
     false,
     0,
     kSpare,
     256,
     "sRGB IEC61966-2.1"},
};

TEST_F(SimTest, QueriesGiveTheDefaultLayout) {
  for (const DisplayFacts &f : kFacts) {
    SCOPED_TRACE(f.id);
    CGRect b = CGDisplayBounds(f.id);
    EXPECT_EQ(f.bounds.origin.x, b.origin.x);
    EXPECT_EQ(f.bounds.origin.y, b.origin.y);
    EXPECT_EQ(f.bounds.size.width, b.size.width);
    EXPECT_EQ(f.bounds.size.height, b.size.height);
    EXPECT_EQ(f.wide, CGDisplayPixelsWide(f.id));
    EXPECT_EQ(f.high, CGDisplayPixelsHigh(f.id));
    EXPECT_EQ(f.vendor, CGDisplayVendorNumber(f.id));
    EXPECT_EQ(f.model, CGDisplayModelNumber(f.id));
    EXPECT_EQ(f.serial, CGDisplaySerialNumber(f.id));
    EXPECT_EQ(f.unit, CGDisplayUnitNumber(f.id));
    EXPECT_EQ(f.mask, CGDisplayIDToOpenGLDisplayMask(f.id));
    CGSize mm = CGDisplayScreenSize(f.id);
    // Compared exactly, so the size has to be the table's float value: where CGFloat is a double,
    // 596.7 held as a double would differ from 596.7f.
    EXPECT_EQ(f.mmW, mm.width);
    EXPECT_EQ(f.mmH, mm.height);
    EXPECT_EQ(f.active, CGDisplayIsActive(f.id) != 0);
    // Acceleration goes with being active: the mirroring projector and the sleeping spare have
    // neither, yet both still have to be online.
    EXPECT_EQ(f.active, CGDisplayUsesOpenGLAcceleration(f.id) != 0);
    EXPECT_TRUE(CGDisplayIsOnline(f.id));
    EXPECT_EQ(f.asleep, CGDisplayIsAsleep(f.id) != 0);
    EXPECT_EQ(f.main, CGDisplayIsMain(f.id) != 0);
    EXPECT_EQ(f.builtin, CGDisplayIsBuiltin(f.id) != 0);
    EXPECT_EQ(f.inMirror, CGDisplayIsInMirrorSet(f.id) != 0);
    EXPECT_EQ(f.inMirror, CGDisplayIsInHWMirrorSet(f.id) != 0);
    EXPECT_FALSE(CGDisplayIsAlwaysInMirrorSet(f.id));
    EXPECT_FALSE(CGDisplayIsStereo(f.id));
    EXPECT_FALSE(CGDisplayCanSetPalette(f.id));
    EXPECT_EQ(f.mirrors, CGDisplayMirrorsDisplay(f.id));
    EXPECT_EQ(f.primary, CGDisplayPrimaryDisplay(f.id));
    EXPECT_EQ(f.gamma, CGDisplayGammaTableCapacity(f.id));
    // The number itself is left open; zero is the answer for an unknown display.
    EXPECT_NE(0u, CGDisplayIOServicePort(f.id));
    if (CGDisplayCopyColorSpace) {  // 10.5 on; its name 10.6 on
      CGColorSpaceRef space = CGDisplayCopyColorSpace(f.id);
      EXPECT_EQ(3u, CGColorSpaceGetNumberOfComponents(space));
      if (CGColorSpaceCopyName) {
        CFStringRef name = CGColorSpaceCopyName(space);
        EXPECT_EQ(f.colorSpace, Text(name));
        CFRelease(name);
      }
      CGColorSpaceRelease(space);
    }
    if (CGDisplayRotation) { EXPECT_EQ(0.0, CGDisplayRotation(f.id)); }
  }
}

TEST_F(SimTest, UnknownDisplayGivesZeroFalseOrNull) {
  // 12345 is an ID the default layout lacks, and 0 is the null display. Asking about them must not
  // count as misuse: TearDown fails the test if one of these calls leaves a record.
  for (CGDirectDisplayID id : {kUnknown, 0u}) {
    CGRect b = CGDisplayBounds(id);
    EXPECT_EQ(0, b.origin.x + b.origin.y + b.size.width + b.size.height);
    EXPECT_EQ(0u, CGDisplayPixelsWide(id));
    EXPECT_EQ(0u, CGDisplayIDToOpenGLDisplayMask(id));
    EXPECT_EQ(0u, CGDisplayUnitNumber(id));
    EXPECT_EQ(0u, CGDisplayVendorNumber(id));
    EXPECT_FALSE(CGDisplayIsOnline(id));
    EXPECT_FALSE(CGDisplayIsActive(id));
    EXPECT_FALSE(CGDisplayIsMain(id));
    EXPECT_EQ(0u, CGDisplayMirrorsDisplay(id));
    EXPECT_EQ(0u, CGDisplayPrimaryDisplay(id));
    EXPECT_EQ(0u, CGDisplayIOServicePort(id));
    if (CGDisplayCopyColorSpace) { EXPECT_EQ(nullptr, CGDisplayCopyColorSpace(id)); }
    EXPECT_EQ(nullptr, CGDisplayCurrentMode(id));
    EXPECT_EQ(nullptr, CGDisplayAvailableModes(id));
    EXPECT_EQ(nullptr, CGDisplayGetDrawingContext(id));
    EXPECT_EQ(kCGErrorIllegalArgument, CGDisplayCapture(id));
    EXPECT_EQ(kCGErrorIllegalArgument, CGDisplayMoveCursorToPoint(id, CGPointMake(1, 1)));
    EXPECT_EQ(kCGErrorIllegalArgument, CGDisplaySetStereoOperation(id, 1, 0, 0));
  }
}

TEST_F(SimTest, LayoutFileOfTheDefaultMatchesTheEmbeddedLayout) {
  // Replaces the layout SetUp loaded, so the loop reads the file's displays. It samples x, width
  // and serial; a change to one of these in the embedded layout needs the same change in
  // default.json.
  ASSERT_EQ(0, SimLoadLayoutFile(QZX_LAYOUTS_DIR "/default.json")) << SimLastError();
  for (const DisplayFacts &f : kFacts) {
    CGRect b = CGDisplayBounds(f.id);
    EXPECT_EQ(f.bounds.origin.x, b.origin.x);
    EXPECT_EQ(f.bounds.size.width, b.size.width);
    EXPECT_EQ(f.serial, CGDisplaySerialNumber(f.id));
  }
}

TEST_F(SimTest, BadLayoutsAreRefusedAndKeepTheSystem) {
  // Each entry is a whole document with a fault of its own, such as id 0, no modes, a zero width,
  // a mirror of the unlisted display 9, or id 5 used twice. Literals with no comma between them
  // join into one document, so a comma added or lost there changes the cases without a compile
  // error.
  const char *bad[] = {
      "",
      "[]",
      "{\"displays\": []}",
      "{\"displays\": [{\"id\": 0, \"modes\": [{\"width\": 1, \"height\": 1}]}]}",
      "{\"displays\": [{\"id\": 5}]}",
      "{\"displays\": [{\"id\": 5, \"modes\": [{\"width\": 0, \"height\": 1}]}]}",
      "{\"displays\": [{\"id\": 5, \"mirrorOf\": 9, \"modes\": [{\"width\": 1, \"height\": 1}]}]}",
      "{\"displays\": [{\"id\": 5, \"modes\": [{\"width\": 1, \"height\": 1}]},"
      " {\"id\": 5, \"unit\": 7, \"modes\": [{\"width\": 1, \"height\": 1}]}]}",
      "{\"displays\": [{\"id\": -5, \"modes\": [{\"width\": 1, \"height\": 1}]}]}",
      "{\"displays\": [{\"id\": 5, \"modes\": [{\"width\": 100000, \"height\": 1}]}]}",
      "{\"displays\": [{\"id\": 5, \"modes\": [{\"width\": 8192, \"height\": 8, \"pixelWidth\": 16384}]}]}",
      "{\"displays\": [{\"id\": 5, \"sizeMM\": [-1, 10], \"modes\": [{\"width\": 1, \"height\": 1}]}]}",
      "{\"displays\": [{\"id\": 5, \"sizeMM\": [10, 3000], \"modes\": [{\"width\": 1, \"height\": 1}]}]}",
      "{\"displays\": [{\"id\": 5, \"origin\": [-2147483648, 0], \"modes\": [{\"width\": 1, \"height\": 1}]}]}",
      // a mirror of a mirror, and a main display that is not drawn
      "{\"displays\": [{\"id\": 5, \"modes\": [{\"width\": 1, \"height\": 1}]},"
      " {\"id\": 6, \"mirrorOf\": 5, \"modes\": [{\"width\": 1, \"height\": 1}]},"
      " {\"id\": 7, \"mirrorOf\": 6, \"modes\": [{\"width\": 1, \"height\": 1}]}]}",
      "{\"displays\": [{\"id\": 5, \"modes\": [{\"width\": 1, \"height\": 1}]},"
      " {\"id\": 6, \"main\": true, \"mirrorOf\": 5, \"modes\": [{\"width\": 1, \"height\": 1}]}]}",
      "{\"displays\": [{\"id\": 5, \"modes\": [{\"width\": 1, \"height\": 1}]},"
      " {\"id\": 6, \"main\": true, \"asleep\": true, \"modes\": [{\"width\": 1, \"height\": 1}]}]}",
  };
  for (const char *json : bad) {
    // A refused load has to leave the current layout in place, so the LCD from SetUp stays the
    // main display and the next entry starts from the same state.
    EXPECT_EQ(-1, SimLoadLayoutJSON(json)) << json;
    EXPECT_STRNE("", SimLastError()) << json;
    EXPECT_EQ(kLCD, CGMainDisplayID()) << json;
  }
  EXPECT_EQ(-1, SimLoadLayoutJSON(nullptr));
  EXPECT_EQ(-1, SimLoadLayoutFile("/nonexistent/layout.json"));
}

TEST_F(SimTest, LoadingALayoutFreesWhatThePreviousOneOwned) {
  // Taken after SetUp's load, so the base already counts the objects of one default layout and the
  // later counts can be compared for equality.
  long live = SimLiveCFObjects();
  // No CGDisplayRelease follows: loading the next layout has to drop the context by itself.
  ASSERT_EQ(kCGErrorSuccess, CGDisplayCapture(kStudio));  // a system-owned drawing context
  ASSERT_EQ(0, SimLoadLayoutFile(QZX_LAYOUTS_DIR "/forty.json")) << SimLastError();
  ASSERT_EQ(0, SimLoadDefaultLayout());
  EXPECT_EQ(live, SimLiveCFObjects());
  ASSERT_EQ(0, SimLoadDefaultLayout());
  EXPECT_EQ(live, SimLiveCFObjects());
}

TEST_F(SimTest, LayoutPutsTheMainDisplayAtTheOrigin) {
  // The loader shifts all origins so that the main display lands on (0, 0). Display 8 at (900, 50)
  // moves by (-900, -50), which takes display 7 from (100, 50) to (-800, 0).
  ASSERT_EQ(0, SimLoadLayoutJSON(R"({"displays": [
      {"id": 7, "origin": [100, 50], "modes": [{"width": 800, "height": 600}]},
      {"id": 8, "main": true, "origin": [900, 50], "modes": [{"width": 640, "height": 480}]}]})"));
  EXPECT_EQ(8u, CGMainDisplayID());
  EXPECT_EQ(0, CGDisplayBounds(8).origin.x);
  EXPECT_EQ(-800, CGDisplayBounds(7).origin.x);
  EXPECT_EQ(0, CGDisplayBounds(7).origin.y);
}

TEST_F(SimTest, InfoDictionaryCarriesTheDisplayFacts) {
  // The dictionary is the caller's, but the values read from it are borrowed: the names, the EDID
  // and its bytes may be used only until info is released.
  CFDictionaryRef info = IODisplayCreateInfoDictionary(CGDisplayIOServicePort(kStudio), 0);
  ASSERT_NE(nullptr, info);
  EXPECT_EQ(4268, IntOf(info, "DisplayVendorID"));
  EXPECT_EQ(41156, IntOf(info, "DisplayProductID"));
  // The serial keeps its 32 bits but is stored signed, so IntOf widens it to 2147483649 -
  // 4294967296 = -2147483647. Cast back to uint32_t, it matches CGDisplaySerialNumber again.
  EXPECT_EQ(-2147483647LL, IntOf(info, "DisplaySerialNumber")) << "2147483649 in a 32-bit number";
  EXPECT_EQ(4, CFNumberGetByteSize((CFNumberRef)ValueOf(info, "DisplaySerialNumber")));
  // Whole millimetres, rounded and not cut off: 596.7 gives 597 and 335.6 gives 336.
  EXPECT_EQ(597, IntOf(info, "DisplayHorizontalImageSize"));
  EXPECT_EQ(336, IntOf(info, "DisplayVerticalImageSize"));
  // IntOf gives -1 for a missing key or a value that is not a number, so these two lines check
  // presence and leave the date open.
  EXPECT_NE(-1, IntOf(info, "DisplayWeekManufacture"));
  EXPECT_NE(-1, IntOf(info, "DisplayYearManufacture"));
  CFTypeRef names = ValueOf(info, "DisplayProductName");
  ASSERT_TRUE(names && CFGetTypeID(names) == CFDictionaryGetTypeID());
  EXPECT_EQ("Studio 27", Text((CFStringRef)ValueOf((CFDictionaryRef)names, "en_US")));
  CFTypeRef edid = ValueOf(info, "IODisplayEDID");
  ASSERT_TRUE(edid && CFGetTypeID(edid) == CFDataGetTypeID());
  ASSERT_EQ(128, CFDataGetLength((CFDataRef)edid));
  const UInt8 *bytes = CFDataGetBytePtr((CFDataRef)edid);
  // An EDID block ends in a checksum byte that brings the sum of its 128 bytes to a multiple of
  // 256, so a change to another byte of the block needs a new checksum.
  unsigned sum = 0;
  for (int i = 0; i < 128; ++i) sum += bytes[i];
  EXPECT_EQ(0u, sum % 256);
  EXPECT_EQ(kCFBooleanFalse, ValueOf(info, "IODisplayHasBacklight"));
  EXPECT_EQ(kCFBooleanTrue, ValueOf(info, "IODisplayIsDigital"));
  EXPECT_TRUE(ValueOf(info, "DisplaySerialString") && ValueOf(info, "IODisplayLocation"));
  CFRelease(info);
  EXPECT_EQ(nullptr, IODisplayCreateInfoDictionary(0, 0));
  EXPECT_EQ(nullptr, IODisplayCreateInfoDictionary(0xBADu, 0));
}
