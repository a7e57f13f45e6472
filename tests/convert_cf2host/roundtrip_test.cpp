// CF values through the host and back: every property-list type and nesting comes back
// equal (CFEqual), except where the host side has no counterpart: empty text is nil, a
// fraction of a second is dropped, bytes come back as text, a 32-bit float as a double, nil
// array elements are left out and a nil key drops its entry.
#include <functional>
#include <string>
#include <vector>

#include "CFToHost.h"
#include "HostToCF.h"
#include "cf2host_test.h"

using qzx_host::Value;

namespace {

CFTypeRef Int(int32_t n) { return NewCFNumber(kCFNumberSInt32Type, &n); }

CFTypeRef Long(int64_t n) { return NewCFNumber(kCFNumberSInt64Type, &n); }

CFTypeRef Real(double d) { return NewCFNumber(kCFNumberFloat64Type, &d); }

CFTypeRef Str(const char *text) { return NewCFString(text); }

CFTypeRef Date(CFAbsoluteTime at) { return CFDateCreate(kCFAllocatorDefault, at); }

CFTypeRef Bytes(const char *bytes) {
  return CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8 *>(bytes), CFIndex(strlen(bytes)));
}

CFTypeRef Retained(CFTypeRef constant) { return CFRetain(constant); }

// The mode dictionary of a display, as the system gives it.
CFTypeRef Mode() {
  return Dict({{Str("Width"), Int(1440)},
               {Str("Height"), Int(900)},
               {Str("RefreshRate"), Real(59.94)},
               {Str("UsableForDesktopGUI"), Retained(kCFBooleanTrue)},
               {Str("kCGDisplayModeIsStretched"), Retained(kCFBooleanFalse)}});
}

struct RoundTripCase {
  const char *name;
  std::function<CFTypeRef()> make;
  std::function<CFTypeRef()> expected;  // null: the value itself comes back
};

const RoundTripCase kRoundTrips[] = {
    {"string", [] { return Str("Color LCD \xE2\x80\x94 \xC3\xA9"); }, nullptr},
    {"SInt32", [] { return Int(-2147483647 - 1); }, nullptr},
    {"SInt64", [] { return Long(0x7FFFFFFFFFFFLL); }, nullptr},
    {"Float64", [] { return Real(-1.0e300); }, nullptr},
    {"Float32 comes back as Float64",
     [] {
       float f = 0.25f;
       return (CFTypeRef)NewCFNumber(kCFNumberFloat32Type, &f);
     },
     [] { return Real(0.25); }},
    {"true", [] { return Retained(kCFBooleanTrue); }, nullptr},
    {"false", [] { return Retained(kCFBooleanFalse); }, nullptr},
    {"date in whole seconds", [] { return Date(-992490140.0); }, nullptr},
    {"date loses its fraction", [] { return Date(30.9); }, [] { return Date(30.0); }},
    {"data comes back as its text", [] { return Bytes("EDID"); }, [] { return Str("EDID"); }},
    {"empty array", [] { return Array({}); }, nullptr},
    {"array of every scalar",
     [] {
       return Array({Str("a"), Int(1), Long(2), Real(3.5), Retained(kCFBooleanTrue), Date(0.0)});
     },
     nullptr},
    {"array drops kCFNull",
     [] {
       return Array({Int(1), Retained(kCFNull), Int(3)});
     },
     [] {
       return Array({Int(1), Int(3)});
     }},
    {"nested arrays",
     [] {
       return Array({Array({Array({Str("deep")})}), Array({})});
     },
     nullptr},
    {"empty dictionary", [] { return Dict({}); }, nullptr},
    {"mode dictionary", Mode, nullptr},
    {"dictionary keeps kCFNull values",
     [] {
       return Dict({{Str("n"), Retained(kCFNull)}});
     },
     nullptr},
    {"empty key drops its entry",
     [] {
       return Dict({{Str(""), Int(1)}, {Str("k"), Int(2)}});
     },
     [] {
       return Dict({{Str("k"), Int(2)}});
     }},
    {"number keys",
     [] {
       return Dict({{Int(7), Str("seven")}, {Long(8), Str("eight")}});
     },
     nullptr},
    {"list of mode dictionaries",
     [] {
       return Array({Mode(), Mode()});
     },
     nullptr},
    {"nested dictionaries and arrays",
     [] {
       return Dict({{Str("DisplayProductName"), Dict({{Str("en_US"), Str("Color LCD")}})},
                    {Str("modes"), Array({Mode(), Dict({{Str("x"), Array({Int(1)})}})})}});
     },
     nullptr},
};

// The description of a CF value, for failure messages.
std::string Describe(CFTypeRef value) {
  if (value == nullptr) return "NULL";
  CFHold text(CFCopyDescription(value));
  char buffer[2048] = "";
  CFStringGetCString((CFStringRef)text.get(), buffer, sizeof(buffer), kCFStringEncodingUTF8);
  return buffer;
}

}  // namespace

// Objects (Dates, arrays, Dictionaries) tell their kind only through VarType; the "Type"
// property that stands in for it belongs to boxed Variants.
class CFRoundTrips : public Cf2HostTest {
 protected:
  void SetUp() override {
    Cf2HostTest::SetUp();
    if (Withheld("VarType(value As Variant) As Int32")) GTEST_SKIP() << "objects cannot be told apart without VarType";
  }
};

TEST_F(CFRoundTrips, PropertyListsComeBackEqual) {
  for (const RoundTripCase &c : kRoundTrips) {
    SCOPED_TRACE(c.name);
    CFHold original(c.make());
    CFHold expected(c.expected ? c.expected() : CFRetain(original));
    Value host = Value::AdoptObject(GetCFTypeAsVariant(original));
    CFHold back(CopyVariantAsCFType(host.Object()));
    EXPECT_TRUE(back.get() != nullptr && CFEqual(back, expected))
        << Describe(back) << " instead of " << Describe(expected);
  }
}

TEST_F(CFRoundTrips, DictionariesComeBackThroughTheirOwnEntries) {
  CFHold mode(Mode());
  Value host = Value::AdoptObject(CFDictionaryRB((CFDictionaryRef)mode.get()));
  CFHold back(NewCFDictionary(host.Object()));
  EXPECT_TRUE(CFEqual(back, mode)) << Describe(back);
}
