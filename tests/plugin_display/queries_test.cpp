// Per-display queries: each forwards the receiver's ID to its one Quartz function and gives
// the answer in the declared host type (unsigned 32-bit values bit for bit, floats widened,
// booleans from the system's answer), for known, unknown and zero IDs alike.
#include "display_fixture.h"

#include <functional>

namespace display_test {
namespace {

// Adds nothing to the shared fixture. It exists so that TEST_P and the instantiation at the end
// have a suite of their own to refer to.
class QueriesTest : public DisplayTest {};

// The default layout's four displays, then two IDs that name none. Loops over this list also prove
// that such IDs are passed on to Quartz and not answered early.
const uint32_t kAllIDs[] = {kColorLCD, kStudio, kProjector, kSpare, 0, kUnknown};

struct NumberQuery {
  const char *member;
  const char *function;
  // Wide enough for both readings of a 32-bit answer; the cast inside each lambda chooses one. A
  // serial number of 2147483649 becomes -2147483647 through int32_t but would stay positive
  // through uint32_t.
  std::function<int64_t(uint32_t)> system;  // the system's answer, as the host should show it
};

// Integer and UInt32 results against the system's own answer, one call each.
TEST_P(QueriesTest, NumbersMatchTheSystem) {
  // Each cast must match the member's declared host type: ShieldingWindowID is the unsigned one,
  // the rest are Integers. A wrong cast would go unnoticed until an answer reached 2^31.
  const NumberQuery queries[] = {
      {"UnitNumber", "CGDisplayUnitNumber", [](uint32_t d) { return (int32_t)CGDisplayUnitNumber(d); }},
      {"VendorNumber", "CGDisplayVendorNumber", [](uint32_t d) { return (int32_t)CGDisplayVendorNumber(d); }},
      {"ModelNumber", "CGDisplayModelNumber", [](uint32_t d) { return (int32_t)CGDisplayModelNumber(d); }},
      {"SerialNumber", "CGDisplaySerialNumber", [](uint32_t d) { return (int32_t)CGDisplaySerialNumber(d); }},
      {"OpenGLDisplayMask", "CGDisplayIDToOpenGLDisplayMask",
       [](uint32_t d) { return (int32_t)CGDisplayIDToOpenGLDisplayMask(d); }},
      {"PixelsWide", "CGDisplayPixelsWide", [](uint32_t d) { return (int32_t)CGDisplayPixelsWide(d); }},
      {"PixelsHigh", "CGDisplayPixelsHigh", [](uint32_t d) { return (int32_t)CGDisplayPixelsHigh(d); }},
      {"ShieldingWindowID", "CGShieldingWindowID", [](uint32_t d) { return (uint32_t)CGShieldingWindowID(d); }},
  };
  for (const auto &q : queries) {
    for (uint32_t id : kAllIDs) {
      SCOPED_TRACE(std::string(q.member) + " of " + std::to_string(id));
      Value display = Display(id);
      // Cleared after the display object is made and before the member is called, so the count
      // below covers that call alone.
      SimResetCallLog();
      Value result = Call(display, q.member);
      // The log is read before the test puts the same question to the system itself, so its own
      // call cannot be mistaken for the plug-in's.
      EXPECT_EQ(SimCallCount(q.function), 1);
      EXPECT_EQ(LastArgs(q.function), std::to_string(id));
      int64_t expected = q.system(id);
      // The result's kind picks the accessor, and both sides are compared as 64-bit numbers. With
      // the top bit set, a result of the wrong signedness differs by 2^32 and fails; below 2^31
      // both kinds read the same.
      EXPECT_EQ(result.kind() == Value::Kind::UInt32 ? (int64_t)result.AsUInt32() : (int64_t)result.AsInt32(),
                expected);
    }
  }
}

// The numbers of the default layout, the serial number above 2^31 reading negative.
TEST_P(QueriesTest, DefaultLayoutNumbers) {
  // Literal numbers, so a changed layout shows up here, where a comparison with the system's own
  // answer would still pass. Studio's serial -2147483647 is 2147483649 less 2^32; the projector's
  // 305419896 is below 2^31 and stays positive.
  const struct {
    uint32_t id;
    const char *member;
    int32_t expected;
  } cases[] = {
      {kColorLCD, "VendorNumber", 1552},
      {kColorLCD, "ModelNumber", 41001},
      {kColorLCD, "PixelsWide", 1440},
      {kColorLCD, "PixelsHigh", 900},
      {kStudio, "SerialNumber", -2147483647},
      {kStudio, "UnitNumber", 1},
      {kStudio, "PixelsWide", 2560},
      {kProjector, "SerialNumber", 305419896},
      {kSpare, "OpenGLDisplayMask", 8},
      {kUnknown, "OpenGLDisplayMask", 0},
      {kUnknown, "PixelsWide", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.member) + " of " + std::to_string(c.id));
    EXPECT_EQ(Call(Display(c.id), c.member).AsInt32(), c.expected);
  }
}

// The physical size comes back as exactly the system's float, widened.
TEST_P(QueriesTest, ScreenSizeWidenedExactly) {
  for (uint32_t id : kAllIDs) {
    SCOPED_TRACE(id);
    // Going from float to double loses nothing, so the comparisons can be exact and need no
    // tolerance.
    CGSize size = CGDisplayScreenSize(id);
    Value display = Display(id);
    EXPECT_EQ(Call(display, "ScreenSizeWidth").AsDouble(), (double)size.width);
    EXPECT_EQ(Call(display, "ScreenSizeHeight").AsDouble(), (double)size.height);
  }
  // The f suffix matters: 596.7f widens to about 596.7000122, which is not the double 596.7. A
  // plug-in that rounded the value or went through decimal text would fail here.
  EXPECT_EQ(Call(Display(kStudio), "ScreenSizeWidth").AsDouble(), (double)596.7f);
  EXPECT_EQ(Call(Display(kStudio), "ScreenSizeHeight").AsDouble(), (double)335.6f);
}

struct FlagQuery {
  const char *member;
  const char *function;
  // A plain function pointer is enough, since the Quartz functions listed already have this
  // signature and need no cast of their result.
  boolean_t (*system)(CGDirectDisplayID);
};

// Yes-or-no questions against the system's answers, and the default layout's states.
TEST_P(QueriesTest, FlagsMatchTheSystem) {
  const FlagQuery flags[] = {
      {"UsesOpenGLAcceleration", "CGDisplayUsesOpenGLAcceleration", CGDisplayUsesOpenGLAcceleration},
      {"IsStereo", "CGDisplayIsStereo", CGDisplayIsStereo},
      {"IsInHWMirrorSet", "CGDisplayIsInHWMirrorSet", CGDisplayIsInHWMirrorSet},
      {"IsAlwaysInMirrorSet", "CGDisplayIsAlwaysInMirrorSet", CGDisplayIsAlwaysInMirrorSet},
      {"IsInMirrorSet", "CGDisplayIsInMirrorSet", CGDisplayIsInMirrorSet},
      {"IsOnline", "CGDisplayIsOnline", CGDisplayIsOnline},
      {"IsMain", "CGDisplayIsMain", CGDisplayIsMain},
      {"IsBuiltin", "CGDisplayIsBuiltin", CGDisplayIsBuiltin},
      {"IsAsleep", "CGDisplayIsAsleep", CGDisplayIsAsleep},
      {"IsActive", "CGDisplayIsActive", CGDisplayIsActive},
      {"IsCaptured", "CGDisplayIsCaptured", CGDisplayIsCaptured},
      {"CanSetPalette", "CGDisplayCanSetPalette", CGDisplayCanSetPalette},
  };
  for (const auto &f : flags) {
    for (uint32_t id : kAllIDs) {
      SCOPED_TRACE(std::string(f.member) + " of " + std::to_string(id));
      Value display = Display(id);
      SimResetCallLog();
      Value result = Call(display, f.member);
      // The kind is checked on its own because an Integer 0 or 1 would not be the declared host
      // type.
      EXPECT_EQ(result.kind(), Value::Kind::Boolean);
      EXPECT_EQ(SimCallCount(f.function), 1);
      // boolean_t is an integer type, so it is compared with 0 before it meets a C++ bool: any
      // nonzero answer counts as true.
      EXPECT_EQ(result.AsBoolean(), f.system(id) != 0);
    }
  }
  // Online, active and asleep are separate states: the projector is online but not active because
  // it mirrors, and the spare display is online although asleep.
  const struct {
    uint32_t id;
    const char *member;
    bool expected;
  } states[] = {
      {kColorLCD, "IsMain", true},           {kColorLCD, "IsBuiltin", true},  {kStudio, "IsMain", false},
      {kStudio, "IsActive", true},           {kProjector, "IsActive", false}, {kProjector, "IsOnline", true},
      {kProjector, "IsInHWMirrorSet", true}, {kSpare, "IsAsleep", true},      {kSpare, "IsOnline", true},
      {kUnknown, "IsOnline", false},
  };
  for (const auto &s : states) {
    SCOPED_TRACE(std::string(s.member) + " of " + std::to_string(s.id));
    EXPECT_EQ(Call(Display(s.id), s.member).AsBoolean(), s.expected);
  }
}

// Mirroring gives new display objects, one holding 0 for a display that mirrors nothing.
TEST_P(QueriesTest, MirrorAndPrimaryDisplays) {
  // An expected 0 means an object whose Handle is 0, not a nil result. Host code therefore has to
  // test the handle to learn that nothing is mirrored.
  const struct {
    uint32_t id;
    const char *member;
    uint32_t expected;
  } cases[] = {
      {kProjector, "MirrorsDisplay", kColorLCD}, {kColorLCD, "MirrorsDisplay", 0},     {kStudio, "MirrorsDisplay", 0},
      {kProjector, "PrimaryDisplay", kColorLCD}, {kStudio, "PrimaryDisplay", kStudio}, {kUnknown, "MirrorsDisplay", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.member) + " of " + std::to_string(c.id));
    Value display = Display(c.id);
    Value result = Call(display, c.member);
    // Ends the test here if the result is nil or of another class, before its Handle is read.
    ASSERT_EQ(host_->ClassName(result), "CGDisplayQZX");
    // Studio is its own primary display, so the handle alone could not tell a new object from the
    // receiver handed back.
    EXPECT_NE(result.Object(), display.Object());
    // Handle is a signed Integer, so it is cast back before comparing: Studio's reads -1707402235,
    // which is the ID 2587565061.
    EXPECT_EQ((uint32_t)Property(result, "Handle").AsInt32(), c.expected);
  }
}

