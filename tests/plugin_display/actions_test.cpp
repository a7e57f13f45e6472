// Actions on displays: rotation through IOKit, stereo, capture and release, the cursor, the
// beam, and the shared actions on every display. Each returns the system's code unchanged.
#include "display_fixture.h"

#include <IOKit/IOKitLib.h>

namespace display_test {
namespace {

class ActionsTest : public DisplayTest {};

constexpr int32_t kIOReturnBadArgumentCode = (int32_t)0xE00002C2;

// The option word that SetRotation hands IOKit, for negative, odd and large angles.
TEST_P(ActionsTest, SetRotationOptionWords) {
  const struct {
    int32_t angle;
    uint32_t option;
  } cases[] = {
      {-361, 1024},    {-360, 1024},    {-90, 5243904},    {0, 1024},      {1, 1024},      {45, 1024},
      {90, 3146752},   {180, 6292480},  {270, 5243904},    {450, 3146752}, {630, 5243904}, {720, 1024},
      {-180, 6292480}, {-270, 3146752}, {INT32_MIN, 1024},  // -2147483648 is 232 modulo 360
  };
  Value display = Display(kStudio);
  uint32_t service = CGDisplayIOServicePort(kStudio);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.angle);
    SimResetCallLog();
    EXPECT_EQ(Call(display, "SetRotation", {Value::Int32(c.angle)}).AsInt32(), 0);
    EXPECT_EQ(SimCallCount("IOServiceRequestProbe"), 1);
    EXPECT_EQ(LastArgs("IOServiceRequestProbe"), std::to_string(service) + ", " + std::to_string(c.option));
    EXPECT_EQ(SimLastProbeOption(service), c.option);
  }
}

// A display without a service still goes to IOKit, and IOKit's code comes back unchanged.
TEST_P(ActionsTest, SetRotationPassesIOKitErrors) {
  for (uint32_t id : {0u, kUnknown}) {
    SCOPED_TRACE(id);
    SimResetCallLog();
    int32_t expected = IOServiceRequestProbe(CGDisplayIOServicePort(id), 0x400);
    SimResetCallLog();
    EXPECT_EQ(Call(Display(id), "SetRotation", {Value::Int32(90)}).AsInt32(), expected);
    EXPECT_EQ(expected, kIOReturnBadArgumentCode);
    EXPECT_EQ(SimCallCount("CGDisplayIOServicePort"), 1);
    EXPECT_EQ(SimCallCount("IOServiceRequestProbe"), 1);
  }
  SimFailNext("IOServiceRequestProbe", (int32_t)0xE00002C7);
  EXPECT_EQ(Call(Display(kColorLCD), "SetRotation", {Value::Int32(0)}).AsInt32(), (int32_t)0xE00002C7);
}

// Actions whose only output is the CGError: arguments as Quartz gets them, errors passed on.
TEST_P(ActionsTest, ErrorCodesAndArguments) {
  const struct {
    const char *name;
    uint32_t id;
    const char *member;
    std::vector<Value> args;
    const char *function;
    std::string quartzArgs;
    int32_t expected;
  } cases[] = {
      {"stereo on",
       kProjector,
       "SetStereoOperation",
       {Value::Boolean(true), Value::Boolean(false), Value::Int32(0)},
       "CGDisplaySetStereoOperation",
       "992612368, 1, 0, 0",
       0},
      {"stereo unsupported",
       kColorLCD,
       "SetStereoOperation",
       {Value::Boolean(true), Value::Boolean(true), Value::Int32(7)},
       "CGDisplaySetStereoOperation",
       "69733382, 1, 1, 7",
       kCGErrorRangeCheck},
      {"capture", kStudio, "Capture", {}, "CGDisplayCapture", "2587565061", 0},
      {"release", kStudio, "Release", {}, "CGDisplayRelease", "2587565061", 0},
      {"capture no fill",
       kStudio,
       "CaptureWithOptions",
       {Value::Int32(1)},
       "CGDisplayCaptureWithOptions",
       "2587565061, 1",
       0},
      {"release again", kStudio, "Release", {}, "CGDisplayRelease", "2587565061", 0},
      {"capture unknown", kUnknown, "Capture", {}, "CGDisplayCapture", "12345", kCGErrorIllegalArgument},
      {"hide", kColorLCD, "HideCursor", {}, "CGDisplayHideCursor", "69733382", 0},
      {"show", kColorLCD, "ShowCursor", {}, "CGDisplayShowCursor", "69733382", 0},
      {"move",
       kColorLCD,
       "MoveCursorToPoint",
       {Value::Double(0.1), Value::Double(0.2)},
       "CGDisplayMoveCursorToPoint",
       "69733382, 0.1, 0.2",
       0},
      {"beam",
       kStudio,
       "WaitForBeamPositionOutsideLines",
       {Value::UInt32(10), Value::UInt32(3000000000u)},
       "CGDisplayWaitForBeamPositionOutsideLines",
       "2587565061, 10, 3000000000",
       0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    SimResetCallLog();
    Value display = Display(c.id);
    EXPECT_EQ(Call(display, c.member, c.args).AsInt32(), c.expected);
    EXPECT_EQ(SimCallCount(c.function), 1);
    EXPECT_EQ(LastArgs(c.function), c.quartzArgs);
  }
}

// Quartz failures reach host code as the same number.
TEST_P(ActionsTest, InjectedFailures) {
  const struct {
    const char *member;
    const char *function;
  } cases[] = {
      {"Capture", "CGDisplayCapture"},
      {"Release", "CGDisplayRelease"},
      {"HideCursor", "CGDisplayHideCursor"},
      {"ShowCursor", "CGDisplayShowCursor"},
  };
  Value display = Display(kColorLCD);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.member);
    SimFailNext(c.function, kCGErrorCannotComplete);
    EXPECT_EQ(Call(display, c.member).AsInt32(), kCGErrorCannotComplete);
  }
}

