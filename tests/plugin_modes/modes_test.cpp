// Mode objects: CGDisplayModeQZX and the AllDisplayModes, DisplayMode and SetDisplayMode
// members of CGDisplayQZX, at host levels 9 to 12 on the release of the run. Before 10.6 the
// mode functions are absent; before 10.8, and in the development environment, there are no
// pixel sizes and the pixel accessors give the sizes in points. The fixture checks after every
// case that each host object, host string and CF object has been given back.
#include "display_fixture.h"

namespace display_test {
namespace {

constexpr const char *kEncoding32 = "--------RRRRRRRRGGGGGGGGBBBBBBBB";

// What the system itself says of one mode, read directly.
struct SystemMode {
  int32_t width, height, pixelWidth, pixelHeight, modeID;
  uint32_t ioFlags;
  double refreshRate;
  bool usable;
  std::string encoding;
};

std::string Text(CFStringRef s) {
  if (s == nullptr) return "";
  char buffer[256] = {};
  CFStringGetCString(s, buffer, sizeof buffer, kCFStringEncodingUTF8);
  return buffer;
}

SystemMode ReadSystemMode(CGDisplayModeRef mode, bool pixelSizes) {
  SystemMode m;
  m.width = (int32_t)CGDisplayModeGetWidth(mode);
  m.height = (int32_t)CGDisplayModeGetHeight(mode);
  m.pixelWidth = pixelSizes ? (int32_t)CGDisplayModeGetPixelWidth(mode) : m.width;
  m.pixelHeight = pixelSizes ? (int32_t)CGDisplayModeGetPixelHeight(mode) : m.height;
  m.modeID = CGDisplayModeGetIODisplayModeID(mode);
  m.ioFlags = CGDisplayModeGetIOFlags(mode);
  m.refreshRate = CGDisplayModeGetRefreshRate(mode);
  m.usable = CGDisplayModeIsUsableForDesktopGUI(mode);
  CFStringRef encoding = CGDisplayModeCopyPixelEncoding(mode);
  m.encoding = Text(encoding);
  if (encoding) CFRelease(encoding);
  return m;
}

// Every mode of `display` as the system lists it; `pixelSizes`: read the pixel functions.
std::vector<SystemMode> SystemModes(uint32_t display, bool pixelSizes) {
  std::vector<SystemMode> modes;
  CFArrayRef list = CGDisplayCopyAllDisplayModes(display, nullptr);
  if (list == nullptr) return modes;
  for (CFIndex i = 0; i < CFArrayGetCount(list); i++)
    modes.push_back(ReadSystemMode((CGDisplayModeRef)CFArrayGetValueAtIndex(list, i), pixelSizes));
  CFRelease(list);
  return modes;
}

class ModesTest : public DisplayTest {
 protected:
  static bool HasModeObjects() { return ReleaseAtLeast("10.6"); }
  static bool HasPixelSizes() { return ReleaseAtLeast("10.8"); }

  void StartAs(bool inRuntime) {
    StartOptions options;
    options.inRuntime = inRuntime;
    Start(options);
  }

  // The elements of a host array, in order.
  std::vector<Value> Elements(const Value &array) {
    std::vector<Value> elements;
    EXPECT_TRUE(host_->IsArray(array)) << array.TypeName();
    for (int32_t i = 0; i <= host_->ArrayUBound(array); i++) {
      Value element;
      EXPECT_TRUE(host_->ArrayGet(array, i, &element));
      elements.push_back(element);
    }
    return elements;
  }

  // The wrapped CGDisplayModeRef of a mode object, through Handle.
  CGDisplayModeRef HandleOf(const Value &mode) {
    return (CGDisplayModeRef)(uintptr_t)Property(mode, "Handle").AsUInt32();
  }

