// The call log and fault injection.
#include "sim_fixture.h"

TEST_F(SimTest, CallLogCountsAndShowsTheLastArguments) {
  // A function that was not called yet has a count of 0 and a null argument text, not an empty
  // one.
  EXPECT_EQ(0, SimCallCount("CGDisplayBounds"));
  EXPECT_EQ(nullptr, SimLastArgs("CGDisplayBounds"));
  CGDisplayBounds(kLCD);
  CGDisplayBounds(kStudio);
  EXPECT_EQ(2, SimCallCount("CGDisplayBounds"));
  // The text is that of the second call. Ids are written unsigned: this one is above 2^31 and
  // would read -1707402235 as a signed number.
  EXPECT_STREQ("2587565061", SimLastArgs("CGDisplayBounds"));
  // The port is 20480, or 0x5000, which is what a display with unit 0 gets.
  IOServiceRequestProbe(CGDisplayIOServicePort(kLCD), 5243904);
  EXPECT_STREQ("20480, 5243904", SimLastArgs("IOServiceRequestProbe"));
  // A coordinate is written with the precision of a float. Widened to a double first, 0.1f would
  // come out as 0.10000000149011612.
  CGDisplayMoveCursorToPoint(kLCD, CGPointMake(0.1f, 2.5f));
  EXPECT_STREQ("69733382, 0.1, 2.5", SimLastArgs("CGDisplayMoveCursorToPoint"));
  CGSetDisplayTransferByFormula(kLCD, 0, 1, 2.2f, 0, 1, 1, 0, 1, 1);
  EXPECT_STREQ("69733382, 0, 1, 2.2, 0, 1, 1, 0, 1, 1", SimLastArgs("CGSetDisplayTransferByFormula"));
  // The null pointer for the exact flag is logged as 0x0, as the last argument.
  CGDisplayBestModeForParametersAndRefreshRate(kStudio, 32, 640, 480, 59.94, nullptr);
  EXPECT_STREQ("2587565061, 32, 640, 480, 59.94, 0x0", SimLastArgs("CGDisplayBestModeForParametersAndRefreshRate"));
  SimResetCallLog();
  EXPECT_EQ(0, SimCallCount("CGDisplayBounds"));
  // A null name is accepted and counts as 0 calls.
  EXPECT_EQ(0, SimCallCount(nullptr));
}

// Floats and doubles in the argument text: the fewest digits that read back, plainly written
// unless the exponent form is shorter.
TEST_F(SimTest, CallLogWritesNumbersInTheirShortestForm) {
  // 0.001 is as long as 1e-03, and the tie goes to the plain form; 1e-05 is shorter than 0.00001,
  // so the exponent form is used. Floats near 123456789 are 8 apart, so that value is already
  // 123456792 when it is logged.
  const struct {
    float x;
    const char *text;
  } floats[] = {{10.0f, "10"},        {2880.0f, "2880"}, {0.1f, "0.1"},
                {-0.5f, "-0.5"},      {0.0f, "0"},       {1e20f, "1e+20"},
                {1e-5f, "1e-05"},     {0.001f, "0.001"}, {123456789.0f, "123456792"},
                {1440.25f, "1440.25"}};
  for (const auto &c : floats) {
    // The y stays at 1, so the end of the expected text is the same for all rows.
    CGDisplayMoveCursorToPoint(kLCD, CGPointMake(c.x, 1.0f));
    std::string want = std::string("69733382, ") + c.text + ", 1";
    EXPECT_EQ(want, SimLastArgs("CGDisplayMoveCursorToPoint")) << c.text;
  }
  // The refresh rate is a double argument, so these rows go through the double path of the same
  // formatting.
  const struct {
    double x;
    const char *text;
  } doubles[] = {{10.0, "10"}, {59.94, "59.94"}, {0.1, "0.1"}, {1e100, "1e+100"}, {75.0, "75"}};
  for (const auto &c : doubles) {
    CGDisplayBestModeForParametersAndRefreshRate(kStudio, 32, 640, 480, c.x, nullptr);
    std::string want = std::string("2587565061, 32, 640, 480, ") + c.text + ", 0x0";
    EXPECT_EQ(want, SimLastArgs("CGDisplayBestModeForParametersAndRefreshRate")) << c.text;
  }
}

