// Scalar Variants: numbers keep their width, Booleans and colours, text with the empty
// string for no text.
#include "host2cf_test.h"

#include "HostToCF.h"

using qzx_host::Value;

namespace {

struct ScalarCase {
  const char *name;
  Value value;
  // The text names the CF type as well as the value, so 5 as SInt32 and 5 as SInt64 are different
  // results and a changed width fails even where the digits agree.
  const char *expected;
};

class Scalars : public Host2CFTest {};

TEST_F(Scalars, EachTypeCodeGivesItsCFValue) {
  // Colours are read as 0x00RRGGBB: 0x00FF8000 has red 255/255 = 1, green 128/255 = 0.5019608 and
  // blue 0. Alpha stays 1 with a top byte of 00 or FF.
  const ScalarCase cases[] = {
      {"nil", Value(), "NULL"},
      {"Integer 5", Value::Int32(5), "5 (SInt32)"},
      {"Integer minimum", Value::Int32(INT32_MIN), "-2147483648 (SInt32)"},
      {"Int64 5", Value::Int64(5), "5 (SInt64)"},
      {"Int64 beyond 32 bits", Value::Int64(-(1LL << 40)), "-1099511627776 (SInt64)"},
      {"Single", Value::Single(1.5f), "1.5 (Float32)"},
      {"Single 0.1", Value::Single(0.1f), "0.1 (Float32)"},
      {"Double", Value::Double(0.1), "0.1 (Float64)"},
      {"Boolean true", Value::Boolean(true), "true"},
      {"Boolean false", Value::Boolean(false), "false"},
      {"colour", Value::Color(0x00FF8000), "color(1, 0.5019608, 0, 1)"},
      {"colour, top byte ignored", Value::Color(0xFF0000FF), "color(0, 0, 1, 1)"},
      {"String", Value::Str("abc"), "\"abc\""},
      {"String beyond ASCII", Value::Str("caf\xC3\xA9"), "\"caf\xC3\xA9\""},
      {"empty String", Value::Str(""), "\"\""},
  };
  // A mismatch does not end the loop, so one run reports every row that fails, by its name.
  for (const ScalarCase &c : cases) EXPECT_EQ(Converted(c.value), c.expected) << c.name;
}

}  // namespace