// Bounds as a new CGRectQZX of the system's floats; nil without the sibling plug-in.
TEST_P(QueriesTest, Bounds) {
  // Coordinates start at the main display's top left corner and grow downward. Studio begins at
  // the main display's right edge, 1440, and its Y of -270 puts its top above the main display's.
  Value bounds = Call(Display(kStudio), "Bounds");
  ASSERT_EQ(host_->ClassName(bounds), "CGRectQZX");
  EXPECT_EQ(Property(bounds, "X").AsDouble(), 1440.0);
  EXPECT_EQ(Property(bounds, "Y").AsDouble(), -270.0);
  EXPECT_EQ(Property(bounds, "Width").AsDouble(), 2560.0);
  EXPECT_EQ(Property(bounds, "Height").AsDouble(), 1440.0);
  // Lets go of the rectangle before the next Start, so the test holds no object from the first
  // setup by then.
  bounds = Value();

  Start(NoSiblings());
  EXPECT_TRUE(Call(Display(kStudio), "Bounds").IsNil());
  // Quartz is still asked for the bounds even when there is no class to hold the answer.
  EXPECT_EQ(SimCallCount("CGDisplayBounds"), 1);
}

// Rotation: 0.0 without the function (10.4), else the system's degrees.
TEST_P(QueriesTest, Rotation) {
  Value display = Display(kStudio);
  // Without the system function, SetRotation still answers 0 yet changes nothing, so the second
  // reading stays 0.0. The return keeps the expectations for later systems from running.
  if (!ReleaseAtLeast("10.5")) {
    EXPECT_EQ(Call(display, "Rotation").AsDouble(), 0.0);
    EXPECT_EQ(Call(display, "SetRotation", {Value::Int32(90)}).AsInt32(), 0);
    EXPECT_EQ(Call(display, "Rotation").AsDouble(), 0.0);
    return;
  }
  EXPECT_EQ(Call(display, "Rotation").AsDouble(), 0.0);
  EXPECT_EQ(Call(display, "SetRotation", {Value::Int32(-90)}).AsInt32(), 0);
  // The angle comes back in the range from 0 up to 360, so -90 reads as -90 + 360 = 270.
  EXPECT_EQ(Call(display, "Rotation").AsDouble(), 270.0);
  // One system query for each of the two Rotation reads; setting the rotation adds none.
  EXPECT_EQ(SimCallCount("CGDisplayRotation"), 2);
}