// Results are widened to long long so that error codes, ids and pointers fit one table. The
// expected value must differ from what a healthy call gives, because the loop also checks that the
// second call does not return it.
struct FaultCase {
  const char *function;
  int32_t code;
  std::function<long long()> call;
  long long expected;
};

TEST_F(SimTest, FailNextFailsOnlyTheNextCall) {
  // A function that returns an error gives back the armed code; one that returns an id or a
  // pointer gives 0 whatever the code is. 0xE00002BC is cast to int32_t on both sides, so both
  // widen to the same negative number.
  const FaultCase cases[] = {
      {"CGDisplayCapture", 1004, [] { return (long long)CGDisplayCapture(kLCD); }, 1004},
      {"CGMainDisplayID", 1, [] { return (long long)CGMainDisplayID(); }, 0},
      {"CGDisplayCurrentMode", 1, [] { return (long long)(intptr_t)CGDisplayCurrentMode(kLCD); }, 0},
      {"IOServiceRequestProbe", (int32_t)0xE00002BC,
       [] { return (long long)IOServiceRequestProbe(CGDisplayIOServicePort(kLCD), 0x400); }, (int32_t)0xE00002BC},
      {"CGGetOnlineDisplayList", 1001,
       [] {
         // The 9 must be overwritten by the failing call. The result is 1001 * 100 + 0 = 100100,
         // and it would be 100109 if the count were left alone. The healthy call gives 4.
         uint32_t n = 9;
         CGError e = CGGetOnlineDisplayList(0, nullptr, &n);
         return (long long)(e * 100 + n);
       },
       100100},
      {"CGBeginDisplayConfiguration", 1000,
       [] {
         // Starts as a non-null value that is not a real configuration, to show that a failing
         // begin sets it to null. Left as it was, it would add 1 and the result would be 1001.
         CGDisplayConfigRef c = (CGDisplayConfigRef)1;
         CGError e = CGBeginDisplayConfiguration(&c);
         // The healthy second call opens a real configuration, which has to be closed before the
         // test goes on.
         if (e == kCGErrorSuccess) CGCancelDisplayConfiguration(c);
         return (long long)(e + (c && e ? 1 : 0));
       },
       1000},
  };
  for (const FaultCase &c : cases) {
    SimFailNext(c.function, c.code);
    EXPECT_EQ(c.expected, c.call()) << c.function;
    // This is the call after the fault, and it does its real work: for the first row it captures
    // the panel.
    EXPECT_NE(c.expected, c.call()) << c.function << " fails only once";
  }
  // Undoes the capture made by the healthy call in the loop, so that the check below starts from a
  // released display.
  CGReleaseAllDisplays();
  SimFailNext("CGDisplayCapture", 1004);
  SimClearFaults();
  EXPECT_EQ(kCGErrorSuccess, CGDisplayCapture(kLCD));
  CGReleaseAllDisplays();
}

