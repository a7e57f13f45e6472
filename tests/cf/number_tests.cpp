// CFNumber: conversions that keep the value succeed, conversions that lose information store
// the best attempt and report false.
#include "cf_test_support.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

class NumberTest : public CFTest {};

// The number is given as a function that makes it, so the static table calls nothing in
// CoreFoundation before the test runs, and each row gets a fresh number to release.
struct ReadCase {
  const char *name;
  CFNumberRef (*make)();
  CFNumberType as;
  bool ok;
  double stored;  // the value read back, widened to double
};

// The value is passed as a fraction, because a floating-point template argument is not available
// in older C++: 5 and 2 give 2.5. It goes through double, so an integer above 2^53 may be rounded;
// that is why 2^53 + 1 has its own maker.
template <class T, CFNumberType type, long long num, long long den = 1>
CFNumberRef Make() {
  T value = (T)((double)num / (double)den);
  return CFNumberCreate(nullptr, type, &value);
}
CFNumberRef MakeNaN() {
  double value = NAN;
  return CFNumberCreate(nullptr, kCFNumberFloat64Type, &value);
}
CFNumberRef MakeBigInt64() {
  int64_t value = 9007199254740993LL;  // 2^53 + 1: no double holds it
  return CFNumberCreate(nullptr, kCFNumberSInt64Type, &value);
}
CFNumberRef MakeDoublePointOne() {
  double value = 0.1;
  return CFNumberCreate(nullptr, kCFNumberFloat64Type, &value);
}

// Reads a number as `type` and widens the stored value to double.
double ReadAs(CFNumberRef n, CFNumberType type, bool *ok) {
  union {
    int8_t i8;
    int16_t i16;
    int32_t i32;
    int64_t i64;
    float f;
    double d;
  } v;
  // Clears all eight bytes, so a read that stores nothing gives 0 and not leftover memory.
  v.i64 = 0;
  *ok = CFNumberGetValue(n, type, &v);
  switch (type) {
    case kCFNumberSInt8Type: return v.i8;
    case kCFNumberSInt16Type: return v.i16;
    case kCFNumberSInt32Type:
    // kCFNumberLongType is read as 32 bits, in line with the size of 4 checked below.
    case kCFNumberLongType: return v.i32;
    // Widening may round: 2^53 + 1 becomes 2^53 here.
    case kCFNumberSInt64Type: return (double)v.i64;
    case kCFNumberFloat32Type: return v.f;
    default: return v.d;
  }
}

const ReadCase kReadCases[] = {
    {"int32 as int8, in range", Make<int32_t, kCFNumberSInt32Type, 100>, kCFNumberSInt8Type, true, 100},
    {"int32 as int8, out of range", Make<int32_t, kCFNumberSInt32Type, 300>, kCFNumberSInt8Type, false, 44},
    {"int64 as int8, out of range", Make<int64_t, kCFNumberSInt64Type, -129>, kCFNumberSInt8Type, false, 127},
    {"int64 as int32, out of range", Make<int64_t, kCFNumberSInt64Type, 5000000000LL>, kCFNumberSInt32Type, false,
     705032704},
    {"int16 as double", Make<int16_t, kCFNumberSInt16Type, -7>, kCFNumberFloat64Type, true, -7},
    {"double 2.5 as int32", Make<double, kCFNumberFloat64Type, 5, 2>, kCFNumberSInt32Type, false, 2},
    {"double -2.5 as int32", Make<double, kCFNumberFloat64Type, -5, 2>, kCFNumberSInt32Type, false, -2},
    {"double 3.0 as int16", Make<double, kCFNumberFloat64Type, 3>, kCFNumberSInt16Type, true, 3},
    {"double 1e10 as int32", Make<double, kCFNumberFloat64Type, 10000000000LL>, kCFNumberSInt32Type, false, 2147483647},
    {"NaN as int32", MakeNaN, kCFNumberSInt32Type, false, 0},
    {"NaN as double", MakeNaN, kCFNumberFloat64Type, true, NAN},
    {"0.1 as float", MakeDoublePointOne, kCFNumberFloat32Type, false, (double)0.1f},
    {"0.1 as double", MakeDoublePointOne, kCFNumberFloat64Type, true, 0.1},
    {"float 0.5 as double", Make<float, kCFNumberFloat32Type, 1, 2>, kCFNumberFloat64Type, true, 0.5},
    {"2^53+1 as double", MakeBigInt64, kCFNumberFloat64Type, false, 9007199254740992.0},
    {"2^53+1 as int64", MakeBigInt64, kCFNumberSInt64Type, true, 9007199254740993.0},
};

