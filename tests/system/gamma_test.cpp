// Gamma by formula and by table: round trips, resampling, range checks and the restore.
#include "sim_fixture.h"

#include <algorithm>
#include <cmath>

TEST_F(SimTest, GammaStartsAsTheIdentityFormula) {
  // Three values for each of red, green and blue, in the order minimum, maximum, gamma.
  float v[9];
  ASSERT_EQ(kCGErrorSuccess,
            CGGetDisplayTransferByFormula(kLCD, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]));
  const float identity[9] = {0, 1, 1, 0, 1, 1, 0, 1, 1};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(identity[i], v[i]);
}

TEST_F(SimTest, FormulaRoundTripsPerDisplay) {
  ASSERT_EQ(kCGErrorSuccess, CGSetDisplayTransferByFormula(kStudio, 0.1f, 0.9f, 2.2f, 0, 1, 1.8f, 0.05f, 0.95f, 1.0f));
  float v[9];
  CGGetDisplayTransferByFormula(kStudio, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]);
  const float want[9] = {0.1f, 0.9f, 2.2f, 0, 1, 1.8f, 0.05f, 0.95f, 1.0f};
  // Compared exactly: the getter returns the floats that were set, not values worked back from the
  // table.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(want[i], v[i]);
  EXPECT_TRUE(SimGammaIsIdentity(kLCD)) << "other displays keep their own";
  float rgb[3];
  SimGammaTable(kStudio, 255, rgb);
  // The last of the 256 entries has x = 1, so red is 0.1 + (0.9 - 0.1) * 1 = 0.9. At entry 0 the
  // power term is 0 and blue is its minimum, 0.05.
  EXPECT_FLOAT_EQ(0.9f, rgb[0]);
  SimGammaTable(kStudio, 0, rgb);
  EXPECT_FLOAT_EQ(0.05f, rgb[2]);
}

// One set of formula values for a single channel and the result that setting it must give.
struct FormulaCase {
  float min, max, gamma;
  CGError result;
};

TEST_F(SimTest, FormulaRangeChecks) {
  // A formula is taken when 0 <= min < max <= 1 and gamma > 0. Equal ends such as 0, 0 and 1, 1
  // are refused too. NaN needs its own cases because every ordered comparison with it is false, so
  // a check that only looks for values that are too small or too large would let it pass.
  const FormulaCase cases[] = {
      {0, 1, 1, kCGErrorSuccess},       {0.99f, 1, 0.01f, kCGErrorSuccess}, {0, 1, 0, kCGErrorRangeCheck},
      {0, 1, -1, kCGErrorRangeCheck},   {-0.1f, 1, 1, kCGErrorRangeCheck},  {1, 1, 1, kCGErrorRangeCheck},
      {0, 1.1f, 1, kCGErrorRangeCheck}, {0, 0, 1, kCGErrorRangeCheck},      {0.6f, 0.5f, 1, kCGErrorRangeCheck},
      {0, 1, NAN, kCGErrorRangeCheck},  {0, 1, INFINITY, kCGErrorSuccess},  // x^inf: 0 below 1, 1 at 1
      {NAN, 1, 1, kCGErrorRangeCheck},  {0, NAN, 1, kCGErrorRangeCheck},
  };
  for (const FormulaCase &c : cases) {
    // The case goes into green while red and blue stay valid, so the result depends on these three
    // values alone and the check must look beyond the first channel.
    EXPECT_EQ(c.result, CGSetDisplayTransferByFormula(kStudio, 0, 1, 1, c.min, c.max, c.gamma, 0, 1, 1))
        << c.min << " " << c.max << " " << c.gamma;
  }
  EXPECT_EQ(kCGErrorIllegalArgument, CGSetDisplayTransferByFormula(kUnknown, 0, 1, 1, 0, 1, 1, 0, 1, 1));
  float v[9];
  // A single null output pointer is enough for the call to be refused.
  EXPECT_EQ(kCGErrorIllegalArgument,
            CGGetDisplayTransferByFormula(kLCD, &v[0], &v[1], nullptr, &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]));
}

