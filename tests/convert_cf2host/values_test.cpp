// Single CF values to host values: numbers, strings, data, booleans, null, URLs of other
// schemes.
#include <functional>

#include "CFToHost.h"
#include "cf2host_test.h"

using qzx_host::Value;

namespace {

struct ScalarCase {
  const char *name;
  std::function<CFTypeRef()> make;  // a new CF value (released by the case), or null
  // The number kind follows the CF type, not the size of the value: 5 stored as SInt64 gives 3,
  // while 100 stored as SInt8 gives 2.
  int32_t varType;                  // the host Variant type of the result (0: nil)
  // For a result of type 8 these are the exact bytes expected; for the other types it is the
  // printed form, so a nil row has empty text.
  std::string text;                 // the result's value as text
};

// T must have the width that `type` names, because the number is read through an untyped pointer.
// The lambda captures by copy, so the table can call it long after Number has returned.
template <typename T>
std::function<CFTypeRef()> Number(CFNumberType type, T value) {
  return [type, value] { return (CFTypeRef)NewCFNumber(type, &value); };
}

std::function<CFTypeRef()> Text(const std::string &utf8) {
  return [utf8] { return (CFTypeRef)NewCFString(utf8); };
}

std::function<CFTypeRef()> Bytes(const std::string &bytes) {
  return [bytes] {
    // The length is passed explicitly, so a zero byte inside the data does not end it.
    return (CFTypeRef)CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8 *>(bytes.data()),
                                   CFIndex(bytes.size()));
  };
}

std::function<CFTypeRef()> Constant(CFTypeRef value) {
  // The case releases whatever the factory returns, so a shared constant needs a retain here to
  // keep its count balanced.
  return [value] { return CFRetain(value); };
}

std::function<CFTypeRef()> URL(const std::string &text) {
  return [text] {
    // This string is needed just while the URL is created; the holder releases it on return, and
    // the caller owns the URL alone.
    CFHold string(NewCFString(text));
    return (CFTypeRef)CFURLCreateWithString(kCFAllocatorDefault, (CFStringRef)string.get(), nullptr);
  };
}

// The row "a\0b" passes its length 3, since a std::string built from the bare literal would stop
// at the zero byte and hold just "a".
const ScalarCase kScalarCases[] = {
    {"SInt64 5 stays 64-bit", Number<int64_t>(kCFNumberSInt64Type, 5), 3, "5"},
    {"SInt64 extreme", Number<int64_t>(kCFNumberSInt64Type, INT64_MIN), 3, "-9223372036854775808"},
    {"SInt16 widens to Int32", Number<int16_t>(kCFNumberSInt16Type, -7), 2, "-7"},
    {"SInt8", Number<int8_t>(kCFNumberSInt8Type, 100), 2, "100"},
    {"SInt32 top", Number<int32_t>(kCFNumberSInt32Type, INT32_MAX), 2, "2147483647"},
    {"Float32 becomes Double", Number<float>(kCFNumberFloat32Type, 1.5f), 5, "1.5"},
    {"Float64", Number<double>(kCFNumberFloat64Type, -0.25), 5, "-0.25"},
    {"CFString", Text("h\xC3\xA9llo"), 8, "h\xC3\xA9llo"},
    {"empty CFString is nil", Text(""), 0, ""},
    {"CFData keeps every byte", Bytes(std::string("a\0b", 3)), 8, std::string("a\0b", 3)},
    {"empty CFData is nil", Bytes(""), 0, ""},
    {"true", Constant(kCFBooleanTrue), 11, "True"},
    {"false", Constant(kCFBooleanFalse), 11, "False"},
    {"kCFNull is nil", Constant(kCFNull), 0, ""},
    {"null is nil", [] { return (CFTypeRef) nullptr; }, 0, ""},
    {"http URL gives its text", URL("http://example.com/a%20b?q=1"), 8, "http://example.com/a%20b?q=1"},
    {"mailto URL gives its text", URL("mailto:someone@example.com"), 8, "mailto:someone@example.com"},
};

}  // namespace

using CFValues = Cf2HostTest;

TEST_F(CFValues, ScalarsBecomeVariantsOfTheirKind) {
  for (const ScalarCase &c : kScalarCases) {
    SCOPED_TRACE(c.name);
    CFHold cf(c.make());
    Value result = Value::AdoptObject(GetCFTypeAsVariant(cf));
    EXPECT_EQ(host().VarType(result), c.varType);
    Value inside = host().Unbox(result);
    // Strings are compared as bytes, which covers the zero byte in "a\0b" and the two-byte é;
    // numbers, booleans and nil are compared by their text.
    if (c.varType == 8) EXPECT_EQ(host().StringBytes(inside), c.text);
    else EXPECT_EQ(inside.ToUTF8(), c.text);
  }
}

TEST_F(CFValues, DataKeepsNoTextEncodingAndTextIsUTF8) {
  // The second pair of parentheses runs the factory at once, and the holder owns the new value.
  // The byte 0xFF occurs in no valid UTF-8 text.
  CFHold data(Bytes("\xFF\x00")());
  CFHold text(Text("x")());
  Value fromData = host().Unbox(Value::AdoptObject(GetCFTypeAsVariant(data)));
  Value fromText = host().Unbox(Value::AdoptObject(GetCFTypeAsVariant(text)));
  EXPECT_EQ(host().StringEncoding(fromData), qzx_host::kEncodingNone);
  EXPECT_EQ(host().StringEncoding(fromText), qzx_host::kEncodingUTF8);
}

TEST_F(CFValues, NumbersConvertDirectly) {
  // 300 needs more than one byte: cut to 8 bits it would come back as 44.
  int16_t small = 300;
  CFHold number(NewCFNumber(kCFNumberShortType, &small));
  Value result = Value::AdoptObject(ConvertCFNumber((CFNumberRef)number.get()));
  EXPECT_EQ(host().VarType(result), 2);
  EXPECT_EQ(host().Unbox(result).AsInt32(), 300);
  // A null number gives a null object, so there is nothing to adopt here.
  EXPECT_EQ(ConvertCFNumber(nullptr), nullptr);
}
