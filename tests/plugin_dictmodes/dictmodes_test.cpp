// Dictionary modes and the information dictionary of CGDisplayQZX through the stand-in host:
// every member on the default layout, read with the class's key constants; the Best methods
// with exact and inexact matches, a refresh rate and a property, ExactMatch written back on
// every path; SwitchToMode with nil, a listed mode and a mode built by host code; and Info.
// The fixture checks after every case that no host or CF object was left alive.
#include "display_fixture.h"

namespace display_test {
namespace {

class DictModesTest : public DisplayTest {
 protected:
  // The text of a key constant of CGDisplayQZX.
  std::string Key(const char *constant) {
    Value out;
    EXPECT_TRUE(host_->Constant("CGDisplayQZX", constant, &out)) << constant;
    return out.ToUTF8();
  }

  // dictionary.Value(key), unboxed; Nil for a missing key.
  Value Get(const Value &dictionary, const std::string &key) {
    Value k = Value::Str(key), out;
    std::string error;
    if (!host_->Call(dictionary, "HasKey", {&k}, &out, &error) || !out.AsBoolean()) return Value();
    EXPECT_TRUE(host_->Call(dictionary, "Value", {&k}, &out, &error)) << key << ": " << error;
    return host_->Unbox(out);
  }

  // The value under a key constant.
  Value Field(const Value &mode, const char *constant) { return Get(mode, Key(constant)); }

  // self.member(args), leaving what byref parameters received in `args`.
  Value CallWith(const Value &self, const std::string &member, std::vector<Value> &args) {
    Value out;
    std::string error;
    EXPECT_TRUE(host_->Call(self, member, Pointers(args), &out, &error)) << member << ": " << error;
    return out;
  }

  // The dictionaries of an AvailableModes result.
  std::vector<Value> Elements(const Value &array) {
    std::vector<Value> elements;
    EXPECT_TRUE(host_->IsArray(array));
    for (int32_t i = 0; i <= host_->ArrayUBound(array); i++) {
      Value element;
      EXPECT_TRUE(host_->ArrayGet(array, i, &element));
      elements.push_back(element);
    }
    return elements;
  }

  // "WxH@R/B" of a mode dictionary, read with the key constants.
  std::string Describe(const Value &mode) {
    if (mode.IsNil()) return "nil";
    char text[80];
    std::snprintf(text, sizeof text, "%dx%d@%g/%d", Field(mode, "kCGDisplayWidth").AsInt32(),
                  Field(mode, "kCGDisplayHeight").AsInt32(), Field(mode, "kCGDisplayRefreshRate").AsDouble(),
                  Field(mode, "kCGDisplayBitsPerPixel").AsInt32());
    return text;
  }

