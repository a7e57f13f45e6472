// The display class under test: a fresh stand-in host per case, with the plug-in (and,
// unless a case says otherwise, the sibling plug-in) loaded as fresh copies, on the simulated
// default layout. Each case runs at host levels 9 to 12; the system release comes from the
// library search path that the test runner sets.
#ifndef TESTS_PLUGIN_DISPLAY_FIXTURE_H
#define TESTS_PLUGIN_DISPLAY_FIXTURE_H

#include <gtest/gtest.h>
#include <host.h>

#include <ApplicationServices/ApplicationServices.h>

#include "misuse_guard.h"
#include "release_order.h"
#include "simulator.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace display_test {

using qzx_host::Value;

// IDs of the default layout.
constexpr uint32_t kColorLCD = 69733382;    // main, built-in, active
constexpr uint32_t kStudio = 2587565061u;   // active; ID and serial above 2^31
constexpr uint32_t kProjector = 992612368;  // online, hardware mirror of the main display
constexpr uint32_t kSpare = 41137;          // online, asleep
constexpr uint32_t kUnknown = 12345;        // no such display

// One host configuration.
struct HostLevel {
  const char *label;
  std::optional<double> version;
  int level;
};

inline const HostLevel kHostLevels[] = {
    {"NoVersion", std::nullopt, 9},
    {"V2012_0", 2012.0, 10},
    {"V2013_0", 2013.0, 11},
    {"V2013_03", 2013.03, 12},
};

inline std::string PluginsDir() {
  const char *dir = std::getenv("QZX_PLUGINS_DIR");
  return dir ? dir : ".";
}

// The plug-in under test: QZX_PLUGIN, which the test configuration sets to the Linux library
// or the bundle folder, else the Linux library.
inline std::string PluginPath() {
  const char *path = std::getenv("QZX_PLUGIN");
  return path && *path ? path : PluginsDir() + "/DisplayServicesQZX.so";
}

// The running system release ("10.4", "10.5", ...).
inline std::string Release() { return SimSystemVersion(); }

using qzxtest::ReleaseAtLeast;

// What a case starts with besides the host level.
struct StartOptions {
  bool siblings = true;
  std::set<std::string> withheld;
  const char *layoutFile = nullptr;      // a layout in this folder instead of the default one
  bool inRuntime = true;                 // built application (true) or development environment
  std::set<std::string> refusedClasses;  // classes the host refuses to make
};

inline StartOptions NoSiblings() {
  StartOptions options;
  options.siblings = false;
  return options;
}

inline StartOptions Withholding(const std::string &entry) {
  StartOptions options;
  options.withheld.insert(entry);
  return options;
}

inline StartOptions WithLayout(const char *file) {
  StartOptions options;
  options.layoutFile = file;
  return options;
}

class DisplayTest : public ::testing::TestWithParam<HostLevel> {
 protected:
  void SetUp() override { Start(StartOptions{}); }

  void TearDown() override { Stop(); }

  // Makes a new host of the parameter's level with `setup`, after checking the last one.
  void Start(const StartOptions &setup) {
    Stop();
    if (setup.layoutFile != nullptr) {
      std::string path = std::string(QZX_DISPLAY_FIXTURES) + "/" + setup.layoutFile;
      ASSERT_EQ(SimLoadLayoutFile(path.c_str()), 0) << SimLastError();
    } else {
      ASSERT_EQ(SimLoadDefaultLayout(), 0);
    }
    qzx_host::Config config;
    config.version = GetParam().version;
    config.withheld = setup.withheld;
    config.inRuntime = setup.inRuntime;
    config.refusedClasses = setup.refusedClasses;
    host_ = std::make_unique<qzx_host::Host>(config);
    std::string error;
    if (setup.siblings) { ASSERT_TRUE(host_->LoadPlugin(PluginsDir() + "/SiblingsQZX.so", &error, true)) << error; }
    ASSERT_TRUE(host_->LoadPlugin(PluginPath(), &error, true)) << error;
    ASSERT_TRUE(host_->HasClass("CGDisplayQZX"));
    liveObjects_ = host_->LiveObjects();
    liveStrings_ = host_->LiveStrings();
    liveCF_ = SimLiveCFObjects();
    SimResetCallLog();
  }

  // Checks that the case gave back every host and CF object and misused nothing, and ends the
  // host.
  void Stop() {
    if (!host_) return;
    EXPECT_FALSE(host_->ExceptionPending()) << "an exception was left pending";
    host_->TakeException();
    EXPECT_EQ(host_->LiveObjects(), liveObjects_) << "host objects left alive";
    EXPECT_EQ(host_->LiveStrings(), liveStrings_) << "host strings left alive";
    EXPECT_EQ(SimLiveCFObjects(), liveCF_) << "CF objects left alive";
    host_.reset();
    qzxtest::ExpectNoMisuse("in the case");
  }

  static std::vector<Value *> Pointers(std::vector<Value> &args) {
    std::vector<Value *> ptrs;
    for (auto &a : args) ptrs.push_back(&a);
    return ptrs;
  }

  // CGDisplayQZX.member(args); fails the case when the host cannot make the call.
  Value Shared(const std::string &member, std::vector<Value> args = {}) {
    Value out;
    std::string error;
    EXPECT_TRUE(host_->CallShared("CGDisplayQZX", member, Pointers(args), &out, &error)) << member << ": " << error;
    return out;
  }

