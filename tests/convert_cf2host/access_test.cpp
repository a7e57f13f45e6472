// Reading host Variants and working on host Dictionaries: the values, and how often the host
// is asked for the functions and methods behind them.
#include <functional>
#include <string>

#include "VariantAccess.h"
#include "cf2host_test.h"
#include "host_render.h"

using qzx_host::Value;

namespace {

const char kSetter[] = "Value(key As Variant, Assigns _value As Variant)";
const char kGetter[] = "Value(key As Variant) As Variant";
const char kKeyGetter[] = "Key(index As Integer) As Variant";

// Lookups of the three Dictionary methods so far.
long MethodLookups() {
  qzx_host::Host &host = TheHost();
  return host.LookupCount(kSetter) + host.LookupCount(kGetter) + host.LookupCount(kKeyGetter);
}

struct ReaderCase {
  const char *lookup;  // the resolver name or declaration behind the reader
  std::function<std::string(REALobject)> read;
};

const ReaderCase kReaders[] = {
    {"VarType(value As Variant) As Int32", [](REALobject v) { return std::to_string(GetVariantType(v)); }},
    {"VariantToString", [](REALobject v) { return Value::AdoptString(GetVariantString(v)).ToUTF8(); }},
    {"VariantToInt32", [](REALobject v) { return std::to_string(GetVariantInteger(v)); }},
    {"VariantToInt64", [](REALobject v) { return std::to_string(GetVariantLong(v)); }},
    {"VariantToSingle", [](REALobject v) { return std::to_string(GetVariantSingle(v)); }},
    {"VariantToDouble", [](REALobject v) { return std::to_string(GetVariantDouble(v)); }},
};

}  // namespace

using VariantAccess = Cf2HostTest;

TEST_F(VariantAccess, ReadersGiveTheHostsValues) {
  struct {
    Value value;
    // type, string, integer, long, single, double
    std::string expected[6];
  } const cases[] = {
      {Value::Int32(-5), {"2", "-5", "-5", "-5", "-5.000000", "-5.000000"}},
      {Value::Int64(0x123456789LL),
       {"3", "4886718345", "591751049", "4886718345", "4886718464.000000", "4886718345.000000"}},
      {Value::Double(2.75), {"5", "2.75", "2", "2", "2.750000", "2.750000"}},
      {Value::Single(0.5f), {"4", "0.5", "0", "0", "0.500000", "0.500000"}},
      {Value::Str("12"), {"8", "12", "12", "12", "12.000000", "12.000000"}},
      {Value::Boolean(true), {"11", "True", "1", "1", "1.000000", "1.000000"}},
  };
  for (const auto &c : cases) {
    Value boxed = host().Box(c.value);
    for (int i = 0; i < 6; i++) {
      SCOPED_TRACE(std::string(kReaders[i].lookup) + " of " + c.value.ToUTF8());
      EXPECT_EQ(kReaders[i].read(boxed.Object()), c.expected[i]);
    }
  }
}

// One lookup per reader for the process; a lookup that gives null is asked again each call.
TEST_F(VariantAccess, ReadersLookUpOnceOrRetry) {
  Value boxed = host().Box(Value::Int32(1));
  for (const ReaderCase &reader : kReaders) {
    SCOPED_TRACE(reader.lookup);
    long before = host().LookupCount(reader.lookup);
    for (int i = 0; i < 3; i++) reader.read(boxed.Object());
    if (Withheld(reader.lookup)) EXPECT_EQ(host().LookupCount(reader.lookup) - before, 3);
    else EXPECT_EQ(host().LookupCount(reader.lookup), 1);
  }
  long before = host().LookupCount("VariantToString");
  EXPECT_EQ(GetVariantString(nullptr), nullptr);
  EXPECT_EQ(host().LookupCount("VariantToString"), before);
}

using DictionaryAccess = Cf2HostTest;

TEST_F(DictionaryAccess, MakeCountAndTest) {
  Value dictionary = Value::AdoptObject(NewDictionary());
  Value date;
  std::string error;
  ASSERT_TRUE(host().New("Date", {}, &date, &error)) << error;
  EXPECT_TRUE(IsDictionary(dictionary.Object()));
  EXPECT_FALSE(IsDictionary(date.Object()));
  EXPECT_FALSE(IsDictionary(nullptr));
  EXPECT_EQ(GetDictionaryCount(dictionary.Object()), 0);
}