// Capture state as the system keeps it, seen through the members.
TEST_P(ActionsTest, CaptureAndCursorState) {
  Value display = Display(kStudio);
  EXPECT_EQ(Call(display, "CaptureWithOptions", {Value::Int32(kCGCaptureNoFill)}).AsInt32(), 0);
  EXPECT_EQ(SimIsCaptured(kStudio), 1);
  EXPECT_EQ(SimCaptureOptions(kStudio), (uint32_t)kCGCaptureNoFill);
  EXPECT_EQ(SimIsBlackFilled(kStudio), 0);
  EXPECT_TRUE(Call(display, "IsCaptured").AsBoolean());
  EXPECT_NE(Call(display, "ShieldingWindowID").AsUInt32(), 0u);
  EXPECT_EQ(Call(display, "ShieldingWindowID").AsUInt32(), SimShieldingWindowID(kStudio));
  EXPECT_EQ(Call(display, "Release").AsInt32(), 0);
  EXPECT_FALSE(Call(display, "IsCaptured").AsBoolean());

  EXPECT_EQ(Call(display, "HideCursor").AsInt32(), 0);
  EXPECT_EQ(Call(display, "HideCursor").AsInt32(), 0);
  EXPECT_EQ(SimCursorHideCount(), 2);
  EXPECT_EQ(Call(display, "ShowCursor").AsInt32(), 0);
  EXPECT_EQ(SimCursorHideCount(), 1);
  Call(display, "ShowCursor");

  // The point is relative to the studio display's upper left corner (1440, -270).
  EXPECT_EQ(Call(display, "MoveCursorToPoint", {Value::Double(10.5), Value::Double(20)}).AsInt32(), 0);
  int32_t x = 0, y = 0;
  SimCursorPosition(&x, &y);
  EXPECT_EQ(x, 1450);
  EXPECT_EQ(y, -250);
}

// The shared actions on all displays.
TEST_P(ActionsTest, SharedActions) {
  EXPECT_EQ(Shared("CaptureAllDisplaysWithOptions", {Value::Int32(1)}).AsInt32(), 0);
  EXPECT_EQ(LastArgs("CGCaptureAllDisplaysWithOptions"), "1");
  EXPECT_EQ(SimCaptureOptions(kColorLCD), 1u);
  EXPECT_EQ(Shared("ReleaseAllDisplays").AsInt32(), 0);
  EXPECT_EQ(SimIsCaptured(kColorLCD), 0);

  // Options outside the two constants go to Quartz unchanged.
  Shared("CaptureAllDisplaysWithOptions", {Value::Int32(-1)});
  EXPECT_EQ(LastArgs("CGCaptureAllDisplaysWithOptions"), "4294967295");
  Shared("ReleaseAllDisplays");

  EXPECT_EQ(Shared("CaptureAllDisplays").AsInt32(), 0);
  EXPECT_EQ(SimIsCaptured(kStudio), 1);
  EXPECT_EQ(SimIsBlackFilled(kStudio), 1);
  SimFailNext("CGReleaseAllDisplays", kCGErrorFailure);
  EXPECT_EQ(Shared("ReleaseAllDisplays").AsInt32(), kCGErrorFailure);
  EXPECT_EQ(Shared("ReleaseAllDisplays").AsInt32(), 0);
  SimFailNext("CGCaptureAllDisplays", kCGErrorCannotComplete);
  EXPECT_EQ(Shared("CaptureAllDisplays").AsInt32(), kCGErrorCannotComplete);

  Value level = Shared("ShieldingWindowLevel");
  EXPECT_EQ(level.AsInt32(), 2147483628);

  Shared("RestoreColorSyncSettings");
  EXPECT_EQ(SimCallCount("CGDisplayRestoreColorSyncSettings"), 1);
}

// The last mouse delta through the two byref arguments, zeroed when nothing moved.
TEST_P(ActionsTest, LastMouseDelta) {
  Value dx = Value::Int32(99), dy = Value::Int32(99);
  std::string error;
  Value out;
  SimMoveMouse(5, -3);
  ASSERT_TRUE(host_->CallShared("CGDisplayQZX", "GetLastMouseDelta", {&dx, &dy}, &out, &error)) << error;
  EXPECT_EQ(dx.AsInt32(), 5);
  EXPECT_EQ(dy.AsInt32(), -3);
  ASSERT_TRUE(host_->CallShared("CGDisplayQZX", "GetLastMouseDelta", {&dx, &dy}, &out, &error));
  EXPECT_EQ(dx.AsInt32(), 0);
  EXPECT_EQ(dy.AsInt32(), 0);
  // A call that writes nothing (the fault returns before the outputs) still leaves 0s, not
  // the variables' old values nor whatever the stack held.
  dx = Value::Int32(99);
  dy = Value::Int32(-99);
  SimMoveMouse(7, 8);
  SimFailNext("CGGetLastMouseDelta", 0);
  ASSERT_TRUE(host_->CallShared("CGDisplayQZX", "GetLastMouseDelta", {&dx, &dy}, &out, &error));
  EXPECT_EQ(SimCallCount("CGGetLastMouseDelta"), 3);
  EXPECT_EQ(dx.AsInt32(), 0);
  EXPECT_EQ(dy.AsInt32(), 0);
}

INSTANTIATE_OVER_HOST_LEVELS(ActionsTest);

}  // namespace
}  // namespace display_test
