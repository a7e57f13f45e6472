// Capture, the shielding window, the drawing context, cursor, mouse delta, beam, stereo and
// rotation through the IOKit probe.
#include "sim_fixture.h"

#include <IOKit/graphics/IOGraphicsTypes.h>

// Checks that the shielding window and the drawing context exist only while the display is
// captured. The same queries run before, during and after the capture, so the first and last
// answers must match.
TEST_F(SimTest, CaptureGivesShieldingWindowAndContextUntilRelease) {
  EXPECT_EQ(2147483628, CGShieldingWindowLevel());
  EXPECT_EQ(0u, CGShieldingWindowID(kStudio));
  EXPECT_EQ(nullptr, CGDisplayGetDrawingContext(kStudio));
  // Counted before the capture, so the check at the end shows that the release also freed the
  // objects the capture brought in.
  long live = SimLiveCFObjects();
  ASSERT_EQ(kCGErrorSuccess, CGDisplayCaptureWithOptions(kStudio, kCGCaptureNoFill));
  EXPECT_TRUE(CGDisplayIsCaptured(kStudio));
  EXPECT_FALSE(CGDisplayIsCaptured(kLCD));
  // The no-fill option must be recorded with the capture and must leave the screen contents alone,
  // hence no black fill.
  EXPECT_EQ(1u, SimCaptureOptions(kStudio));
  EXPECT_FALSE(SimIsBlackFilled(kStudio));
  EXPECT_NE(0u, CGShieldingWindowID(kStudio));
  CGContextRef ctx = CGDisplayGetDrawingContext(kStudio);
  ASSERT_NE(nullptr, ctx);
  EXPECT_EQ(CGContextGetTypeID(), CFGetTypeID(ctx));
  EXPECT_EQ(ctx, CGDisplayGetDrawingContext(kStudio)) << "the system keeps one context";
  EXPECT_EQ(kCGErrorSuccess, CGDisplayRelease(kStudio));
  EXPECT_FALSE(CGDisplayIsCaptured(kStudio));
  EXPECT_EQ(0u, CGShieldingWindowID(kStudio));
  EXPECT_EQ(nullptr, CGDisplayGetDrawingContext(kStudio));
  EXPECT_EQ(live, SimLiveCFObjects());
}

// A captured display unplugged gives its drawing context back as a release does: no misuse
// recorded, nothing left, and a reference a borrower took stays usable until it is released.
TEST_F(SimTest, UnpluggingACapturedDisplayGivesItsContextBack) {
  // Each pass reloads the default layout, so the second starts from the same displays as the
  // first. The passes differ only in whether the test holds a reference of its own.
  for (bool borrowed : {false, true}) {
    SCOPED_TRACE(borrowed ? "a borrower retained the context" : "only the system held it");
    ASSERT_EQ(0, SimLoadDefaultLayout());
    long contexts = SimLiveCFObjectsOfType(CGContextGetTypeID());
    ASSERT_EQ(kCGErrorSuccess, CGDisplayCapture(kStudio));
    CGContextRef ctx = CGDisplayGetDrawingContext(kStudio);
    ASSERT_NE(nullptr, ctx);
    if (borrowed) CGContextRetain(ctx);
    ASSERT_EQ(0, SimUnplug(kStudio));
    // GoogleTest evaluates the streamed record only when the expectation fails, so record 0 is not
    // asked for while the log is empty.
    EXPECT_EQ(0, SimMisuseCount()) << SimMisuseRecord(0);
    EXPECT_FALSE(CGDisplayIsCaptured(kStudio));
    EXPECT_EQ(nullptr, CGDisplayGetDrawingContext(kStudio));
    if (borrowed) {
      // With the borrower's retain there were two references; the unplug drops the system's one
      // and leaves 1. The context is therefore still valid here, and the release below is the one
      // that frees it.
      EXPECT_EQ(1, CFGetRetainCount(ctx)) << "only the borrower's reference is left";
      CGContextRelease(ctx);
      EXPECT_EQ(0, SimMisuseCount()) << SimMisuseRecord(0);
    }
    EXPECT_EQ(contexts, SimLiveCFObjectsOfType(CGContextGetTypeID()));
    ASSERT_EQ(0, SimPlug(kStudio));
    // The capture does not survive the unplug: the display comes back uncaptured.
    EXPECT_FALSE(CGDisplayIsCaptured(kStudio));
  }
}