TEST_F(NumberTest, ConversionsReportLoss) {
  for (const ReadCase &c : kReadCases) {
    CFNumberRef n = c.make();
    ASSERT_NE(n, nullptr) << c.name;
    bool ok = false;
    double stored = ReadAs(n, c.as, &ok);
    EXPECT_EQ(ok, c.ok) << c.name;
    // NaN is unequal even to itself, so it needs its own check.
    if (std::isnan(c.stored)) EXPECT_TRUE(std::isnan(stored)) << c.name;
    else EXPECT_EQ(stored, c.stored) << c.name;
    CFRelease(n);
  }
}

TEST_F(NumberTest, TypesSizesAndFloatness) {
  // Several type names share one stored form. "made" is what is asked for, and "reported" is the
  // fixed-size type the number then gives as its own; kCFNumberLongType, for example, comes back
  // as kCFNumberSInt32Type.
  struct Case {
    CFNumberType made;
    CFNumberType reported;
    CFIndex size;
    bool isFloat;
  } cases[] = {
      {kCFNumberSInt8Type, kCFNumberSInt8Type, 1, false},      {kCFNumberCharType, kCFNumberSInt8Type, 1, false},
      {kCFNumberSInt16Type, kCFNumberSInt16Type, 2, false},    {kCFNumberShortType, kCFNumberSInt16Type, 2, false},
      {kCFNumberSInt32Type, kCFNumberSInt32Type, 4, false},    {kCFNumberIntType, kCFNumberSInt32Type, 4, false},
      {kCFNumberLongType, kCFNumberSInt32Type, 4, false},      {kCFNumberCFIndexType, kCFNumberSInt32Type, 4, false},
      {kCFNumberNSIntegerType, kCFNumberSInt32Type, 4, false}, {kCFNumberSInt64Type, kCFNumberSInt64Type, 8, false},
      {kCFNumberLongLongType, kCFNumberSInt64Type, 8, false},  {kCFNumberFloat32Type, kCFNumberFloat32Type, 4, true},
      {kCFNumberFloatType, kCFNumberFloat32Type, 4, true},     {kCFNumberCGFloatType, kCFNumberFloat32Type, 4, true},
      {kCFNumberFloat64Type, kCFNumberFloat64Type, 8, true},   {kCFNumberDoubleType, kCFNumberFloat64Type, 8, true},
  };
  for (const Case &c : cases) {
    // Eight bytes cover the widest type in the table, so one buffer serves every row.
    char zeros[8] = {};
    CFNumberRef n = CFNumberCreate(nullptr, c.made, zeros);
    EXPECT_EQ(CFNumberGetType(n), c.reported) << c.made;
    EXPECT_EQ(CFNumberGetByteSize(n), c.size) << c.made;
    EXPECT_EQ((bool)CFNumberIsFloatType(n), c.isFloat) << c.made;
    CFRelease(n);
  }
  int32_t one = 1;
  // Type codes just outside the range, 0 and 17, and a null value pointer give null. The record
  // taken at the end names only CFNumberGetValue.
  EXPECT_EQ(CFNumberCreate(nullptr, 0, &one), nullptr);
  EXPECT_EQ(CFNumberCreate(nullptr, 17, &one), nullptr);
  EXPECT_EQ(CFNumberCreate(nullptr, kCFNumberSInt32Type, nullptr), nullptr);
  EXPECT_FALSE(CFNumberGetValue(nullptr, kCFNumberSInt32Type, &one));
  EXPECT_EQ(TakeMisuse(), Records{NullGiven("CFNumberGetValue")});
}

