// Configuration transactions through the stand-in host: every path of the object's two
// states (Open after a successful begin, Closed after a failed begin, Complete or Cancel),
// the change methods' arguments as the system received them, Complete at the three commit
// levels with the level the system recorded, a transaction dropped while open, a second
// Complete and Cancel, and RestorePermanentDisplayConfiguration. The fixture checks after
// every case that no host or CF object was left alive.
#include "display_fixture.h"

#include <functional>

namespace display_test {
namespace {

class ConfigTest : public DisplayTest {
 protected:
  Value NewConfig() { return New("CGDisplayConfigQZX"); }

  int32_t LastError(const Value &config) { return Property(config, "Lasterror").AsInt32(); }
  uint32_t Handle(const Value &config) { return Property(config, "Handle").AsUInt32(); }

  // A constant of CGDisplayConfigQZX.
  int32_t Option(const char *name) {
    Value out;
    EXPECT_TRUE(host_->Constant("CGDisplayConfigQZX", name, &out)) << name;
    return out.AsInt32();
  }

  // A host Dictionary of a size and depth, as host code builds one.
  Value ModeDictionary(int32_t width, int32_t height, int32_t bitsPerPixel) {
    Value mode = host_->NewDictionary();
    const std::pair<const char *, int32_t> entries[] = {
        {"Width", width}, {"Height", height}, {"BitsPerPixel", bitsPerPixel}};
    for (const auto &entry : entries) SetValue(mode, Value::Str(entry.first), Value::Int32(entry.second));
    return mode;
  }

  // Element `index` of an array result.
  Value Element(const Value &array, int32_t index) {
    Value element;
    EXPECT_TRUE(host_->ArrayGet(array, index, &element)) << index;
    return element;
  }

  static std::string BoundsOf(uint32_t id) {
    CGRect r = CGDisplayBounds(id);
    char text[80];
    std::snprintf(text, sizeof text, "%g,%g %gx%g", r.origin.x, r.origin.y, r.size.width, r.size.height);
    return text;
  }

  // Every display's bounds, to show that nothing changed.
  static std::string Arrangement() {
    std::string text;
    for (uint32_t id : {kColorLCD, kStudio, kProjector, kSpare}) text += BoundsOf(id) + "; ";
    return text;
  }