TEST_F(SimTest, CaptureAllFillsBlackAndReleaseAllRestoresModes) {
  ASSERT_EQ(kCGErrorSuccess, CGCaptureAllDisplays());
  for (CGDirectDisplayID id : {kLCD, kStudio}) {
    EXPECT_TRUE(CGDisplayIsCaptured(id));
    EXPECT_TRUE(SimIsBlackFilled(id));
    EXPECT_EQ(0u, SimFramebufferPixel(id, 100, 100));
  }
  // Each captured display has a shielding window of its own.
  EXPECT_NE(CGShieldingWindowID(kLCD), CGShieldingWindowID(kStudio));
  CFArrayRef modes = CGDisplayAvailableModes(kStudio);
  // The mode at index 2 is 1920 wide. Switching to it during the capture gives the release a
  // change to undo, back to 2560.
  ASSERT_EQ(kCGErrorSuccess, CGDisplaySwitchToMode(kStudio, (CFDictionaryRef)CFArrayGetValueAtIndex(modes, 2)));
  EXPECT_EQ(1920, CGDisplayBounds(kStudio).size.width);
  ASSERT_EQ(kCGErrorSuccess, CGReleaseAllDisplays());
  EXPECT_FALSE(CGDisplayIsCaptured(kLCD));
  EXPECT_EQ(2560, CGDisplayBounds(kStudio).size.width);
  // The black fill must be gone as well. At x = 2000 the point lies beyond the 1920-wide mode, so
  // it is on the screen only once the 2560-wide mode is back.
  EXPECT_NE(0u, SimFramebufferPixel(kStudio, 2000, 1000));
}

TEST_F(SimTest, CursorCounterPositionAndMouseDelta) {
  EXPECT_EQ(kCGErrorSuccess, CGDisplayHideCursor(kUnknown)) << "the display is ignored";
  EXPECT_EQ(kCGErrorSuccess, CGDisplayHideCursor(kLCD));
  // Both hides count, the one for the unknown display included, because there is one counter for
  // all displays.
  EXPECT_EQ(2, SimCursorHideCount());
  CGDisplayShowCursor(kLCD);
  CGDisplayShowCursor(kLCD);
  // Three shows answer two hides; the extra one must leave the counter at 0 and not take it below.
  CGDisplayShowCursor(kLCD);
  EXPECT_EQ(0, SimCursorHideCount());
  ASSERT_EQ(kCGErrorSuccess, CGDisplayMoveCursorToPoint(kStudio, CGPointMake(10, 20)));
  int32_t x = 0, y = 0;
  SimCursorPosition(&x, &y);
  // The point is relative to the display, while the position read back is global. With the
  // display's origin at (1440, -270), the point (10, 20) becomes (1450, -250).
  EXPECT_EQ(1450, x);
  EXPECT_EQ(-250, y);
  // Starting at 5 shows that the call writes its results, since untouched variables would fail the
  // checks for 0.
  int32_t dx = 5, dy = 5;
  CGGetLastMouseDelta(&dx, &dy);
  EXPECT_EQ(0, dx) << "moving the cursor makes no mouse event";
  EXPECT_EQ(0, dy);
  SimMoveMouse(3, -4);
  SimMoveMouse(1, 1);
  CGGetLastMouseDelta(&dx, &dy);
  // Movements add up until they are read: 3 + 1 = 4 and -4 + 1 = -3.
  EXPECT_EQ(4, dx);
  EXPECT_EQ(-3, dy);
  CGGetLastMouseDelta(&dx, &dy);
  EXPECT_EQ(0, dx + dy) << "a read takes the movement";
}