TEST_F(NumberTest, CompareAndEqualAcrossTypes) {
  int32_t three = 3;
  double threeReal = 3.0, pi = 3.14159;
  CFNumberRef a = CFNumberCreate(nullptr, kCFNumberSInt32Type, &three);
  CFNumberRef b = CFNumberCreate(nullptr, kCFNumberFloat64Type, &threeReal);
  CFNumberRef c = CFNumberCreate(nullptr, kCFNumberFloat64Type, &pi);
  EXPECT_EQ(CFNumberCompare(a, b, nullptr), kCFCompareEqualTo);
  EXPECT_TRUE(CFEqual(a, b));
  // Equal objects must hash alike even when one holds an integer and the other a real, or a
  // dictionary would miss a key.
  EXPECT_EQ(CFHash(a), CFHash(b));
  EXPECT_EQ(CFNumberCompare(a, c, nullptr), kCFCompareLessThan);
  EXPECT_EQ(CFNumberCompare(c, a, nullptr), kCFCompareGreaterThan);
  EXPECT_EQ(CFNumberCompare(kCFNumberNegativeInfinity, a, nullptr), kCFCompareLessThan);
  double value = 0;
  EXPECT_TRUE(CFNumberGetValue(kCFNumberPositiveInfinity, kCFNumberFloat64Type, &value));
  // The infinities are shared constants that this test doesn't own, so only the three numbers it
  // made are released.
  EXPECT_TRUE(std::isinf(value));
  CFRelease(a);
  CFRelease(b);
  CFRelease(c);
}

// Numbers that CFEqual finds equal hash alike, across the whole SInt64 range and for the odd
// floats, so a dictionary finds each under the other; numbers that differ stay apart.
TEST_F(NumberTest, HashAgreesWithEqual) {
  // Both helpers pass the address of their own parameter, which is enough because the bytes are
  // read during the call.
  auto integer = [](int64_t v) { return CFNumberCreate(nullptr, kCFNumberSInt64Type, &v); };
  auto real = [](double v) { return CFNumberCreate(nullptr, kCFNumberFloat64Type, &v); };
  // A NaN with other low bits than the usual one. It is copied in as raw bits, since a numeric
  // conversion would give an ordinary large number.
  uint64_t otherNaNBits = 0x7FF8000000000123ull;
  double otherNaN;
  memcpy(&otherNaN, &otherNaNBits, sizeof otherNaN);
  // The rows sit where an integer and a double are easily confused. 2^63 - 1 rounds to 2^63 as a
  // double, so comparing the two as doubles would wrongly find them equal. Zero and -0.0 are equal
  // but have different bits, so hashing the raw bits would tell them apart.
  const struct {
    const char *name;
    CFNumberRef a, b;
    bool equal;
  } cases[] = {
      {"-2^63", integer(std::numeric_limits<int64_t>::min()), real(-9223372036854775808.0), true},
      {"9.2e18 and a bit", integer(9200000000000000000LL), real(9200000000000000000.0), true},
      {"9.22e18", integer(9220000000000000000LL), real(9220000000000000000.0), true},
      {"2^62", integer(1LL << 62), real(4611686018427387904.0), true},
      {"-1", integer(-1), real(-1.0), true},
      {"-0 and 0", integer(0), real(-0.0), true},
      {"two NaNs", real(NAN), real(otherNaN), true},
      {"2^63-1 is not 2^63", integer(std::numeric_limits<int64_t>::max()), real(9223372036854775808.0), false},
      {"0.5 and 0", integer(0), real(0.5), false},
  };
  for (const auto &c : cases) {
    EXPECT_EQ((bool)CFEqual(c.a, c.b), c.equal) << c.name;
    // Only equal numbers must share a hash. Different ones may collide, so nothing is checked for
    // them here.
    if (c.equal) { EXPECT_EQ(CFHash(c.a), CFHash(c.b)) << c.name; }
    CFMutableDictionaryRef dict =
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    CFDictionarySetValue(dict, c.a, kCFBooleanTrue);
    // Stored under one number and looked up by the other, which puts hash and equality to work
    // together. The key must be found exactly when the two are equal.
    EXPECT_EQ(CFDictionaryContainsKey(dict, c.b), c.equal) << c.name;
    CFRelease(dict);
    CFRelease(c.a);
    CFRelease(c.b);
  }
}

}  // namespace