  // What the mode object's accessors give.
  SystemMode Read(const Value &mode) {
    SystemMode m;
    m.width = Call(mode, "Width").AsInt32();
    m.height = Call(mode, "Height").AsInt32();
    m.pixelWidth = Call(mode, "PixelWidth").AsInt32();
    m.pixelHeight = Call(mode, "PixelHeight").AsInt32();
    m.modeID = Call(mode, "IODisplayModeID").AsInt32();
    m.ioFlags = Call(mode, "IOFlags").AsUInt32();
    m.refreshRate = Call(mode, "RefreshRate").AsDouble();
    m.usable = Call(mode, "IsUsableForDesktopGUI").AsBoolean();
    Value encoding = Call(mode, "PixelEncoding");
    m.encoding = encoding.IsNil() ? "" : encoding.ToUTF8();
    return m;
  }

  static void ExpectSame(const SystemMode &got, const SystemMode &want) {
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_EQ(got.pixelWidth, want.pixelWidth);
    EXPECT_EQ(got.pixelHeight, want.pixelHeight);
    EXPECT_EQ(got.modeID, want.modeID);
    EXPECT_EQ(got.ioFlags, want.ioFlags);
    EXPECT_EQ(got.refreshRate, want.refreshRate);
    EXPECT_EQ(got.usable, want.usable);
    EXPECT_EQ(got.encoding, want.encoding);
  }
};

// Before 10.6: no list, no current mode, and no switch (no system call made).
TEST_P(ModesTest, AbsentBefore10_6) {
  if (HasModeObjects()) GTEST_SKIP() << "the mode functions exist on " << Release();
  for (uint32_t id : {kColorLCD, kStudio, kUnknown}) {
    SCOPED_TRACE(id);
    Value display = Display(id);
    Value all = Call(display, "AllDisplayModes");
    EXPECT_TRUE(host_->IsArray(all));
    EXPECT_EQ(host_->ArrayUBound(all), -1);
    EXPECT_TRUE(Call(display, "DisplayMode").IsNil());
    EXPECT_EQ(Call(display, "SetDisplayMode", {Value()}).AsInt32(), -1);
    EXPECT_EQ(Call(display, "SetDisplayMode", {New("CGDisplayModeQZX")}).AsInt32(), -1);
  }
}

// The current mode's accessors, in a built application and in the development environment:
// points everywhere, pixels only where the late binding found the pixel functions. A
// framework that does not load at start leaves both pixel accessors on points; a lookup that
// fails leaves only its own accessor on points.
TEST_P(ModesTest, CurrentModeInPointsAndPixels) {
  if (!HasModeObjects()) GTEST_SKIP() << "no mode objects on " << Release();
  const struct {
    const char *label;
    bool inRuntime;
    const char *failsAtStart;  // a CoreFoundation call that fails once during the start, or null
    uint32_t display;
    SystemMode want;  // pixel sizes as a built application on 10.8 sees them
  } cases[] = {
      {"HiDPI main, built application",
       true,
       nullptr,
       kColorLCD,
       {1440, 900, 2880, 1800, 0, 0, 0.0, true, kEncoding32}},
      {"HiDPI main, development environment",
       false,
       nullptr,
       kColorLCD,
       {1440, 900, 1440, 900, 0, 0, 0.0, true, kEncoding32}},
      {"Studio, built application", true, nullptr, kStudio, {2560, 1440, 2560, 1440, 0, 0, 60.0, true, kEncoding32}},
      {"HiDPI main, framework not made",
       true,
       "CFBundleCreate",
       kColorLCD,
       {1440, 900, 1440, 900, 0, 0, 0.0, true, kEncoding32}},
      {"HiDPI main, framework not loaded",
       true,
       "CFBundleLoadExecutable",
       kColorLCD,
       {1440, 900, 1440, 900, 0, 0, 0.0, true, kEncoding32}},
      {"HiDPI main, pixel width not found",
       true,
       "CFBundleGetFunctionPointerForName",
       kColorLCD,
       {1440, 900, 1440, 1800, 0, 0, 0.0, true, kEncoding32}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    if (c.failsAtStart != nullptr) SimFailNext(c.failsAtStart, 0);
    StartAs(c.inRuntime);
    SimClearFaults();  // the start has taken it
    Value mode = Call(Display(c.display), "DisplayMode");
    ASSERT_EQ(host_->ClassName(mode), "CGDisplayModeQZX");
    SystemMode want = c.want;
    if (!HasPixelSizes()) {  // 10.6: the pixel accessors give points
      want.pixelWidth = want.width;
      want.pixelHeight = want.height;
    }
    want.modeID = SimCurrentModeID(c.display);
    CGDisplayModeRef handle = HandleOf(mode);
    ASSERT_NE(handle, nullptr);
    want.ioFlags = CGDisplayModeGetIOFlags(handle);
    ExpectSame(Read(mode), want);
    // The system's copy was released: the object holds the only retain.
    EXPECT_EQ(CFGetRetainCount(handle), 1);
  }
}

// AllDisplayModes wraps every mode in the system's order, each object holding the only
// retain on its mode, and releases the list at once.
TEST_P(ModesTest, AllDisplayModesInTheSystemsOrder) {
  if (!HasModeObjects()) GTEST_SKIP() << "no mode objects on " << Release();
  for (uint32_t id : {kColorLCD, kStudio, kProjector, kSpare}) {
    SCOPED_TRACE(id);
    std::vector<SystemMode> want = SystemModes(id, HasPixelSizes());
    ASSERT_FALSE(want.empty());
    long arraysBefore = SimLiveCFObjectsOfType(CFArrayGetTypeID());
    SimResetCallLog();
    Value all = Call(Display(id), "AllDisplayModes");
    EXPECT_EQ(SimCallCount("CGDisplayCopyAllDisplayModes"), 1);
    EXPECT_EQ(SimLiveCFObjectsOfType(CFArrayGetTypeID()), arraysBefore) << "the list is released";
    std::vector<Value> modes = Elements(all);
    ASSERT_EQ(modes.size(), want.size());
    for (size_t i = 0; i < modes.size(); i++) {
      SCOPED_TRACE(i);
      ASSERT_EQ(host_->ClassName(modes[i]), "CGDisplayModeQZX");
      ExpectSame(Read(modes[i]), want[i]);
      EXPECT_EQ(CFGetRetainCount(HandleOf(modes[i])), 1);
    }
  }
  // A display the system does not know gives no list: the empty array.
  Value none = Call(Display(kUnknown), "AllDisplayModes");
  EXPECT_EQ(host_->ArrayUBound(none), -1);
  EXPECT_TRUE(Call(Display(kUnknown), "DisplayMode").IsNil());
}

// The CF objects alive follow the host objects: one mode per mode object, none after.
TEST_P(ModesTest, LiveModesFollowTheObjects) {
  if (!HasModeObjects()) GTEST_SKIP() << "no mode objects on " << Release();
  long before = SimLiveCFObjects();
  {
    Value display = Display(kStudio);
    Value current = Call(display, "DisplayMode");
    EXPECT_EQ(SimLiveCFObjects(), before + 1);
    Value all = Call(display, "AllDisplayModes");
    long count = host_->ArrayUBound(all) + 1;
    EXPECT_EQ(count, 6);
    EXPECT_EQ(SimLiveCFObjects(), before + 1 + count);
    // A copy of an element in a second variable shares the object, not the mode.
    Value again = Elements(all)[0];
    EXPECT_EQ(SimLiveCFObjects(), before + 1 + count);
  }
  EXPECT_EQ(SimLiveCFObjects(), before);
}

// A mode the host cannot wrap is left out and keeps no retain: the host refusing the mode
// class, or making no object at all.
TEST_P(ModesTest, ModeThatCannotBeWrapped) {
  if (!HasModeObjects()) GTEST_SKIP() << "no mode objects on " << Release();
  StartOptions refusesModes;
  refusesModes.refusedClasses.insert("CGDisplayModeQZX");
  const struct {
    const char *label;
    StartOptions setup;
  } cases[] = {
      {"the host refuses CGDisplayModeQZX", refusesModes},
      {"the host makes no object", Withholding("PluginNewInstance")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    Start(c.setup);
    long before = SimLiveCFObjects();
    Value display = Display(kColorLCD);
    EXPECT_TRUE(Call(display, "DisplayMode").IsNil());
    EXPECT_EQ(SimCallCount("CGDisplayCopyDisplayMode"), 1);
    Value all = Call(display, "AllDisplayModes");
    EXPECT_TRUE(host_->IsArray(all));
    EXPECT_EQ(host_->ArrayUBound(all), -1);
    EXPECT_EQ(SimCallCount("CGDisplayCopyAllDisplayModes"), 1);
    EXPECT_EQ(SimLiveCFObjects(), before);
  }
}

// Without a result array AllDisplayModes gives nil and asks the system for nothing.
TEST_P(ModesTest, NoArrayNoList) {
  host_->FailNextArrayCreation();
  EXPECT_TRUE(Call(Display(kColorLCD), "AllDisplayModes").IsNil());
  EXPECT_EQ(SimCallCount("CGDisplayCopyAllDisplayModes"), 0);
}

// Null results of the system and refused switches come back as the defaults and errors.
TEST_P(ModesTest, SystemFailures) {
  if (!HasModeObjects()) GTEST_SKIP() << "no mode objects on " << Release();
  Value display = Display(kColorLCD);
  Value mode = Call(display, "DisplayMode");

  SimFailNext("CGDisplayCopyAllDisplayModes", 0);
  EXPECT_EQ(host_->ArrayUBound(Call(display, "AllDisplayModes")), -1);
  // An empty list gives the empty array and is released all the same.
  long arraysBefore = SimLiveCFObjectsOfType(CFArrayGetTypeID());
  SimEmptyNext("CGDisplayCopyAllDisplayModes");
  EXPECT_EQ(host_->ArrayUBound(Call(display, "AllDisplayModes")), -1);
  EXPECT_EQ(SimLiveCFObjectsOfType(CFArrayGetTypeID()), arraysBefore);
  SimFailNext("CGDisplayCopyDisplayMode", 0);
  EXPECT_TRUE(Call(display, "DisplayMode").IsNil());
  SimFailNext("CGDisplayModeCopyPixelEncoding", 0);
  EXPECT_TRUE(Call(mode, "PixelEncoding").IsNil());
  SimFailNext("CGDisplaySetDisplayMode", kCGErrorCannotComplete);
  EXPECT_EQ(Call(display, "SetDisplayMode", {mode}).AsInt32(), kCGErrorCannotComplete);
}

// SetDisplayMode hands the system the object's mode (null for nil or an empty object) and
// gives its answer; only a mode of the display itself switches it.
TEST_P(ModesTest, SetDisplayMode) {
  if (!HasModeObjects()) GTEST_SKIP() << "no mode objects on " << Release();
  Value main = Display(kColorLCD);
  std::vector<Value> ownModes = Elements(Call(main, "AllDisplayModes"));
  Value smaller;  // 1280x800 points
  for (const Value &m : ownModes)
    if (Call(m, "Width").AsInt32() == 1280) smaller = m;
  ASSERT_FALSE(smaller.IsNil());

  // What the system answers for a null mode and for a mode of another display.
  CGError nullAnswer = CGDisplaySetDisplayMode(kColorLCD, nullptr, nullptr);
  CGDisplayModeRef studioMode = CGDisplayCopyDisplayMode(kStudio);
  CGError foreignAnswer = CGDisplaySetDisplayMode(kColorLCD, studioMode, nullptr);
  CGDisplayModeRelease(studioMode);
  ASSERT_NE(nullAnswer, kCGErrorSuccess);
  ASSERT_NE(foreignAnswer, kCGErrorSuccess);

  const struct {
    const char *label;
    Value mode;
    int32_t result;
    int32_t width;  // of the main display's mode afterwards
  } cases[] = {
      {"nil", Value(), nullAnswer, 1440},
      {"made with New", New("CGDisplayModeQZX"), nullAnswer, 1440},
      {"another display's mode", Call(Display(kStudio), "DisplayMode"), foreignAnswer, 1440},
      {"its own mode", smaller, kCGErrorSuccess, 1280},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    SimResetCallLog();
    EXPECT_EQ(Call(main, "SetDisplayMode", {c.mode}).AsInt32(), c.result);
    EXPECT_EQ(SimCallCount("CGDisplaySetDisplayMode"), 1);
    int32_t width = 0, height = 0;
    ASSERT_EQ(SimCurrentModeSize(kColorLCD, &width, &height, nullptr, nullptr), 0);
    EXPECT_EQ(width, c.width);
  }
}

// An object that host code makes itself wraps no mode: Handle 0 and every default, on every
// release, without a call to the system.
TEST_P(ModesTest, ObjectMadeWithNewHasNoMode) {
  Value mode = New("CGDisplayModeQZX");
  ASSERT_EQ(host_->ClassName(mode), "CGDisplayModeQZX");
  EXPECT_EQ(Property(mode, "Handle").AsInt32(), 0);
  ExpectSame(Read(mode), SystemMode{0, 0, 0, 0, 0, 0, 0.0, false, ""});
  for (const char *function : {"CGDisplayModeGetWidth", "CGDisplayModeGetHeight", "CGDisplayModeGetRefreshRate",
                               "CGDisplayModeCopyPixelEncoding", "CGDisplayModeGetIOFlags",
                               "CGDisplayModeGetIODisplayModeID", "CGDisplayModeIsUsableForDesktopGUI"})
    EXPECT_EQ(SimCallCount(function), 0) << function;
}

// The class as the host received it: Handle read-only, the nine accessors with flags 4 and
// the constructor with 132, in this order, at both layouts.
TEST_P(ModesTest, ClassAsRegistered) {
  const qzx_host::Host::Registration *mode = nullptr;
  for (const auto &r : host_->Registrations())
    if (r.name == "CGDisplayModeQZX") mode = &r;
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->dataSize, 16u);
  EXPECT_FALSE(mode->refused);
  const std::vector<std::pair<std::string, uint32_t>> want = {
      {"PixelWidth as integer", 4},   {"PixelHeight as integer", 4}, {"IsUsableForDesktopGUI as boolean", 4},
      {"Width as integer", 4},        {"Height as integer", 4},      {"RefreshRate as double", 4},
      {"PixelEncoding as string", 4}, {"IOFlags as UInt32", 4},      {"IODisplayModeID as Int32", 4},
      {"Constructor", 132},
  };
  ASSERT_EQ(mode->methodCount, want.size());
  // Method records: 6 words in the current layout, their first 4 in the legacy one; the
  // declaration is word 2 and the flags word 3 in both.
  const uint32_t *words = static_cast<const uint32_t *>(mode->definition);
  const uint32_t *methods = reinterpret_cast<const uint32_t *>(words[9]);
  size_t stride = mode->legacyLayout ? 4 : 6;
  EXPECT_EQ(words[20], 4u) << "class flags";
  for (size_t i = 0; i < want.size(); i++) {
    const uint32_t *record = methods + i * stride;
    EXPECT_STREQ(reinterpret_cast<const char *>(record[2]), want[i].first.c_str());
    EXPECT_EQ(record[3], want[i].second) << want[i].first;
  }
  std::vector<qzx_host::MemberInfo> properties;
  for (const auto &m : host_->Members("CGDisplayModeQZX"))
    if (m.kind == qzx_host::MemberKind::Property) properties.push_back(m);
  ASSERT_EQ(properties.size(), 1u);
  EXPECT_EQ(properties[0].declaration, "Handle As Integer");
  EXPECT_FALSE(properties[0].writable);
}

INSTANTIATE_OVER_HOST_LEVELS(ModesTest);

}  // namespace
}  // namespace display_test