// The beam moves between calls: one call with the receiver's ID, a UInt32 back.
TEST_P(QueriesTest, BeamPosition) {
  for (uint32_t id : kAllIDs) {
    SCOPED_TRACE(id);
    Value display = Display(id);
    SimResetCallLog();
    // The value itself is not compared, because a second reading by the test could rightly differ.
    // Kind, call count and argument are what can be checked.
    Value position = Call(display, "BeamPosition");
    EXPECT_EQ(position.kind(), Value::Kind::UInt32);
    EXPECT_EQ(SimCallCount("CGDisplayBeamPosition"), 1);
    EXPECT_EQ(LastArgs("CGDisplayBeamPosition"), std::to_string(id));
  }
}

// The IOKit port as a pointer value, the system's port unchanged.
TEST_P(QueriesTest, IOServicePort) {
  for (uint32_t id : kAllIDs) {
    SCOPED_TRACE(id);
    Value port = Call(Display(id), "IOServicePort");
    EXPECT_EQ(port.kind(), Value::Kind::Ptr);
    // Both sides are compared as unsigned integers of pointer width, so a port with its top bit
    // set must not be sign-extended on its way into the pointer.
    EXPECT_EQ((uintptr_t)port.AsPtr(), (uintptr_t)CGDisplayIOServicePort(id));
  }
}