TEST_F(SimTest, BeamPositionStaysOnTheDisplay) {
  // Lines run from 0 to 1439 on this display. The position may differ from call to call, so it is
  // read repeatedly.
  for (int i = 0; i < 20; ++i) EXPECT_LT(CGDisplayBeamPosition(kStudio), 1440u);
  EXPECT_EQ(0u, CGDisplayBeamPosition(kUnknown));
  EXPECT_EQ(kCGErrorSuccess, CGDisplayWaitForBeamPositionOutsideLines(kStudio, 0, 100));
  // The range 0 to 1439 covers the whole display and leaves no line outside it to wait for, so the
  // call must refuse and not wait. A reversed range and an end past the last line are refused too.
  EXPECT_EQ(kCGErrorRangeCheck, CGDisplayWaitForBeamPositionOutsideLines(kStudio, 0, 1439));
  EXPECT_EQ(kCGErrorRangeCheck, CGDisplayWaitForBeamPositionOutsideLines(kStudio, 200, 100));
  EXPECT_EQ(kCGErrorRangeCheck, CGDisplayWaitForBeamPositionOutsideLines(kStudio, 0, 0xFFFFFFFFu));
  EXPECT_EQ(kCGErrorIllegalArgument, CGDisplayWaitForBeamPositionOutsideLines(kUnknown, 0, 10));
}

TEST_F(SimTest, StereoOnlyOnAStereoCapableDisplay) {
  EXPECT_EQ(kCGErrorRangeCheck, CGDisplaySetStereoOperation(kStudio, 1, 0, 0));
  EXPECT_EQ(kCGErrorSuccess, CGDisplaySetStereoOperation(kProjector, 1, 1, 0));
  EXPECT_TRUE(CGDisplayIsStereo(kProjector));
  EXPECT_EQ(kCGErrorSuccess, CGDisplaySetStereoOperation(kProjector, 0, 0, 0));
  EXPECT_FALSE(CGDisplayIsStereo(kProjector));
}

// One probe request, the result it must return, and the rotation and width the display must have
// afterwards.
struct ProbeCase {
  uint32_t option;
  IOReturn result;
  uint32_t degrees;
  float width;
};

TEST_F(SimTest, ProbeRotatesByTheTransformBits) {
  // The rows run in order on one display with no reset between them, so each starts from the
  // rotation the last one left. The row with 0x400 turns the display back to 0 degrees, which the
  // two rows after it rely on when they expect 0 and 2560.
  const ProbeCase cases[] = {
      {0x300400, kIOReturnSuccess, 90, 1440},                                            // 90 degrees: axes swapped
      {0x600400, kIOReturnSuccess, 180, 2560}, {0x500400, kIOReturnSuccess, 270, 1440},  // 5243904
      {0x400, kIOReturnSuccess, 0, 2560},      {0x100400, kIOReturnUnsupported, 0, 2560},
      {0x300000, kIOReturnSuccess, 0, 2560},  // no set-transform bit: nothing changes
  };
  io_service_t service = CGDisplayIOServicePort(kStudio);
  for (const ProbeCase &c : cases) {
    EXPECT_EQ(c.result, IOServiceRequestProbe(service, c.option)) << c.option;
    // The option is recorded even when the request is refused, as the unsupported row shows.
    EXPECT_EQ(c.option, SimLastProbeOption(service));
    EXPECT_EQ(c.degrees, SimRotationDegrees(kStudio));
    // The function is tested for null before the call, so the case also runs where the system does
    // not provide it.
    if (CGDisplayRotation) { EXPECT_EQ(double(c.degrees), CGDisplayRotation(kStudio)); }
    EXPECT_EQ(c.width, CGDisplayBounds(kStudio).size.width) << c.option;
  }
  // Neither zero nor a port that belongs to no display is accepted as a service.
  EXPECT_EQ(kIOReturnBadArgument, IOServiceRequestProbe(0, 0x400));
  EXPECT_EQ(kIOReturnBadArgument, IOServiceRequestProbe(0xBAD, 0x400));
}