  // self.member(args).
  Value Call(const Value &self, const std::string &member, std::vector<Value> args = {}) {
    Value out;
    std::string error;
    EXPECT_TRUE(host_->Call(self, member, Pointers(args), &out, &error)) << member << ": " << error;
    return out;
  }

  Value Property(const Value &self, const std::string &name) {
    Value out;
    std::string error;
    EXPECT_TRUE(host_->GetProperty(self, name, &out, &error)) << name << ": " << error;
    return out;
  }

  // A new object of `cls` made with constructor arguments.
  Value New(const std::string &cls, std::vector<Value> args = {}) {
    Value out;
    std::string error;
    EXPECT_TRUE(host_->New(cls, Pointers(args), &out, &error)) << cls << ": " << error;
    return out;
  }

  // dictionary.Value(key) = value.
  void SetValue(const Value &dictionary, const Value &key, const Value &value) {
    Value k = key;
    std::string error;
    EXPECT_TRUE(host_->CallAssigns(dictionary, "Value", {&k}, value, &error)) << error;
  }

  // A mode Dictionary of a size that also holds Colors, as a value, as a key, inside an array
  // and inside a nested Dictionary. The system receives it, sorted, as ColouredModeText.
  Value ColouredModeDictionary(int32_t width, int32_t height) {
    Value mode = host_->NewDictionary(), nested = host_->NewDictionary();
    SetValue(mode, Value::Str("Width"), Value::Int32(width));
    SetValue(mode, Value::Str("Height"), Value::Int32(height));
    SetValue(mode, Value::Str("tint"), Value::Color(0x00FF8000));
    SetValue(mode, Value::Color(0xFF0000FF), Value::Str("blue"));  // the top byte is ignored
    SetValue(nested, Value::Str("c"), Value::Color(0x00336699));
    SetValue(mode, Value::Str("nested"), nested);
    Value list = host_->NewArray(qzx_host::kArrayObject, 0);
    EXPECT_TRUE(host_->ArraySet(list, 0, host_->Box(Value::Color(0x00FFFFFF))));
    SetValue(mode, Value::Str("list"), list);
    return mode;
  }
  static constexpr int kColoursInMode = 4;
  static std::string ColouredModeText(int32_t width, int32_t height) {
    return "{Height = " + std::to_string(height) + " (SInt32), Width = " + std::to_string(width) +
           " (SInt32), color(0, 0, 1, 1) = \"blue\", list = [color(1, 1, 1, 1)], nested = {c = "
           "color(0.2, 0.4, 0.6, 1)}, tint = color(1, 0.5019608, 0, 1)}";
  }

  // A CGDisplayQZX holding `id`, made by the host and filled in as the plug-in's own maker
  // does (the display ID is the instance data), so any ID can be tried.
  Value Display(uint32_t id) {
    Value display = New("CGDisplayQZX");
    if (!display.IsNil()) {
      std::memcpy(reinterpret_cast<char *>(display.Object()) + qzx_host::kObjectHeaderSize, &id, sizeof id);
    }
    return display;
  }

  // The display IDs of a CGDisplayQZX array, read through Handle, in array order.
  std::vector<uint32_t> IDs(const Value &array) {
    std::vector<uint32_t> ids;
    EXPECT_TRUE(host_->IsArray(array)) << array.TypeName();
    int32_t ubound = host_->ArrayUBound(array);
    for (int32_t i = 0; i <= ubound; i++) {
      Value element;
      EXPECT_TRUE(host_->ArrayGet(array, i, &element));
      EXPECT_EQ(host_->ClassName(element), "CGDisplayQZX");
      ids.push_back(static_cast<uint32_t>(Property(element, "Handle").AsInt32()));
    }
    return ids;
  }

  // The pending exception's class and message, "" when none is pending.
  std::string TakeException() {
    Value exception = host_->TakeException();
    if (exception.IsNil()) return "";
    return host_->ClassName(exception) + ": " + host_->ExceptionMessage(exception);
  }

  static std::string LastArgs(const char *function) {
    const char *args = SimLastArgs(function);
    return args ? args : "(not called)";
  }

  // The first `count` arguments of the function's last call, read as numbers.
  static std::vector<double> LastNumbers(const char *function, size_t count) {
    std::vector<double> numbers;
    std::string args = LastArgs(function);
    const char *p = args.c_str();
    while (numbers.size() < count && *p != '\0') {
      char *end = nullptr;
      double value = std::strtod(p, &end);
      if (end == p) break;
      numbers.push_back(value);
      p = end;
      while (*p == ',' || *p == ' ') p++;
    }
    return numbers;
  }

  std::unique_ptr<qzx_host::Host> host_;
  long liveObjects_ = 0, liveStrings_ = 0, liveCF_ = 0;
};

inline std::string LevelName(const ::testing::TestParamInfo<HostLevel> &info) { return info.param.label; }

}  // namespace display_test

#define INSTANTIATE_OVER_HOST_LEVELS(suite) \
  INSTANTIATE_TEST_SUITE_P(Levels, suite, ::testing::ValuesIn(display_test::kHostLevels), display_test::LevelName)

#endif