// The class carries its constants with the values host code reads mode dictionaries by.
TEST_P(QueriesTest, Constants) {
  // The texts cannot be derived from the names: kCGDisplayWidth holds Width, but
  // kCGDisplayBytesPerRow holds its own full name. They serve as dictionary keys, so a misspelt
  // one would find no entry.
  const struct {
    const char *name;
    const char *text;  // null for the Integer constants
    int32_t number;
  } constants[] = {
      {"kCGCaptureNoOptions", nullptr, 0},
      {"kCGCaptureNoFill", nullptr, 1},
      {"kCGDisplayWidth", "Width", 0},
      {"kCGDisplayHeight", "Height", 0},
      {"kCGDisplayMode", "Mode", 0},
      {"kCGDisplayBitsPerPixel", "BitsPerPixel", 0},
      {"kCGDisplayBitsPerSample", "BitsPerSample", 0},
      {"kCGDisplaySamplesPerPixel", "SamplesPerPixel", 0},
      {"kCGDisplayRefreshRate", "RefreshRate", 0},
      {"kCGDisplayModeUsableForDesktopGUI", "UsableForDesktopGUI", 0},
      {"kCGDisplayIOFlags", "IOFlags", 0},
      {"kCGDisplayBytesPerRow", "kCGDisplayBytesPerRow", 0},
      {"kCGIODisplayModeID", "IODisplayModeID", 0},
      {"kCGDisplayModeIsSafeForHardware", "kCGDisplayModeIsSafeForHardware", 0},
      {"kCGDisplayModeIsInterlaced", "kCGDisplayModeIsInterlaced", 0},
      {"kCGDisplayModeIsStretched", "kCGDisplayModeIsStretched", 0},
      {"kCGDisplayModeIsTelevisionOutput", "kCGDisplayModeIsTelevisionOutput", 0},
  };
  for (const auto &c : constants) {
    SCOPED_TRACE(c.name);
    Value value;
    ASSERT_TRUE(host_->Constant("CGDisplayQZX", c.name, &value));
    // A null text selects the numeric check; for text constants the number column is unused. The
    // unbraced else belongs to this if, as gtest's macros are written to avoid capturing it.
    if (c.text) EXPECT_EQ(value.ToUTF8(), c.text);
    else EXPECT_EQ(value.AsInt32(), c.number);
  }
}

// What the host received: the member counts of the display class and the sizes of all five.
TEST_P(QueriesTest, Registrations) {
  // Rows are matched by position, so the order of registration is checked too. Adding or removing
  // a member means changing the count here; shared methods are counted apart from the instance
  // methods.
  const struct {
    const char *name;
    uint32_t dataSize, properties, methods, constants, sharedMethods;
  } expected[] = {
      {"CGDisplayTransferFormulaQZX", 80, 9, 0, 0, 0},
      {"CGDisplayQZX", 16, 1, 56, 17, 14},
      {"CGDisplayConfigQZX", 16, 2, 7, 3, 1},
      {"CGDisplayModeQZX", 16, 1, 10, 0, 0},
      {"CGDisplayReconfigurationEventQZX", 0, 0, 0, 11, 0},
  };
  // Searching backward from position 0 can match only at the start of the name, so this keeps
  // names beginning with CGDisplay and leaves out the sibling classes such as CGRectQZX.
  std::vector<const qzx_host::Host::Registration *> ours;
  for (const auto &r : host_->Registrations())
    if (r.name.rfind("CGDisplay", 0) == 0) ours.push_back(&r);
  // Must stop the test on a mismatch, because the loop below indexes five entries without checking
  // again.
  ASSERT_EQ(ours.size(), 5u);
  for (size_t i = 0; i < 5; i++) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(ours[i]->name, expected[i].name);
    EXPECT_FALSE(ours[i]->refused);
    // The version registered has to follow the host level this run was started with, not a fixed
    // number.
    EXPECT_EQ(ours[i]->version, (uint32_t)GetParam().level);
    EXPECT_EQ(ours[i]->dataSize, expected[i].dataSize);
    EXPECT_EQ(ours[i]->propertyCount, expected[i].properties);
    EXPECT_EQ(ours[i]->methodCount, expected[i].methods);
    EXPECT_EQ(ours[i]->constantCount, expected[i].constants);
    EXPECT_EQ(ours[i]->sharedMethodCount, expected[i].sharedMethods);
  }
  // A host log line that names one of these classes fails the test and is printed; lines about
  // other classes are let through.
  for (const auto &line : host_->Log()) EXPECT_EQ(line.find("CGDisplay"), std::string::npos) << line;
}

// Runs each test above once per host level. A TEST_P suite has no parameters, and so no runs,
// until it is instantiated.
INSTANTIATE_OVER_HOST_LEVELS(QueriesTest);

}  // namespace
}  // namespace display_test