TEST_F(SimTest, TableIsResampledToTheDisplayAndBack) {
  float r[256], g[256], b[256];
  // A rising ramp, a falling ramp and a square: different shapes, so channels swapped on the way
  // would be noticed.
  for (int i = 0; i < 256; ++i) {
    r[i] = i / 255.0f;
    g[i] = 1 - i / 255.0f;
    b[i] = (i / 255.0f) * (i / 255.0f);
  }
  ASSERT_EQ(kCGErrorSuccess, CGSetDisplayTransferByTable(kLCD, 256, r, g, b));  // 1024-entry display
  float rgb[3];
  SimGammaTable(kLCD, 1023, rgb);
  EXPECT_FLOAT_EQ(1.0f, rgb[0]);
  EXPECT_FLOAT_EQ(0.0f, rgb[1]);
  // -1 lies outside the range of gamma values, so an entry that was not written can be told from
  // one that was.
  std::vector<float> r2(1024, -1), g2(1024, -1), b2(1024, -1);
  uint32_t n = 0;
  ASSERT_EQ(kCGErrorSuccess, CGGetDisplayTransferByTable(kLCD, 1024, r2.data(), g2.data(), b2.data(), &n));
  EXPECT_EQ(1024u, n);
  // The read before filled all 1024 entries, so the marker has to be put back before a shorter
  // read can be checked.
  std::fill(r2.begin(), r2.end(), -1.0f);
  // With room for 256 the whole curve is resampled to 256 entries, not cut off after the first
  // quarter, so the result can be compared with the input entry by entry.
  ASSERT_EQ(kCGErrorSuccess, CGGetDisplayTransferByTable(kLCD, 256, r2.data(), g2.data(), b2.data(), &n));
  EXPECT_EQ(256u, n);
  EXPECT_EQ(-1, r2[256]) << "nothing past the capacity";
  for (int i = 0; i < 256; ++i) {
    EXPECT_NEAR(r[i], r2[i], 1e-5) << i;
    EXPECT_NEAR(g[i], g2[i], 1e-5) << i;
    // Straight ramps survive interpolation up to rounding, while a curve picks up a small error
    // going up to 1024 entries and back, hence the wider tolerance.
    EXPECT_NEAR(b[i], b2[i], 1e-4) << i;
  }
}

TEST_F(SimTest, ReadWritesNoMoreThanTheDisplayHas) {
  std::vector<float> r(1024, -1), g(1024, -1), b(1024, -1);
  uint32_t n = 0;
  ASSERT_EQ(kCGErrorSuccess, CGGetDisplayTransferByTable(kStudio, 1024, r.data(), g.data(), b.data(), &n));
  // The capacity is 1024 but Studio has 256 entries: the count reports what was written, and the
  // rest of the buffers stays untouched.
  EXPECT_EQ(256u, n);
  EXPECT_EQ(1.0f, r[255]);
  EXPECT_EQ(-1.0f, r[256]);
}