// Only a function whose failure the caller can see takes a fault, and only one the loaded
// release has; a refused name arms nothing (a Release that skipped its release would leak).
TEST_F(SimTest, FailNextRefusesFunctionsThatCannotFail) {
  const bool has106 = ReleaseAtLeast("10.6");
  // An unknown, empty or null name answers 0 like a function that cannot fail. The row that
  // depends on has106 shows that a name the loaded release does not have is refused too.
  const struct {
    const char *function;
    int canFail;
  } cases[] = {
      {"CGDisplayCapture", 1},
      {"CGGetActiveDisplayList", 1},
      {"CFArrayCreate", 1},
      {"FSGetCatalogInfo", 1},
      {"CGGetLastMouseDelta", 1},
      {"CGDisplayCopyDisplayMode", has106 ? 1 : 0},
      {"CGDisplayModeRelease", 0},
      {"CGColorSpaceRelease", 0},
      {"CGImageRelease", 0},
      {"CGRestorePermanentDisplayConfiguration", 0},
      {"CGDisplayRestoreColorSyncSettings", 0},
      {"CFRelease", 0},
      {"CFArrayGetCount", 0},
      {"CGDisplayBoundz", 0},
      {"SimFailNext", 0},
      {"", 0},
      {nullptr, 0},
  };
  for (const auto &c : cases) EXPECT_EQ(c.canFail, SimCanFail(c.function)) << (c.function ? c.function : "null");

  // These three names are refused. The lines below show it by calling the restore and the release
  // for real.
  SimFailNext("CGDisplayModeRelease", 1000);
  SimFailNext("CGDisplayBoundz", 1000);
  SimFailNext("CGRestorePermanentDisplayConfiguration", 1000);
  // Had the fault been armed, this call would have been skipped. It returns nothing, so the effect
  // is read from the configuration level.
  CGRestorePermanentDisplayConfiguration();
  EXPECT_EQ(2, SimDisplayConfigurationLevel(kLCD));
  if (has106) {
    // The copy adds one live object and the release must take it away again. A skipped release
    // would leave the count one higher.
    long before = SimLiveCFObjects();
    CGDisplayModeRef mode = CGDisplayCopyDisplayMode(kLCD);
    ASSERT_NE(nullptr, mode);
    CGDisplayModeRelease(mode);
    EXPECT_EQ(before, SimLiveCFObjects()) << "the release was skipped";
  }
  // A refused name must not arm some other function either.
  EXPECT_EQ(kCGErrorSuccess, CGDisplayCapture(kLCD)) << "nothing else was armed";
  CGReleaseAllDisplays();
}

// The log counts every Quartz and IOKit function the release exports and the CF and File
// Manager functions that take faults; nothing else, so a name it does not count is known.
TEST_F(SimTest, CountsCallsNamesWhatTheLogCounts) {
  const bool has106 = ReleaseAtLeast("10.6");
  // Counting covers more than faults do: CGImageRelease and CGDisplayRestoreColorSyncSettings are
  // 0 in the table of the test above and 1 here. CFRelease is 0 in both.
  const struct {
    const char *function;
    int counted;
  } cases[] = {
      {"CGDisplayBounds", 1},
      {"CGImageRelease", 1},  // logged, though it takes no fault
      {"CGDisplayRestoreColorSyncSettings", 1},
      {"IOServiceRequestProbe", 1},
      {"CFStringCreateWithCString", 1},  // a CF function that takes faults
      {"FSFindFolder", 1},
      {"CGDisplayCreateImage", has106 ? 1 : 0},
      {"CFRelease", 0},
      {"CFArrayGetCount", 0},
      {"SimCallCount", 0},
      {"CGDisplayBoundz", 0},
      {"kCGDisplayWidth", 0},
      {"", 0},
      {nullptr, 0},
  };
  for (const auto &c : cases) EXPECT_EQ(c.counted, SimCountsCalls(c.function)) << (c.function ? c.function : "null");
}

TEST_F(SimTest, SystemVersionIsTheLoadedRelease) {
  const char *want = getenv("QZX_SYSTEM_RELEASE");
  // Without the environment variable there is nothing to compare with, and the test passes.
  if (want) { EXPECT_STREQ(want, SimSystemVersion()); }
}

