// The call log and fault injection.
#include "sim_fixture.h"

TEST_F(SimTest, CallLogCountsAndShowsTheLastArguments) {
  EXPECT_EQ(0, SimCallCount("CGDisplayBounds"));
  EXPECT_EQ(nullptr, SimLastArgs("CGDisplayBounds"));
  CGDisplayBounds(kLCD);
  CGDisplayBounds(kStudio);
  EXPECT_EQ(2, SimCallCount("CGDisplayBounds"));
  EXPECT_STREQ("2587565061", SimLastArgs("CGDisplayBounds"));
  IOServiceRequestProbe(CGDisplayIOServicePort(kLCD), 5243904);
  EXPECT_STREQ("20480, 5243904", SimLastArgs("IOServiceRequestProbe"));
  CGDisplayMoveCursorToPoint(kLCD, CGPointMake(0.1f, 2.5f));
  EXPECT_STREQ("69733382, 0.1, 2.5", SimLastArgs("CGDisplayMoveCursorToPoint"));
  CGSetDisplayTransferByFormula(kLCD, 0, 1, 2.2f, 0, 1, 1, 0, 1, 1);
  EXPECT_STREQ("69733382, 0, 1, 2.2, 0, 1, 1, 0, 1, 1", SimLastArgs("CGSetDisplayTransferByFormula"));
  CGDisplayBestModeForParametersAndRefreshRate(kStudio, 32, 640, 480, 59.94, nullptr);
  EXPECT_STREQ("2587565061, 32, 640, 480, 59.94, 0x0", SimLastArgs("CGDisplayBestModeForParametersAndRefreshRate"));
  SimResetCallLog();
  EXPECT_EQ(0, SimCallCount("CGDisplayBounds"));
  EXPECT_EQ(0, SimCallCount(nullptr));
}

// Floats and doubles in the argument text: the fewest digits that read back, plainly written
// unless the exponent form is shorter.
TEST_F(SimTest, CallLogWritesNumbersInTheirShortestForm) {
  const struct {
    float x;
    const char *text;
  } floats[] = {{10.0f, "10"},      {2880.0f, "2880"},   {0.1f, "0.1"},     {-0.5f, "-0.5"},
                {0.0f, "0"},        {1e20f, "1e+20"},    {1e-5f, "1e-05"},  {0.001f, "0.001"},
                {123456789.0f, "123456792"}, {1440.25f, "1440.25"}};
  for (const auto &c : floats) {
    CGDisplayMoveCursorToPoint(kLCD, CGPointMake(c.x, 1.0f));
    std::string want = std::string("69733382, ") + c.text + ", 1";
    EXPECT_EQ(want, SimLastArgs("CGDisplayMoveCursorToPoint")) << c.text;
  }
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

struct FaultCase {
  const char *function;
  int32_t code;
  std::function<long long()> call;
  long long expected;
};

TEST_F(SimTest, FailNextFailsOnlyTheNextCall) {
  const FaultCase cases[] = {
      {"CGDisplayCapture", 1004, [] { return (long long)CGDisplayCapture(kLCD); }, 1004},
      {"CGMainDisplayID", 1, [] { return (long long)CGMainDisplayID(); }, 0},
      {"CGDisplayCurrentMode", 1, [] { return (long long)(intptr_t)CGDisplayCurrentMode(kLCD); }, 0},
      {"IOServiceRequestProbe", (int32_t)0xE00002BC,
       [] { return (long long)IOServiceRequestProbe(CGDisplayIOServicePort(kLCD), 0x400); }, (int32_t)0xE00002BC},
      {"CGGetOnlineDisplayList", 1001, [] {
         uint32_t n = 9;
         CGError e = CGGetOnlineDisplayList(0, nullptr, &n);
         return (long long)(e * 100 + n);
       }, 100100},
      {"CGBeginDisplayConfiguration", 1000, [] {
         CGDisplayConfigRef c = (CGDisplayConfigRef)1;
         CGError e = CGBeginDisplayConfiguration(&c);
         if (e == kCGErrorSuccess) CGCancelDisplayConfiguration(c);
         return (long long)(e + (c && e ? 1 : 0));
       }, 1000},
  };
  for (const FaultCase &c : cases) {
    SimFailNext(c.function, c.code);
    EXPECT_EQ(c.expected, c.call()) << c.function;
    EXPECT_NE(c.expected, c.call()) << c.function << " fails only once";
  }
  CGReleaseAllDisplays();
  SimFailNext("CGDisplayCapture", 1004);
  SimClearFaults();
  EXPECT_EQ(kCGErrorSuccess, CGDisplayCapture(kLCD));
  CGReleaseAllDisplays();
}

TEST_F(SimTest, SystemVersionIsTheLoadedRelease) {
  const char *want = getenv("QZX_SYSTEM_RELEASE");
  if (want) {
    EXPECT_STREQ(want, SimSystemVersion());
  }
}