// A walk over one dictionary costs three method lookups on its first key or value call and
// none afterwards.
TEST_F(DictionaryAccess, OneWalkLoadsTheMethodsOnce) {
  Value other = host().NewDictionary();
  Value dictionary = host().NewDictionary();
  for (const char *key : {"a", "b", "c"})
    SetDictionaryValue(dictionary.Object(), host().Box(Value::Str(key)).Object(),
                       host().Box(Value::Str(std::string(key) + key)).Object());
  SetDictionaryValue(other.Object(), host().Box(Value::Str("x")).Object(), nullptr);
  for (int walk = 0; walk < 2; walk++) {
    long before = MethodLookups();
    std::string text;
    int32_t count = GetDictionaryCount(dictionary.Object());
    for (int32_t i = 0; i < count; i++) {
      Value key = Value::AdoptObject(GetDictionaryKey(dictionary.Object(), i));
      Value value = Value::AdoptObject(GetDictionaryValue(dictionary.Object(), key.Object()));
      text += Render(key) + "=" + Render(value) + ";";
    }
    EXPECT_EQ(text, "String \"a\"=String \"aa\";String \"b\"=String \"bb\";String \"c\"=String \"cc\";");
    EXPECT_EQ(MethodLookups() - before, walk == 0 ? 3 : 0);
  }
}

// Each switch between two dictionaries reloads all three methods, and every call still works
// on its own dictionary.
TEST_F(DictionaryAccess, AlternatingDictionariesReloadAndStayApart) {
  Value first = host().NewDictionary();
  Value second = host().NewDictionary();
  Value key = host().Box(Value::Str("k"));
  SetDictionaryValue(first.Object(), key.Object(), nullptr);
  long before = MethodLookups();
  for (int32_t i = 0; i < 4; i++) {
    SetDictionaryValue(second.Object(), key.Object(), host().Box(Value::Int32(i)).Object());
    SetDictionaryValue(first.Object(), key.Object(), host().Box(Value::Int32(-i)).Object());
  }
  EXPECT_EQ(MethodLookups() - before, 8 * 3);
  EXPECT_EQ(Render(Value::AdoptObject(GetDictionaryValue(second.Object(), key.Object()))), "Integer 3");
  EXPECT_EQ(Render(Value::AdoptObject(GetDictionaryValue(first.Object(), key.Object()))), "Integer -3");
  EXPECT_EQ(Render(second), "{String \"k\": Integer 3}");
  EXPECT_EQ(Render(first), "{String \"k\": Integer -3}");
}

// Where the host lacks the getter, reads give nil while the setter and the key getter still
// work; the missing method is not asked for again until another dictionary is used.
TEST_F(DictionaryAccess, AMissingMethodGivesNilAndOnlyItsOwnOperationFails) {
  if (!Withheld(kGetter)) GTEST_SKIP() << "the host has the getter";
  Value dictionary = host().NewDictionary();
  Value key = host().Box(Value::Str("k"));
  long before = host().LookupCount(kGetter);
  SetDictionaryValue(dictionary.Object(), key.Object(), host().Box(Value::Int32(1)).Object());
  EXPECT_EQ(GetDictionaryValue(dictionary.Object(), key.Object()), nullptr);
  EXPECT_EQ(GetDictionaryValue(dictionary.Object(), key.Object()), nullptr);
  EXPECT_EQ(Render(Value::AdoptObject(GetDictionaryKey(dictionary.Object(), 0))), "String \"k\"");
  EXPECT_EQ(Render(dictionary), "{String \"k\": Integer 1}");
  EXPECT_EQ(host().LookupCount(kGetter) - before, 1);
}

// An object that is not a boxed value has none of the fall-back properties: without the
// host's functions every reader gives 0 (nil for the text), never what its local held.
TEST_F(VariantAccess, ReadersWithoutFunctionOrPropertyGiveZero) {
  Value dictionary = host().NewDictionary();
  REALobject o = dictionary.Object();
  EXPECT_EQ(GetVariantType(o), Withheld(kReaders[0].lookup) ? 0 : 9);
  if (Withheld("VariantToString")) { EXPECT_EQ(GetVariantString(o), nullptr); }
  if (Withheld("VariantToInt32")) { EXPECT_EQ(GetVariantInteger(o), 0); }
  if (Withheld("VariantToInt64")) { EXPECT_EQ(GetVariantLong(o), 0); }
  if (Withheld("VariantToSingle")) { EXPECT_EQ(GetVariantSingle(o), 0.0f); }
  if (Withheld("VariantToDouble")) { EXPECT_EQ(GetVariantDouble(o), 0.0); }
}
