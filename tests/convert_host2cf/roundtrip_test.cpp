// Host values through CF and back: they come back with the same value, except where the CF
// side has no room for the difference (a Single comes back a Double, empty text nil, a typed
// array an array of Variants).
#include "host2cf_test.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "CFToHost.h"
#include "HostToCF.h"

using qzx_host::Value;

namespace {

// Back sends a host value to CF and makes a new host value from the result; Text turns that into a
// string to compare. Type names are part of the text, so a change of type shows even when the
// number is equal. The case table's functions get the fixture as a parameter and build their
// values with its helpers.
class HostRoundTrips : public Host2CFTest {
 public:
  // The host value as text: nil, Integer 5, String abc, [..], {key = value, ...} with the
  // entries sorted, Date Y-M-D h:m:s, or the object's class name.
  std::string Text(const Value &v) {
    if (v.IsNil()) return "nil";
    // Containers and dates are recognised before unboxing, since each has its own text form. What
    // remains is a boxed scalar or an object known just by its class name.
    if (host().IsArray(v)) return ArrayText(v);
    if (host().IsA(v, "Dictionary")) return DictionaryText(v);
    if (host().IsA(v, "Date")) return DateText(v);
    Value contents = host().Unbox(v);
    if (contents.kind() == Value::Kind::Object) return host().ClassName(contents);
    return contents.TypeName() + " " + contents.ToUTF8();
  }
  // The host value converted to CF and back.
  Value Back(const Value &v) {
    // The CF value is held until the host value has been built from it, then released on return.
    CFHolder cf = Convert(v);
    return Value::AdoptObject(GetCFTypeAsVariant(cf.get()));
  }

 private:
  std::string ArrayText(const Value &array) {
    std::string text = "[";
    // The bound is the last index, not a count, hence the <=. An empty array has -1, the loop does
    // not run and the text is [].
    for (int32_t i = 0; i <= host().ArrayUBound(array); i++) {
      Value element;
      host().ArrayGet(array, i, &element);
      text += (i ? ", " : "") + Text(element);
    }
    return text + "]";
  }
  std::string DictionaryText(const Value &d) {
    Value count;
    std::string error;
    host().GetProperty(d, "Count", &count, &error);
    std::vector<std::string> entries;
    for (int32_t i = 0; i < count.AsInt32(); i++) {
      Value index = Value::Int32(i), key, value;
      // Keys are fetched by position, and the key found, with its type unchanged, then fetches the
      // value.
      host().Call(d, "Key", {&index}, &key, &error);
      host().Call(d, "Value", {&key}, &value, &error);
      entries.push_back(Text(key) + " = " + Text(value));
    }
    // Sorting the finished entries makes the text independent of the order the host lists keys in;
    // Integer 7 comes before String a because the type name leads.
    std::sort(entries.begin(), entries.end());
    std::string text = "{";
    for (size_t i = 0; i < entries.size(); i++) text += (i ? ", " : "") + entries[i];
    return text + "}";
  }
  std::string DateText(const Value &date) {
    const char *names[] = {"Year", "Month", "Day", "Hour", "Minute", "Second"};
    // Each separator precedes its field, the first one carrying the word Date. Numbers are not
    // padded, so expected texts read 2001-1-1 0:0:30.
    const char *separators[] = {"Date ", "-", "-", " ", ":", ":"};
    std::string text, error;
    for (int i = 0; i < 6; i++) {
      Value field;
      host().GetProperty(date, names[i], &field, &error);
      text += separators[i] + std::to_string(field.AsInt32());
    }
    return text;
  }
};

// The value is made by a function, so it comes into being when the loop reaches its case and not
// while the table is built.
struct RoundTripCase {
  const char *name;
  std::function<Value(HostRoundTrips &)> make;
  const char *expected;
};

// The day goes to 1 before year and month so that no step rolls over. Errors from the setters are
// not checked here; a field left wrong would show in the text compared.
Value ADate(HostRoundTrips &t, int second) {
  Value date = t.New("Date");
  std::string error;
  const char *names[] = {"Day", "Year", "Month", "Day", "Hour", "Minute", "Second"};
  const int values[] = {1, 2001, 1, 1, 0, 0, second};
  for (int i = 0; i < 7; i++) t.host().SetProperty(date, names[i], Value::Int32(values[i]), &error);
  return date;
}

TEST_F(HostRoundTrips, ValuesComeBackByValue) {
  const RoundTripCase cases[] = {
      {"Integer", [](HostRoundTrips &) { return Value::Int32(-5); }, "Integer -5"},
      {"Int64", [](HostRoundTrips &) { return Value::Int64(5); }, "Int64 5"},
      {"Double", [](HostRoundTrips &) { return Value::Double(0.1); }, "Double 0.1"},
      {"Single, back as a Double", [](HostRoundTrips &) { return Value::Single(1.5f); }, "Double 1.5"},
      {"Boolean", [](HostRoundTrips &) { return Value::Boolean(true); }, "Boolean True"},
      {"String", [](HostRoundTrips &) { return Value::Str("caf\xC3\xA9"); }, "String caf\xC3\xA9"},
      {"empty String, back as nil", [](HostRoundTrips &) { return Value::Str(""); }, "nil"},
      {"Date", [](HostRoundTrips &t) { return ADate(t, 30); }, "Date 2001-1-1 0:0:30"},
      {"Dictionary",
       [](HostRoundTrips &t) {
         // The typed Integer array comes back as an array of Variants, yet its text is the same
         // because Text looks at each element's contents.
         Value inner =
             t.Dictionary({{Value::Str("list"), t.Array(qzx_host::kArrayInteger, {Value::Int32(1), Value::Int32(2)})}});
         // The Integer key among String keys shows that key types survive. The nil value must keep
         // its entry, not vanish with its key.
         return t.Dictionary({{Value::Str("a"), Value::Int32(1)},
                              {Value::Str("inner"), inner},
                              {Value::Str("none"), Value()},
                              {Value::Int32(7), Value::Str("seven")}});
       },
       "{Integer 7 = String seven, String a = Integer 1, String inner = {String list = "
       "[Integer 1, Integer 2]}, String none = nil}"},
      {"String array with an empty middle",
       [](HostRoundTrips &t) {
         // The empty text comes back as nil but keeps its place, so c is still the third element.
         return t.Array(qzx_host::kArrayString, {Value::Str("a"), Value::Str(""), Value::Str("c")});
       },
       "[String a, nil, String c]"},
      {"Boolean array",
       [](HostRoundTrips &t) {
         return t.Array(qzx_host::kArrayBoolean, {Value::Boolean(true), Value::Boolean(false)});
       },
       "[Boolean True, Boolean False]"},
      {"Double array", [](HostRoundTrips &t) { return t.Array(qzx_host::kArrayDouble, {Value::Double(2.5)}); },
       "[Double 2.5]"},
      {"Date array",
       [](HostRoundTrips &t) {
         // The array starts empty with -1 as its bound, and its elements are typed as Date
         // objects.
         Value dates = t.host().NewObjectArray("Date", -1);
         t.host().ArrayAppend(dates, ADate(t, 59));
         return dates;
       },
       "[Date 2001-1-1 0:0:59]"},
  };
  // The value made and the one that comes back are temporaries, gone before the next case starts,
  // so nothing is left for the fixture's live counts.
  for (const RoundTripCase &c : cases) EXPECT_EQ(Text(Back(c.make(*this))), c.expected) << c.name;
}

}  // namespace