// CoreFoundation faults are for the program's calls: the dictionaries, strings and arrays
// Quartz and IOKit make for themselves do not take them; a reconfiguration callback's do.
TEST_F(SimTest, CFFaultsAreLeftToTheProgramsOwnCalls) {
  const char *const functions[] = {"CFDictionaryCreateMutable", "CFStringCreateWithCString", "CFNumberCreate",
                                   "CFArrayCreateMutable", "CFDataCreate"};
  // One fault for each of the five, all waiting at the same time. The calls down to the callback
  // must leave them unused, and the end of the test collects them.
  for (const char *f : functions) SimFailNext(f, 1);
  // Quartz and IOKit build this dictionary from CF objects of their own, so a fault taken there
  // would show as a null result or a missing part.
  CFDictionaryRef info = IODisplayCreateInfoDictionary(CGDisplayIOServicePort(kLCD), 0);
  EXPECT_NE(nullptr, info);
  if (info) CFRelease(info);
  // Loading a layout makes the mode dictionaries anew, again while the faults are waiting.
  ASSERT_EQ(0, SimLoadDefaultLayout());
  EXPECT_EQ(5, CFArrayGetCount(CGDisplayAvailableModes(kLCD)));
  if (CGDisplayCopyAllDisplayModes) {
    CFArrayRef modes = CGDisplayCopyAllDisplayModes(kLCD, nullptr);
    ASSERT_NE(nullptr, modes);
    // The mode belongs to the array and is not released; the encoding string is a copy and is.
    CFStringRef encoding = CGDisplayModeCopyPixelEncoding((CGDisplayModeRef)CFArrayGetValueAtIndex(modes, 0));
    EXPECT_NE(nullptr, encoding);
    if (encoding) CFRelease(encoding);
    CFRelease(modes);
  }

  // Filled in by the callback through its info pointer.
  struct Seen {
    int calls = 0, nulls = 0;
  } seen;
  // The lambda captures nothing, so it converts to the C function pointer that the registration
  // takes.
  auto makeString = [](CGDirectDisplayID, CGDisplayChangeSummaryFlags, void *info) {
    auto *s = static_cast<Seen *>(info);
    // This runs while Quartz is still inside its own call, yet it is the program's call and must
    // take the string fault.
    CFStringRef str = CFStringCreateWithCString(nullptr, "in the callback", kCFStringEncodingUTF8);
    s->calls++;
    if (!str) s->nulls++;
    else CFRelease(str);
  };
  ASSERT_EQ(kCGErrorSuccess, CGDisplayRegisterReconfigurationCallback(makeString, &seen));
  CGDisplayConfigRef config;
  ASSERT_EQ(kCGErrorSuccess, CGBeginDisplayConfiguration(&config));
  // The studio display moves from the right of the panel to the far left, which gives the callback
  // a real change to report.
  CGConfigureDisplayOrigin(config, kStudio, -2560, 0);
  ASSERT_EQ(kCGErrorSuccess, CGCompleteDisplayConfiguration(config, kCGConfigureForAppOnly));
  // Removal takes the same function and info pointer as the registration, and it comes before seen
  // goes out of scope.
  CGDisplayRemoveReconfigurationCallback(makeString, &seen);
  // At least two calls are needed: one takes the fault, and another shows that the fault is gone
  // after it.
  EXPECT_GT(seen.calls, 1);
  EXPECT_EQ(1, seen.nulls) << "the callback's first string took the fault, inside the Quartz call";

  // The other four faults are still armed, so each of these calls fails. The string function is
  // left out because the callback has used its fault. Null results need no release.
  EXPECT_EQ(nullptr,
            CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  EXPECT_EQ(nullptr, CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
  int32_t v = 1;
  EXPECT_EQ(nullptr, CFNumberCreate(nullptr, kCFNumberSInt32Type, &v));
  EXPECT_EQ(nullptr, CFDataCreate(nullptr, nullptr, 0));
}

namespace {

// CFNumberCreate reads as many bytes as the type says, so each case passes a variable of that
// size; an int32_t handed over as SInt64 would be read past its end. The caller owns the number.
CFNumberRef Number(CFNumberType type, double value) {
  switch (type) {
    case kCFNumberSInt8Type: {
      int8_t v = (int8_t)value;
      return CFNumberCreate(nullptr, type, &v);
    }
    case kCFNumberSInt64Type:
    case kCFNumberLongLongType: {
      int64_t v = (int64_t)value;
      return CFNumberCreate(nullptr, type, &v);
    }
    case kCFNumberFloat32Type:
    // CGFloat is 32 bits wide here, so both types read a float, and the log shows a CGFloat as
    // Float32.
    case kCFNumberCGFloatType: {
      float v = (float)value;
      return CFNumberCreate(nullptr, type, &v);
    }
    case kCFNumberFloat64Type: return CFNumberCreate(nullptr, type, &value);
    // Takes kCFNumberSInt32Type and kCFNumberIntType. Another type that is not 32 bits wide would
    // need a case of its own.
    default: {
      int32_t v = (int32_t)value;
      return CFNumberCreate(nullptr, type, &v);
    }
  }
}

// A dictionary of the pairs; takes the keys and values.
CFDictionaryRef Dict(std::vector<std::pair<CFTypeRef, CFTypeRef>> pairs) {
  CFMutableDictionaryRef d =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  // The dictionary retains what it is given, so after the two releases it holds the last
  // reference. Shared constants such as kCFBooleanTrue must therefore be passed with a CFRetain.
  for (auto &p : pairs) {
    CFDictionarySetValue(d, p.first, p.second);
    CFRelease(p.first);
    CFRelease(p.second);
  }
  return d;
}

// The caller owns the string, usually handing it on to Dict or Array, which release it.
CFTypeRef Str(const char *utf8) { return CFStringCreateWithCString(nullptr, utf8, kCFStringEncodingUTF8); }

// An array of the values; takes them.
CFArrayRef Array(std::vector<CFTypeRef> values) {
  CFArrayRef a = CFArrayCreate(nullptr, values.data(), (CFIndex)values.size(), &kCFTypeArrayCallBacks);
  // The array has retained the values by now, so these releases leave it as their owner.
  for (CFTypeRef v : values) CFRelease(v);
  return a;
}

}  // namespace

// CF arguments in the log as typed text; CGDisplaySwitchToMode of an unknown display carries
// any value without acting on it.
TEST_F(SimTest, CFArgumentsAreWrittenAsTypedText) {
  UInt8 bytes[3] = {0, 1, 2};
  // The array holds itself. That also retains it, so it cannot be freed by a plain release; it has
  // to be emptied first.
  CFMutableArrayRef self = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
  CFArrayAppendValue(self, self);
  // Keys come out in byte order whatever the order of insertion, so "B" stands before "a" and "b".
  // The SInt64 row asks for -(2^53 + 1), which a double cannot hold, so the text ends in 992.
  // Dates count seconds from the start of 2001, and negative ones go back before it.
  const struct {
    CFTypeRef value;
    const char *text;
  } cases[] = {
      {Dict({{Str("Width"), Number(kCFNumberSInt32Type, 2560)},
             {Str("RefreshRate"), Number(kCFNumberFloat64Type, 60)},
             {Str("Height"), Number(kCFNumberSInt32Type, 1440)}}),
       "{Height = 1440 (SInt32), RefreshRate = 60 (Float64), Width = 2560 (SInt32)}"},
      {Dict({{Str("b"), CFRetain(kCFBooleanFalse)},
             {Str("B"), CFRetain(kCFBooleanTrue)},
             {Str("a"), CFRetain(kCFNull)}}),
       "{B = true, a = null, b = false}"},
      {Dict({{Number(kCFNumberSInt32Type, 5), Str("five")}}), "{5 (SInt32) = \"five\"}"},
      {Dict({}), "{}"},
      {Number(kCFNumberSInt8Type, -5), "-5 (SInt8)"},
      {Number(kCFNumberIntType, 7), "7 (SInt32)"},
      {Number(kCFNumberLongLongType, -9007199254740993.0), "-9007199254740992 (SInt64)"},
      {Number(kCFNumberFloat32Type, 2.2), "2.2 (Float32)"},
      {Number(kCFNumberCGFloatType, 0.5), "0.5 (Float32)"},
      {Number(kCFNumberFloat64Type, 0.1), "0.1 (Float64)"},
      {Number(kCFNumberFloat64Type, 1e20), "1e+20 (Float64)"},
      {Str("say \"caf\xC3\xA9\" \\ there"), "\"say \\\"caf\xC3\xA9\\\" \\\\ there\""},
      {Str(""), "\"\""},
      {CFDataCreate(nullptr, bytes, 3), "<3 bytes>"},
      {CFDataCreate(nullptr, bytes, 0), "<0 bytes>"},
      {CFDateCreate(nullptr, 30), "2001-01-01T00:00:30Z"},
      {CFDateCreate(nullptr, 1e9 + 5.25), "2032-09-09T01:46:45.25Z"},
      {CFDateCreate(nullptr, -978307200), "1970-01-01T00:00:00Z"},
      {Array({Number(kCFNumberSInt32Type, 1), Str("x"), Array({}), Dict({})}), "[1 (SInt32), \"x\", [], {}]"},
      {CFUUIDCreate(nullptr), "CFUUID"},
      {GenericColor(1, 0, 0.5f, 0.25f), "color(1, 0, 0.5, 0.25)"},
      {CFURLCreateWithString(nullptr, CFSTR("file:///tmp/a%20b"), nullptr), "url(\"file:///tmp/a%20b\")"},
      // A U+0000 would end the text at the C boundary.
      {CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8 *>("a\0b"), 3, kCFStringEncodingUTF8, false),
       "\"a\\u0000b\""},
  };
  for (const auto &c : cases) {
    CGDisplaySwitchToMode(kUnknown, (CFDictionaryRef)c.value);
    EXPECT_EQ(std::string("12345, ") + c.text, SimLastArgs("CGDisplaySwitchToMode"));
    // Each row owns its value. The log holds text made during the call, so the value can go once
    // the text has been compared.
    CFRelease(c.value);
  }
  CGDisplaySwitchToMode(kUnknown, nullptr);
  EXPECT_STREQ("12345, 0x0", SimLastArgs("CGDisplaySwitchToMode"));
  CGDisplaySwitchToMode(kUnknown, (CFDictionaryRef)self);
  // The array would nest without end. The text gives up at a fixed depth and writes dots for the
  // rest.
  EXPECT_NE(std::string::npos, std::string(SimLastArgs("CGDisplaySwitchToMode")).find("[[[...]]]")) << "nesting is cut";
  // The depth limit alone does not help here, since the text grows tenfold with each level. A
  // second limit, on the number of values written, keeps it short.
  for (int i = 0; i < 9; ++i) CFArrayAppendValue(self, self);  // ten of itself: 10^16 values in full
  CGDisplaySwitchToMode(kUnknown, (CFDictionaryRef)self);
  EXPECT_LT(strlen(SimLastArgs("CGDisplaySwitchToMode")), 1000000u) << "the text stops after so many values";
  // Drops the references the array holds to itself, so that the release below is the last one.
  CFArrayRemoveAllValues(self);
  CFRelease(self);

  boolean_t exact;
  CGDisplayBestModeForParametersAndRefreshRateWithProperty(kProjector, 32, 640, 480, 60,
                                                           kCGDisplayModeIsTelevisionOutput, &exact);
  std::string args = SimLastArgs("CGDisplayBestModeForParametersAndRefreshRateWithProperty");
  // The text ends with the address of exact, which differs from run to run, so the comparison
  // stops after 0x.
  const std::string want = "992612368, 32, 640, 480, 60, \"kCGDisplayModeIsTelevisionOutput\", 0x";
  EXPECT_EQ(want, args.substr(0, want.size()));
  CGDisplayConfigRef config;
  ASSERT_EQ(kCGErrorSuccess, CGBeginDisplayConfiguration(&config));
  // The dictionary belongs to the system and is not released.
  CFDictionaryRef mode = (CFDictionaryRef)CFArrayGetValueAtIndex(CGDisplayAvailableModes(kSpare), 1);
  CGConfigureDisplayMode(config, kSpare, mode);
  args = SimLastArgs("CGConfigureDisplayMode");
  // The text starts with the address of the configuration, so the search begins at the display id.
  // BitsPerPixel sorts first among the keys, and the safe-for-hardware key sorts last, right
  // before the closing brace.
  EXPECT_NE(std::string::npos, args.find(", 41137, {BitsPerPixel = 32 (SInt32), ")) << args;
  EXPECT_NE(std::string::npos, args.find(", RefreshRate = 75 (Float64), ")) << args;
  EXPECT_NE(std::string::npos, args.find(", kCGDisplayModeIsSafeForHardware = true}")) << args;
  // The mode was set just to be logged. Cancelling closes the configuration without applying it.
  CGCancelDisplayConfiguration(config);
}