TEST_F(SimTest, ByteTableAndTableChecks) {
  uint8_t bytes[256];
  // An inverted ramp: entry 0 is 255, which must read back as 1.0, so a byte is scaled by 255.
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<uint8_t>(255 - i);
  ASSERT_EQ(kCGErrorSuccess, CGSetDisplayTransferByByteTable(kStudio, 256, bytes, bytes, bytes));
  float rgb[3];
  SimGammaTable(kStudio, 0, rgb);
  EXPECT_FLOAT_EQ(1.0f, rgb[0]);
  float big[257] = {0};
  float bad[2] = {0, 1.5f};
  EXPECT_EQ(kCGErrorRangeCheck, CGSetDisplayTransferByTable(kStudio, 2, bad, bad, bad));
  EXPECT_EQ(kCGErrorIllegalArgument, CGSetDisplayTransferByTable(kStudio, 2, big, nullptr, big));
  EXPECT_EQ(kCGErrorIllegalArgument, CGSetDisplayTransferByTable(kStudio, 0, big, big, big));
  EXPECT_EQ(kCGErrorIllegalArgument, CGSetDisplayTransferByByteTable(kUnknown, 2, bytes, bytes, bytes));
  // Starts at 5 so that the check below proves the failed read set the count to 0.
  uint32_t n = 5;
  EXPECT_EQ(kCGErrorRangeCheck, CGGetDisplayTransferByTable(kStudio, 0, big, big, big, &n));
  EXPECT_EQ(0u, n);
  EXPECT_EQ(kCGErrorIllegalArgument, CGGetDisplayTransferByTable(kStudio, 4, big, big, nullptr, &n));
}

TEST_F(SimTest, RestoreColorSyncSettingsGivesTheIdentityEverywhere) {
  // One display is changed by formula and the other by table, since the restore has to undo both
  // kinds.
  CGSetDisplayTransferByFormula(kStudio, 0.1f, 0.9f, 2.2f, 0, 1, 1.8f, 0.05f, 0.95f, 1.0f);
  uint8_t bytes[4] = {0, 10, 20, 30};
  CGSetDisplayTransferByByteTable(kLCD, 4, bytes, bytes, bytes);
  CGDisplayRestoreColorSyncSettings();
  EXPECT_TRUE(SimGammaIsIdentity(kStudio));
  EXPECT_TRUE(SimGammaIsIdentity(kLCD));
}

// A table of any length is taken and resampled to the display's own table size, shorter and
// longer ones alike: a ramp stays a ramp, a curve keeps its shape, the end points stay.
TEST_F(SimTest, TablesOfAnySizeAreResampledToTheDisplaySize) {
  const struct {
    // The lengths include one entry less and one more than Studio's 256, one more than the LCD's
    // 1024, much longer tables and the smallest, a single entry.
    CGDirectDisplayID display;
    uint32_t samples;
  } cases[] = {{kStudio, 1},    {kStudio, 2}, {kStudio, 255}, {kStudio, 257},
               {kStudio, 4096}, {kLCD, 256},  {kLCD, 1025},   {kLCD, 65536}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.display) + " from " + std::to_string(c.samples));
    std::vector<float> ramp(c.samples), curve(c.samples), flat(c.samples, 0.25f);
    std::vector<uint8_t> bytes(c.samples);
    for (uint32_t i = 0; i < c.samples; ++i) {
      // A single sample would divide by c.samples - 1 = 0, so its only entry is set to 0.
      float x = c.samples == 1 ? 0.0f : float(i) / float(c.samples - 1);
      ramp[i] = x;
      curve[i] = x * x;
      // Inverted, so the first byte is 255 and the last 0. A single sample has x = 0 and holds
      // 255.
      bytes[i] = static_cast<uint8_t>(255 - std::lround(x * 255));
    }
    ASSERT_EQ(kCGErrorSuccess,
              CGSetDisplayTransferByTable(c.display, c.samples, ramp.data(), curve.data(), flat.data()));
    const uint32_t size = SimGammaTableSize(c.display);
    for (uint32_t i : {0u, size / 3, size / 2, size - 1}) {
      float rgb[3];
      ASSERT_EQ(0, SimGammaTable(c.display, i, rgb));
      float x = c.samples == 1 ? 0.0f : float(i) / float(size - 1);
      EXPECT_NEAR(x, rgb[0], 1e-5) << "ramp at " << i;
      // Two samples of the square are just 0 and 1, which interpolate to the straight line x. That
      // differs from x * x by at most 0.25, at x = 0.5, so short tables are allowed 0.26.
      EXPECT_NEAR(c.samples == 1 ? 0.0f : x * x, rgb[1], c.samples < 16 ? 0.26 : 2e-3) << "curve at " << i;
      // Interpolating between equal values must give exactly that value, so no tolerance is
      // needed.
      EXPECT_EQ(0.25f, rgb[2]) << "flat at " << i;
    }
    ASSERT_EQ(kCGErrorSuccess,
              CGSetDisplayTransferByByteTable(c.display, c.samples, bytes.data(), bytes.data(), bytes.data()));
    float first[3], last[3];
    SimGammaTable(c.display, 0, first);
    SimGammaTable(c.display, size - 1, last);
    EXPECT_EQ(1.0f, first[0]);
    // A single entry fills the whole table, so the last value equals the first, 1.0, and not the 0
    // of a longer inverted ramp.
    EXPECT_EQ(c.samples == 1 ? 1.0f : 0.0f, last[0]);
  }
}