  static std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
  }
};

// The constants are the system's commit options.
TEST_P(ConfigTest, CommitOptions) {
  EXPECT_EQ(Option("kCGConfigureForAppOnly"), kCGConfigureForAppOnly);
  EXPECT_EQ(Option("kCGConfigureForSession"), kCGConfigureForSession);
  EXPECT_EQ(Option("kCGConfigurePermanently"), kCGConfigurePermanently);
}

// Open: every change method stores the system's answer, success or refusal, with the
// arguments converted as declared; none of them closes the transaction.
TEST_P(ConfigTest, ChangeMethodsKeepTheTransactionOpen) {
  Value config = NewConfig();
  EXPECT_EQ(LastError(config), 0);
  uint32_t handle = Handle(config);
  ASSERT_NE(handle, 0u);
  const std::string configArg = Hex(handle);

  Value lcd = Display(kColorLCD), studio = Display(kStudio), projector = Display(kProjector), spare = Display(kSpare),
        unknown = Display(kUnknown);
  Value listed = Element(Call(studio, "AvailableModes"), 2);  // 1920x1080
  const bool modeObjects = ReleaseAtLeast("10.6");
  Value modeObject;
  if (modeObjects) modeObject = Element(Call(studio, "AllDisplayModes"), 3);  // 1280x720

  const struct {
    const char *label;
    const char *member;
    std::vector<Value> args;
    const char *function;  // the system call it makes, or null when it makes none
    int32_t lastError;
    std::string sent;  // LastArgs of the call, "" not checked
  } cases[] = {
      {"origin",
       "Origin",
       {studio, Value::Int32(1440), Value::Int32(0)},
       "CGConfigureDisplayOrigin",
       0,
       configArg + ", 2587565061, 1440, 0"},
      {"negative origin",
       "Origin",
       {spare, Value::Int32(-1280), Value::Int32(-5)},
       "CGConfigureDisplayOrigin",
       0,
       configArg + ", 41137, -1280, -5"},
      {"origin of nil",
       "Origin",
       {Value(), Value::Int32(1), Value::Int32(2)},
       "CGConfigureDisplayOrigin",
       kCGErrorIllegalArgument,
       configArg + ", 0, 1, 2"},
      {"origin of unknown",
       "Origin",
       {unknown, Value::Int32(0), Value::Int32(0)},
       "CGConfigureDisplayOrigin",
       kCGErrorIllegalArgument,
       ""},
      {"listed mode", "Mode", {studio, listed}, "CGConfigureDisplayMode", 0, ""},
      {"built mode", "Mode", {spare, ModeDictionary(1024, 768, 32)}, "CGConfigureDisplayMode", 0, ""},
      {"mode it lacks",
       "Mode",
       {spare, ModeDictionary(999, 555, 32)},
       "CGConfigureDisplayMode",
       kCGErrorIllegalArgument,
       ""},
      {"nil mode", "Mode", {studio, Value()}, nullptr, -1, ""},
      {"mode with Colors",
       "Mode",
       {spare, ColouredModeDictionary(1280, 1024)},
       "CGConfigureDisplayMode",
       0,
       configArg + ", 41137, " + ColouredModeText(1280, 1024)},
      {"stereo on",
       "StereoOperation",
       {projector, Value::Boolean(true), Value::Boolean(false)},
       "CGConfigureDisplayStereoOperation",
       0,
       configArg + ", 992612368, 1, 0"},
      {"stereo refused",
       "StereoOperation",
       {lcd, Value::Boolean(true), Value::Boolean(true)},
       "CGConfigureDisplayStereoOperation",
       kCGErrorRangeCheck,
       configArg + ", 69733382, 1, 1"},
      {"mirror",
       "MirrorOfDisplay",
       {spare, lcd},
       "CGConfigureDisplayMirrorOfDisplay",
       0,
       configArg + ", 41137, 69733382"},
      {"unmirror by nil",
       "MirrorOfDisplay",
       {projector, Value()},
       "CGConfigureDisplayMirrorOfDisplay",
       0,
       configArg + ", 992612368, 0"},
      {"mirror of itself",
       "MirrorOfDisplay",
       {lcd, lcd},
       "CGConfigureDisplayMirrorOfDisplay",
       kCGErrorIllegalArgument,
       ""},
      {"mode object",
       "DisplayMode",
       {studio, modeObject},
       modeObjects ? "CGConfigureDisplayWithDisplayMode" : nullptr,
       modeObjects ? 0 : -1,
       ""},
      {"nil mode object",
       "DisplayMode",
       {studio, Value()},
       modeObjects ? "CGConfigureDisplayWithDisplayMode" : nullptr,
       modeObjects ? kCGErrorIllegalArgument : -1,
       modeObjects ? configArg + ", 2587565061, 0x0, 0x0" : ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    int calls = c.function ? SimCallCount(c.function) : 0;
    int modeCalls = SimCallCount("CGConfigureDisplayMode") + SimCallCount("CGConfigureDisplayWithDisplayMode");
    Call(config, c.member, c.args);
    EXPECT_EQ(LastError(config), c.lastError);
    EXPECT_EQ(Handle(config), handle) << "still open";
    if (c.function != nullptr) {
      EXPECT_EQ(SimCallCount(c.function), calls + 1);
      if (!c.sent.empty()) { EXPECT_EQ(LastArgs(c.function), c.sent); }
    } else {
      EXPECT_EQ(SimCallCount("CGConfigureDisplayMode") + SimCallCount("CGConfigureDisplayWithDisplayMode"), modeCalls)
          << "nothing is called";
    }
  }
  // A mode dictionary that cannot be made: nothing is called, Lasterror stays -1.
  int modeCalls = SimCallCount("CGConfigureDisplayMode");
  SimFailNext("CFDictionaryCreateMutable", 0);
  Call(config, "Mode", {studio, listed});
  EXPECT_EQ(LastError(config), -1);
  EXPECT_EQ(SimCallCount("CGConfigureDisplayMode"), modeCalls);
  EXPECT_EQ(Handle(config), handle);
  // A failing change is the system's code, and the transaction stays open all the same.
  SimFailNext("CGConfigureDisplayOrigin", kCGErrorCannotComplete);
  Call(config, "Origin", {studio, Value::Int32(0), Value::Int32(900)});
  EXPECT_EQ(LastError(config), kCGErrorCannotComplete);
  EXPECT_EQ(Handle(config), handle);
  // Nothing reached the displays yet.
  EXPECT_EQ(SimConfigurationLevel(), -1);
  Call(config, "Cancel");
}

// Complete at each commit level: the changes arrive together, the system records the level,
// the transaction is closed, and destroying the object then calls nothing.
TEST_P(ConfigTest, CompleteAtEachCommitLevel) {
  const std::string before = Arrangement();
  for (const char *option : {"kCGConfigureForAppOnly", "kCGConfigureForSession", "kCGConfigurePermanently"}) {
    SCOPED_TRACE(option);
    Start(StartOptions{});
    const int32_t level = Option(option);
    {
      Value config = NewConfig();
      Value studio = Display(kStudio);
      Call(config, "Mode", {studio, ModeDictionary(1920, 1080, 32)});
      EXPECT_EQ(LastError(config), 0);
      Call(config, "Origin", {studio, Value::Int32(1440), Value::Int32(0)});
      EXPECT_EQ(LastError(config), 0);
      EXPECT_EQ(Arrangement(), before) << "nothing happens before Complete";

      Call(config, "Complete", {Value::Int32(level)});
      EXPECT_EQ(LastError(config), 0);
      EXPECT_EQ(Handle(config), 0u);
      EXPECT_EQ(SimConfigurationLevel(), level);
      EXPECT_EQ(SimDisplayConfigurationLevel(kStudio), level);
      EXPECT_EQ(BoundsOf(kStudio), "1440,0 1920x1080");
      EXPECT_EQ(LastNumbers("CGCompleteDisplayConfiguration", 2).back(), level);

      // A second Complete passes the null configuration and stores the system's answer.
      Call(config, "Complete", {Value::Int32(level)});
      EXPECT_EQ(LastError(config), kCGErrorIllegalArgument);
      EXPECT_EQ(Handle(config), 0u);
      EXPECT_EQ(LastArgs("CGCompleteDisplayConfiguration"), "0x0, " + std::to_string(level));
      EXPECT_EQ(SimCallCount("CGCompleteDisplayConfiguration"), 2);
      EXPECT_EQ(SimConfigurationLevel(), level) << "the null configuration changed nothing";
    }
    EXPECT_EQ(SimCallCount("CGCancelDisplayConfiguration"), 0) << "a closed object calls nothing";
  }
}

// Complete that fails still closes the transaction; its changes never arrive.
TEST_P(ConfigTest, FailedCompleteClosesTheTransaction) {
  const std::string before = Arrangement();
  Value config = NewConfig();
  Call(config, "Origin", {Display(kStudio), Value::Int32(1440), Value::Int32(0)});
  Call(config, "Complete", {Value::Int32(7)});  // no such option
  EXPECT_EQ(LastError(config), kCGErrorIllegalArgument);
  EXPECT_EQ(Handle(config), 0u);
  EXPECT_EQ(Arrangement(), before);
  EXPECT_EQ(SimConfigurationLevel(), -1);
}

// Cancel drops the changes and closes; a second Cancel passes the null configuration.
TEST_P(ConfigTest, CancelDropsTheChanges) {
  const std::string before = Arrangement();
  {
    Value config = NewConfig();
    Call(config, "Origin", {Display(kStudio), Value::Int32(1440), Value::Int32(0)});
    Call(config, "MirrorOfDisplay", {Display(kSpare), Display(kColorLCD)});
    Call(config, "Cancel");
    EXPECT_EQ(LastError(config), 0);
    EXPECT_EQ(Handle(config), 0u);
    Call(config, "Cancel");
    EXPECT_EQ(LastError(config), kCGErrorIllegalArgument);
    EXPECT_EQ(LastArgs("CGCancelDisplayConfiguration"), "0x0");
    Call(config, "Complete", {Value::Int32(kCGConfigureForSession)});
    EXPECT_EQ(LastError(config), kCGErrorIllegalArgument);
  }
  EXPECT_EQ(SimCallCount("CGCancelDisplayConfiguration"), 2) << "none from the destructor";
  EXPECT_EQ(Arrangement(), before);
  EXPECT_EQ(SimConfigurationLevel(), -1);
}

// An object dropped while open cancels its own transaction: none of its changes arrive.
TEST_P(ConfigTest, DroppedWhileOpenCancels) {
  const std::string before = Arrangement();
  std::string handle;
  {
    Value config = NewConfig();
    handle = Hex(Handle(config));
    Call(config, "Origin", {Display(kStudio), Value::Int32(1440), Value::Int32(0)});
    Call(config, "Mode", {Display(kSpare), ModeDictionary(1024, 768, 32)});
    EXPECT_EQ(SimCallCount("CGCancelDisplayConfiguration"), 0);
  }
  EXPECT_EQ(SimCallCount("CGCancelDisplayConfiguration"), 1);
  EXPECT_EQ(LastArgs("CGCancelDisplayConfiguration"), handle);
  EXPECT_EQ(SimCallCount("CGCompleteDisplayConfiguration"), 0);
  EXPECT_EQ(Arrangement(), before);
  EXPECT_EQ(SimConfigurationLevel(), -1);
}

// Closed from the start: a failed begin leaves its code and a null handle; every method
// then hands the null configuration to the system and stores its answer.
TEST_P(ConfigTest, FailedBeginLeavesAClosedObject) {
  const std::string before = Arrangement();
  {
    SimFailNext("CGBeginDisplayConfiguration", kCGErrorFailure);
    Value config = NewConfig();
    EXPECT_EQ(LastError(config), kCGErrorFailure);
    EXPECT_EQ(Handle(config), 0u);
    Value studio = Display(kStudio);
    const bool modeObjects = ReleaseAtLeast("10.6");
    const struct {
      const char *member;
      std::vector<Value> args;
      int32_t lastError;
    } cases[] = {
        {"Origin", {studio, Value::Int32(0), Value::Int32(0)}, kCGErrorIllegalArgument},
        {"Mode", {studio, ModeDictionary(1920, 1080, 32)}, kCGErrorIllegalArgument},
        {"Mode", {studio, Value()}, -1},
        {"DisplayMode", {studio, Value()}, modeObjects ? kCGErrorIllegalArgument : -1},
        {"StereoOperation", {studio, Value::Boolean(false), Value::Boolean(false)}, kCGErrorIllegalArgument},
        {"MirrorOfDisplay", {studio, Value()}, kCGErrorIllegalArgument},
        {"Complete", {Value::Int32(kCGConfigureForSession)}, kCGErrorIllegalArgument},
        {"Cancel", {}, kCGErrorIllegalArgument},
    };
    for (const auto &c : cases) {
      SCOPED_TRACE(c.member);
      Call(config, c.member, c.args);
      EXPECT_EQ(LastError(config), c.lastError);
      EXPECT_EQ(Handle(config), 0u);
    }
  }
  EXPECT_EQ(SimCallCount("CGCancelDisplayConfiguration"), 1) << "only the method, not the destructor";
  EXPECT_EQ(Arrangement(), before);
  EXPECT_EQ(SimConfigurationLevel(), -1);
}

// While Complete is inside the system, the reconfiguration events it causes arrive. The
// object has already handed its configuration over: a handler that looks at it sees the call
// under way (Lasterror -1) and the handle null, and its calls pass the null configuration, not
// the one the system is finishing, and get the closed object's answers. Afterwards Lasterror
// holds Complete's own result.
TEST_P(ConfigTest, DuringCompleteTheObjectIsAlreadyClosed) {
  Value config = NewConfig();
  ASSERT_NE(Handle(config), 0u);
  Value studio = Display(kStudio);
  Call(config, "Origin", {studio, Value::Int32(1440), Value::Int32(0)});
  ASSERT_EQ(LastError(config), 0);

  struct Seen {
    int32_t lastError;  // before the handler's own call
    uint32_t handle;
    int32_t originError;  // Lasterror after the handler's own Origin call
    std::string originArgs;
  };
  std::vector<Seen> seen;
  Value watcher = New("CGDisplayReconfigurationEventQZX");
  ASSERT_GT(host_->AddHandler(watcher, "DisplayReconfiguration",
                              [&](std::vector<Value> &) {
                                Seen s{LastError(config), Handle(config), 0, ""};
                                Call(config, "Origin", {studio, Value::Int32(0), Value::Int32(0)});
                                s.originError = LastError(config);
                                s.originArgs = LastArgs("CGConfigureDisplayOrigin");
                                seen.push_back(s);
                              }),
            0);
  Call(config, "Complete", {Value::Int32(kCGConfigureForAppOnly)});
  ASSERT_FALSE(seen.empty()) << "the change raises events inside Complete";
  EXPECT_EQ(seen.front().lastError, -1);
  for (const Seen &s : seen) {
    EXPECT_EQ(s.handle, 0u);
    EXPECT_EQ(s.originError, kCGErrorIllegalArgument);
    EXPECT_EQ(s.originArgs, "0x0, 2587565061, 0, 0");
  }
  EXPECT_EQ(LastError(config), 0);
  EXPECT_EQ(Handle(config), 0u);
  EXPECT_EQ(BoundsOf(kStudio).substr(0, 7), "1440,0 ") << "the completed change stands";
}

// The shared method needs no object: a session change goes back to the permanent layout.
TEST_P(ConfigTest, RestorePermanentConfiguration) {
  const std::string before = Arrangement();
  {
    Value config = NewConfig();
    Call(config, "Origin", {Display(kStudio), Value::Int32(1440), Value::Int32(0)});
    Call(config, "Complete", {Value::Int32(kCGConfigureForSession)});
    EXPECT_EQ(LastError(config), 0);
  }
  EXPECT_NE(Arrangement(), before);
  Value out;
  std::string error;
  ASSERT_TRUE(host_->CallShared("CGDisplayConfigQZX", "RestorePermanentDisplayConfiguration", {}, &out, &error))
      << error;
  EXPECT_EQ(SimCallCount("CGRestorePermanentDisplayConfiguration"), 1);
  EXPECT_EQ(Arrangement(), before);
  EXPECT_EQ(SimDisplayConfigurationLevel(kStudio), kCGConfigurePermanently);
}

INSTANTIATE_OVER_HOST_LEVELS(ConfigTest);

}  // namespace
}  // namespace display_test
