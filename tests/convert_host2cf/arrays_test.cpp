// Host arrays: every element type converts element by element, nulls are left out except in
// string arrays, and the host version decides whether the elements are read from the store
// or asked of the host.
#include "host2cf_test.h"

#include <vector>

#include "HostArrayAccess.h"
#include "HostToCF.h"

using qzx_host::ArrayType;
using qzx_host::Value;

namespace {

using Arrays = Host2CFTest;

struct ArrayCase {
  const char *name;
  ArrayType type;
  // A default Value() stands for a nil element; an empty list makes an array without elements.
  std::vector<Value> elements;
  const char *expected;
};

// Dropping an element moves the later ones down: with the exception in the middle, "z" goes from
// index 2 to index 1. A nil string keeps its place as "", so string arrays keep their length. The
// Int64 row uses 1LL << 33, or 8589934592, whose low 32 bits are all zero, so a 32-bit read would
// show 0.
TEST_F(Arrays, EachElementTypeConverts) {
  const ArrayCase cases[] = {
      {"Integer",
       qzx_host::kArrayInteger,
       {Value::Int32(1), Value::Int32(-2), Value::Int32(3)},
       "[1 (SInt32), -2 (SInt32), 3 (SInt32)]"},
      {"Int64", qzx_host::kArrayInt64, {Value::Int64(5), Value::Int64(1LL << 33)}, "[5 (SInt64), 8589934592 (SInt64)]"},
      {"Single",
       qzx_host::kArraySingle,
       {Value::Single(0.5f), Value::Single(2.25f)},
       "[0.5 (Float32), 2.25 (Float32)]"},
      {"Double", qzx_host::kArrayDouble, {Value::Double(0.1)}, "[0.1 (Float64)]"},
      {"Boolean", qzx_host::kArrayBoolean, {Value::Boolean(true), Value::Boolean(false)}, "[true, false]"},
      {"String with an empty middle",
       qzx_host::kArrayString,
       {Value::Str("a"), Value::Str(""), Value::Str("c")},
       "[\"a\", \"\", \"c\"]"},
      {"String with a nil middle",
       qzx_host::kArrayString,
       {Value::Str("a"), Value(), Value::Str("c")},
       "[\"a\", \"\", \"c\"]"},
      {"objects with an unconvertible middle",
       qzx_host::kArrayObject,
       {Var(Value::Int32(1)), host().NewException("RuntimeException", "x"), Var(Value::Str("z"))},
       "[1 (SInt32), \"z\"]"},
      {"objects with a nil middle",
       qzx_host::kArrayObject,
       {Var(Value::Boolean(true)), Value(), Var(Value::Double(2))},
       "[true, 2 (Float64)]"},
      {"empty Integer", qzx_host::kArrayInteger, {}, "[]"},
      {"empty String", qzx_host::kArrayString, {}, "[]"},
      {"empty objects", qzx_host::kArrayObject, {}, "[]"},
      {"empty Boolean", qzx_host::kArrayBoolean, {}, "[]"},
  };
  for (const ArrayCase &c : cases) {
    Value array = Array(c.type, c.elements);
    // The counter runs on across cases, so each case compares against its own starting value.
    long before = TheRun().getProcRequests;
    EXPECT_EQ(Converted(array), c.expected) << c.name;
    long asked = TheRun().getProcRequests - before;
    // On the host's route there is one request per element, counting those that the result leaves
    // out: the object array with a nil middle asks 3 times and yields 2 values. Reading from the
    // store asks nothing.
    EXPECT_EQ(asked, HostServesArrays() ? (long)c.elements.size() : 0) << c.name;
  }
}

TEST_F(Arrays, DateElementsConvert) {
  // The bound is the last index, so -1 makes an empty array, and the three appends fill indexes 0
  // to 2.
  Value dates = host().NewObjectArray("Date", -1);
  ASSERT_TRUE(host().ArrayAppend(dates, Date(30)));
  ASSERT_TRUE(host().ArrayAppend(dates, Value()));
  ASSERT_TRUE(host().ArrayAppend(dates, Date(0)));
  // The numbers are seconds from the start of 2001 GMT; the nil between the two dates leaves no
  // gap.
  EXPECT_EQ(Converted(dates), "[date 30, date 0]");
}

// An array of an element type without its own row (Color) gives the Variant's text.
TEST_F(Arrays, ColorArrayTakesTheTextForm) {
  Value colors = Array(qzx_host::kArrayColor, {Value::Color(0xFF)});
  CFHolder converted = Convert(colors);
  // This must stop the test on null, because CFGetTypeID below needs a real CF value.
  ASSERT_NE(converted.get(), nullptr);
  // Just the kind of the result is checked, not the wording of the text.
  EXPECT_EQ(CFGetTypeID(converted.get()), CFStringGetTypeID());
}

}  // namespace