  static std::string CurrentSize(uint32_t id) {
    int32_t w = 0, h = 0, pw = 0, ph = 0;
    if (SimCurrentModeSize(id, &w, &h, &pw, &ph) != 0) return "unknown";
    return std::to_string(w) + "x" + std::to_string(h);
  }
};

// The current mode of each display, every key read through its constant.
TEST_P(DictModesTest, CurrentModeUnderEveryKey) {
  const struct {
    uint32_t id;
    int32_t width, height, bitsPerPixel, bitsPerSample, samplesPerPixel;
    double refresh;
    int32_t bytesPerRow;
  } cases[] = {
      {kColorLCD, 1440, 900, 32, 8, 3, 0.0, 2880 * 4},  // HiDPI: the row holds the pixels
      {kStudio, 2560, 1440, 32, 8, 3, 60.0, 2560 * 4},
      {kProjector, 1440, 900, 32, 8, 3, 60.0, 1440 * 4},
      {kSpare, 1280, 1024, 32, 8, 3, 60.0, 1280 * 4},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.id);
    Value mode = Call(Display(c.id), "CurrentMode");
    ASSERT_EQ(host_->ClassName(mode), "Dictionary");
    EXPECT_EQ(Field(mode, "kCGDisplayWidth").AsInt32(), c.width);
    EXPECT_EQ(Field(mode, "kCGDisplayHeight").AsInt32(), c.height);
    EXPECT_EQ(Field(mode, "kCGDisplayBitsPerPixel").AsInt32(), c.bitsPerPixel);
    EXPECT_EQ(Field(mode, "kCGDisplayBitsPerSample").AsInt32(), c.bitsPerSample);
    EXPECT_EQ(Field(mode, "kCGDisplaySamplesPerPixel").AsInt32(), c.samplesPerPixel);
    EXPECT_EQ(Field(mode, "kCGDisplayRefreshRate").kind(), Value::Kind::Double);
    EXPECT_EQ(Field(mode, "kCGDisplayRefreshRate").AsDouble(), c.refresh);
    EXPECT_EQ(Field(mode, "kCGDisplayModeUsableForDesktopGUI").kind(), Value::Kind::Boolean);
    EXPECT_TRUE(Field(mode, "kCGDisplayModeUsableForDesktopGUI").AsBoolean());
    EXPECT_EQ(Field(mode, "kCGDisplayBytesPerRow").AsInt32(), c.bytesPerRow);
    EXPECT_EQ(Field(mode, "kCGIODisplayModeID").AsInt32(), SimCurrentModeID(c.id));
    EXPECT_EQ(Field(mode, "kCGDisplayMode").AsInt32(), SimCurrentModeID(c.id));
    EXPECT_NE(Field(mode, "kCGDisplayIOFlags").AsInt32() & 0x1, 0) << "a valid mode";
    EXPECT_TRUE(Field(mode, "kCGDisplayModeIsSafeForHardware").AsBoolean());
    EXPECT_TRUE(Field(mode, "kCGDisplayModeIsInterlaced").IsNil()) << "present only when true";
  }
  EXPECT_TRUE(Call(Display(kUnknown), "CurrentMode").IsNil());
  SimFailNext("CGDisplayCurrentMode", 0);
  EXPECT_TRUE(Call(Display(kColorLCD), "CurrentMode").IsNil());
}

// Every mode of every display, in the system's order; the optional keys only where true.
TEST_P(DictModesTest, AvailableModesInTheSystemsOrder) {
  const struct {
    uint32_t id;
    std::vector<std::string> modes;
  } cases[] = {
      {kColorLCD, {"1440x900@0/32", "1680x1050@0/32", "1280x800@0/32", "1024x640@0/32", "2880x1800@0/32"}},
      {kStudio,
       {"2560x1440@60/32", "2560x1440@59.94/32", "1920x1080@60/32", "1280x720@60/32", "1024x768@60/32",
        "640x480@60/16"}},
      {kProjector, {"1440x900@60/32", "1280x800@60/32", "1024x768@60/32", "720x480@60/32"}},
      {kSpare, {"1280x1024@60/32", "1024x768@75/32"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.id);
    Value list = Call(Display(c.id), "AvailableModes");
    std::vector<std::string> described;
    for (const Value &mode : Elements(list)) {
      EXPECT_EQ(host_->ClassName(mode), "Dictionary");
      described.push_back(Describe(mode));
    }
    EXPECT_EQ(described, c.modes);
  }
  std::vector<Value> projector = Elements(Call(Display(kProjector), "AvailableModes"));
  ASSERT_EQ(projector.size(), 4u);
  EXPECT_TRUE(Field(projector[3], "kCGDisplayModeIsTelevisionOutput").AsBoolean());
  EXPECT_TRUE(Field(projector[3], "kCGDisplayModeIsInterlaced").AsBoolean());
  EXPECT_TRUE(Field(projector[0], "kCGDisplayModeIsTelevisionOutput").IsNil());
  EXPECT_TRUE(Field(projector[0], "kCGDisplayModeIsStretched").IsNil());

  // No list (an unknown display, a null list) or an empty one: an empty array, never nil.
  const struct {
    const char *label;
    uint32_t id;
    void (*arm)();
  } empties[] = {
      {"unknown display", kUnknown, [] {}},
      {"null list", kColorLCD, [] { SimFailNext("CGDisplayAvailableModes", 0); }},
      {"empty list", kColorLCD, [] { SimEmptyNext("CGDisplayAvailableModes"); }},
  };
  for (const auto &c : empties) {
    SCOPED_TRACE(c.label);
    c.arm();
    Value empty = Call(Display(c.id), "AvailableModes");
    ASSERT_FALSE(empty.IsNil());
    EXPECT_EQ(host_->ArrayUBound(empty), -1);
  }
}

// The three Best methods: the mode found, ExactMatch as the system set it whatever it was
// before, and the arguments as the system received them.
TEST_P(DictModesTest, BestModesWriteExactMatchBackOnEveryPath) {
  enum Form { kPlain, kRefresh, kProperty };
  const struct {
    const char *label;
    Form form;
    uint32_t id;
    int32_t bitsPerPixel, width, height, refresh;
    const char *property;  // null: a nil string
    bool exactBefore;
    const char *found;
    bool exactAfter;
  } cases[] = {
      {"exact", kPlain, kStudio, 32, 1920, 1080, 0, nullptr, false, "1920x1080@60/32", true},
      {"larger", kPlain, kStudio, 32, 1000, 700, 0, nullptr, true, "1024x768@60/32", false},
      {"other depth", kPlain, kStudio, 16, 640, 480, 0, nullptr, false, "640x480@60/16", true},
      {"none fits: current", kPlain, kSpare, 32, 4000, 3000, 0, nullptr, true, "1280x1024@60/32", false},
      {"unknown display", kPlain, kUnknown, 32, 1024, 768, 0, nullptr, true, "nil", false},
      {"nearest rate", kRefresh, kStudio, 32, 2560, 1440, 59, nullptr, false, "2560x1440@59.94/32", true},
      {"exact rate", kRefresh, kStudio, 32, 2560, 1440, 60, nullptr, false, "2560x1440@60/32", true},
      {"rate, larger", kRefresh, kSpare, 32, 800, 600, 75, nullptr, true, "1024x768@75/32", false},
      {"rate, unknown display", kRefresh, kUnknown, 32, 800, 600, 75, nullptr, true, "nil", false},
      {"with property", kProperty, kProjector, 32, 700, 400, 60, "kCGDisplayModeIsTelevisionOutput", false,
       "720x480@60/32", false},
      {"nil property", kProperty, kProjector, 32, 700, 400, 60, nullptr, false, "720x480@60/32", false},
      {"property none has", kProperty, kSpare, 32, 800, 600, 60, "kCGDisplayModeIsStretched", true, "1280x1024@60/32",
       false},
      {"property, unknown display", kProperty, kUnknown, 32, 800, 600, 60, "Width", true, "nil", false},
  };
  const char *const members[] = {"BestModeForParameters", "BestModeForParametersAndRefreshRate",
                                 "BestModeForParametersAndRefreshRateWithProperty"};
  const char *const functions[] = {"CGDisplayBestModeForParameters", "CGDisplayBestModeForParametersAndRefreshRate",
                                   "CGDisplayBestModeForParametersAndRefreshRateWithProperty"};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<Value> args = {Value::Int32(c.bitsPerPixel), Value::Int32(c.width), Value::Int32(c.height)};
    if (c.form != kPlain) args.push_back(Value::Int32(c.refresh));
    if (c.form == kProperty) args.push_back(c.property ? Value::Str(c.property) : Value());
    args.push_back(Value::Boolean(c.exactBefore));
    Value mode = CallWith(Display(c.id), members[c.form], args);
    EXPECT_EQ(Describe(mode), c.found);
    EXPECT_EQ(args.back().kind(), Value::Kind::Boolean);
    EXPECT_EQ(args.back().AsBoolean(), c.exactAfter);

    std::vector<double> sent = LastNumbers(functions[c.form], c.form == kPlain ? 4 : 5);
    std::vector<double> expected = {double(c.id), double(c.bitsPerPixel), double(c.width), double(c.height)};
    if (c.form != kPlain) expected.push_back(c.refresh);
    EXPECT_EQ(sent, expected);
  }
  // The nil property is passed as null, not as an empty string: the TV mode is not forced.
  std::vector<Value> args = {Value::Int32(32), Value::Int32(1000),   Value::Int32(700), Value::Int32(60),
                             Value(),          Value::Boolean(false)};
  EXPECT_EQ(Describe(CallWith(Display(kProjector), members[kProperty], args)), "1024x768@60/32");
  // A failed call still writes the system's word back.
  SimFailNext("CGDisplayBestModeForParameters", 0);
  std::vector<Value> failed = {Value::Int32(32), Value::Int32(1920), Value::Int32(1080), Value::Boolean(true)};
  EXPECT_TRUE(CallWith(Display(kStudio), members[kPlain], failed).IsNil());
  EXPECT_FALSE(failed.back().AsBoolean());
}

// SwitchToMode: nil, or a dictionary that cannot be made, calls nothing; a listed mode and a
// mode built from numbers switch; a mode the display lacks, or a failing switch, gives the
// system's error. The system's dictionaries survive the round trip through host Dictionaries.
TEST_P(DictModesTest, SwitchToModeFromListedAndBuiltDictionaries) {
  Value studio = Display(kStudio);
  EXPECT_EQ(Call(studio, "SwitchToMode", {Value()}).AsInt32(), -1);
  EXPECT_EQ(SimCallCount("CGDisplaySwitchToMode"), 0);

  std::vector<Value> modes = Elements(Call(studio, "AvailableModes"));
  ASSERT_EQ(modes.size(), 6u);
  EXPECT_EQ(Call(studio, "SwitchToMode", {modes[2]}).AsInt32(), 0);
  EXPECT_EQ(CurrentSize(kStudio), "1920x1080");
  EXPECT_EQ(Describe(Call(studio, "CurrentMode")), "1920x1080@60/32");

  const struct {
    const char *label;
    int32_t width, height, bitsPerPixel;  // bitsPerPixel 0: not in the dictionary
    int32_t result;
    const char *after;
  } built[] = {
      {"size and depth", 1280, 720, 32, 0, "1280x720"},
      {"size alone", 1024, 768, 0, 0, "1024x768"},
      {"16-bit", 640, 480, 16, 0, "640x480"},
      {"no such mode", 999, 555, 32, kCGErrorIllegalArgument, "640x480"},
  };
  for (const auto &c : built) {
    SCOPED_TRACE(c.label);
    Value mode = host_->NewDictionary();
    auto set = [&](const std::string &key, int32_t v) { SetValue(mode, Value::Str(key), Value::Int32(v)); };
    set(Key("kCGDisplayWidth"), c.width);
    set(Key("kCGDisplayHeight"), c.height);
    if (c.bitsPerPixel != 0) set(Key("kCGDisplayBitsPerPixel"), c.bitsPerPixel);
    EXPECT_EQ(Call(studio, "SwitchToMode", {mode}).AsInt32(), c.result);
    EXPECT_EQ(CurrentSize(kStudio), c.after);
  }

  // The dictionary cannot be made: nothing is called.
  int calls = SimCallCount("CGDisplaySwitchToMode");
  SimFailNext("CFDictionaryCreateMutable", 0);
  EXPECT_EQ(Call(studio, "SwitchToMode", {modes[0]}).AsInt32(), -1);
  EXPECT_EQ(SimCallCount("CGDisplaySwitchToMode"), calls);
  EXPECT_EQ(CurrentSize(kStudio), "640x480");
  // The system's error comes back unchanged.
  SimFailNext("CGDisplaySwitchToMode", kCGErrorCannotComplete);
  EXPECT_EQ(Call(studio, "SwitchToMode", {modes[0]}).AsInt32(), kCGErrorCannotComplete);
}

// Colors anywhere in the Dictionary reach the system as generic RGB colours on every release:
// from 10.5 made in one call, on 10.4 (which lacks that call) in the named generic RGB space,
// released after. A colour that cannot be made is kCFNull, and nothing is left behind.
TEST_P(DictModesTest, SwitchToModeWithColours) {
  Value studio = Display(kStudio);
  const bool oneCall = ReleaseAtLeast("10.5");
  EXPECT_EQ(Call(studio, "SwitchToMode", {ColouredModeDictionary(1280, 720)}).AsInt32(), 0);
  EXPECT_EQ(CurrentSize(kStudio), "1280x720");
  EXPECT_EQ(LastArgs("CGDisplaySwitchToMode"), "2587565061, " + ColouredModeText(1280, 720));
  EXPECT_EQ(SimCallCount("CGColorCreateGenericRGB"), oneCall ? kColoursInMode : 0);
  EXPECT_EQ(SimCallCount("CGColorCreate"), oneCall ? 0 : kColoursInMode);
  EXPECT_EQ(SimCallCount("CGColorSpaceCreateWithName"), oneCall ? 0 : kColoursInMode);
  if (!oneCall) { EXPECT_EQ(LastArgs("CGColorSpaceCreateWithName"), "\"kCGColorSpaceGenericRGB\""); }

  const char *const faults[] = {"CGColorCreateGenericRGB", "CGColorSpaceCreateWithName", "CGColorCreate"};
  for (const char *fault : faults) {
    if (!SimCanFail(fault) || (oneCall != (std::string(fault) == "CGColorCreateGenericRGB")))
      continue;  // a function this release's route does not call
    SCOPED_TRACE(fault);
    Value mode = host_->NewDictionary();
    SetValue(mode, Value::Str("Width"), Value::Int32(1024));
    SetValue(mode, Value::Str("Height"), Value::Int32(768));
    SetValue(mode, Value::Str("tint"), Value::Color(0x00FF8000));
    SimFailNext(fault, 0);
    EXPECT_EQ(Call(studio, "SwitchToMode", {mode}).AsInt32(), 0);
    EXPECT_EQ(LastArgs("CGDisplaySwitchToMode"),
              "2587565061, {Height = 768 (SInt32), Width = 1024 (SInt32), tint = null}");
  }
}

// Info: the display's names, numbers and sizes; the created dictionary is released (no CF
// object outlives the call), and nothing comes back where there is no dictionary.
TEST_P(DictModesTest, InfoNamesNumbersAndSizes) {
  const struct {
    uint32_t id;
    const char *name;
    int32_t vendor, product, serial, widthMM, heightMM;
    bool backlight, digital;
  } cases[] = {
      {kColorLCD, "Color LCD", 1552, 41001, 0, 330, 206, true, true},
      {kProjector, "Projector", 19777, 1815, 305419896, 0, 0, false, false},
      {kSpare, "Spare", 1552, 37376, 7, 376, 301, false, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::string port = std::to_string(CGDisplayIOServicePort(c.id));
    long cfBefore = SimLiveCFObjects();
    {
      Value info = Call(Display(c.id), "Info");
      ASSERT_EQ(host_->ClassName(info), "Dictionary");
      EXPECT_EQ(SimLiveCFObjects(), cfBefore) << "the created dictionary is released";
      Value names = Get(info, "DisplayProductName");
      ASSERT_EQ(host_->ClassName(names), "Dictionary");
      EXPECT_EQ(Get(names, "en_US").ToUTF8(), c.name);
      EXPECT_EQ(Get(info, "DisplayVendorID").AsInt32(), c.vendor);
      EXPECT_EQ(Get(info, "DisplayProductID").AsInt32(), c.product);
      EXPECT_EQ(Get(info, "DisplaySerialNumber").AsInt32(), c.serial);
      EXPECT_EQ(Get(info, "DisplayHorizontalImageSize").AsInt32(), c.widthMM);
      EXPECT_EQ(Get(info, "DisplayVerticalImageSize").AsInt32(), c.heightMM);
      EXPECT_EQ(Get(info, "IODisplayHasBacklight").AsBoolean(), c.backlight);
      EXPECT_EQ(Get(info, "IODisplayIsDigital").AsBoolean(), c.digital);
      EXPECT_EQ(host_->StringBytes(Get(info, "IODisplayEDID")).size(), 128u);
    }
    EXPECT_EQ(LastArgs("IODisplayCreateInfoDictionary"), port + ", 0") << "the display's service port, no options";
  }
  EXPECT_TRUE(Call(Display(kUnknown), "Info").IsNil());
  SimFailNext("IODisplayCreateInfoDictionary", 0);
  EXPECT_TRUE(Call(Display(kColorLCD), "Info").IsNil());
}

INSTANTIATE_OVER_HOST_LEVELS(DictModesTest);

}  // namespace
}  // namespace display_test