TEST_F(SimTest, GammaFormulaAsText) {
  EXPECT_STREQ("0, 1, 1, 0, 1, 1, 0, 1, 1", SimGammaFormula(kLCD));
  ASSERT_EQ(kCGErrorSuccess, CGSetDisplayTransferByFormula(kStudio, 0.1f, 0.9f, 2.2f, 0, 1, 1.8f, 0.05f, 0.95f, 1.0f));
  // Numbers are written in short form: 2.2f appears as 2.2 and 1.0f as 1.
  EXPECT_STREQ("0.1, 0.9, 2.2, 0, 1, 1.8, 0.05, 0.95, 1", SimGammaFormula(kStudio));
  EXPECT_EQ(nullptr, SimGammaFormula(kUnknown));
  EXPECT_EQ(1024u, SimGammaTableSize(kLCD));
  EXPECT_EQ(256u, SimGammaTableSize(kStudio));
  EXPECT_EQ(0u, SimGammaTableSize(kUnknown));
}

// After a table is set the formula getter still gives the last formula set, and a refused
// setting (an entry outside [0, 1]) leaves what was there.
TEST_F(SimTest, AFormulaOutlivesATableAndRefusalsChangeNothing) {
  ASSERT_EQ(kCGErrorSuccess, CGSetDisplayTransferByFormula(kStudio, 0.1f, 0.9f, 2.2f, 0, 1, 1.8f, 0.05f, 0.95f, 1.0f));
  // The good ramp ends at 0.5, a value the formula does not give at that place, and the bad one is
  // just above the limit.
  const float ramp[2] = {0, 0.5f}, bad[2] = {0, 1.01f};
  ASSERT_EQ(kCGErrorSuccess, CGSetDisplayTransferByTable(kStudio, 2, ramp, ramp, ramp));
  float v[9];
  ASSERT_EQ(kCGErrorSuccess,
            CGGetDisplayTransferByFormula(kStudio, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]));
  const float want[9] = {0.1f, 0.9f, 2.2f, 0, 1, 1.8f, 0.05f, 0.95f, 1.0f};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(want[i], v[i]) << i;
  // Only blue is bad, yet red and green must not be applied either.
  EXPECT_EQ(kCGErrorRangeCheck, CGSetDisplayTransferByTable(kStudio, 2, ramp, ramp, bad));
  EXPECT_EQ(kCGErrorRangeCheck, CGSetDisplayTransferByFormula(kStudio, 0, 1, 1, 0, 1, 1, 0.5f, 0.5f, 1));
  float rgb[3];
  ASSERT_EQ(0, SimGammaTable(kStudio, 255, rgb));
  // 0.5 is the end of the ramp; the formula would give 0.95 for blue here, so this also shows that
  // the table is what is in force.
  EXPECT_FLOAT_EQ(0.5f, rgb[2]) << "the table stays";
  EXPECT_EQ(std::string("0.1, 0.9, 2.2, 0, 1, 1.8, 0.05, 0.95, 1"), SimGammaFormula(kStudio));
}
