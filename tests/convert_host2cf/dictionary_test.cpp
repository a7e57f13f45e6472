// Host Dictionaries: every entry converted, kCFNull for a key or value without a CF value,
// entries with a nil key left out; nesting converts to its depth limit, and a container met
// again inside itself converts as NULL.
#include "host2cf_test.h"

#include <vector>

#include "ConversionLimits.h"
#include "HostArrayAccess.h"
#include "HostToCF.h"

using qzx_host::Value;

namespace {

class Dictionaries : public Host2CFTest {};

struct DictionaryCase {
  const char *name;
  std::vector<std::pair<Value, Value>> pairs;
  const char *expected;
};

TEST_F(Dictionaries, EntriesConvert) {
  Value exception = host().NewException("RuntimeException", "no CF value");
  const DictionaryCase cases[] = {
      {"empty", {}, "{}"},
      {"scalars",
       {{Value::Str("Width"), Value::Int32(2560)},
        {Value::Str("RefreshRate"), Value::Double(60)},
        {Value::Str("Safe"), Value::Boolean(true)}},
       "{\"RefreshRate\" = 60 (Float64), \"Safe\" = true, \"Width\" = 2560 (SInt32)}"},
      {"number keys", {{Value::Int32(1), Value::Str("one")}}, "{1 (SInt32) = \"one\"}"},
      {"nil value",
       {{Value::Str("k"), Value()}, {Value::Str("n"), Value::Int32(1)}},
       "{\"k\" = null, \"n\" = 1 (SInt32)}"},
      {"unconvertible value", {{Value::Str("k"), exception}}, "{\"k\" = null}"},
      {"unconvertible key", {{exception, Value::Int32(1)}}, "{null = 1 (SInt32)}"},
      {"empty string key and value", {{Value::Str(""), Value::Str("")}}, "{\"\" = \"\"}"},
      {"nested",
       {{Value::Str("inner"), Dictionary({{Value::Str("x"), Value::Int64(2)}})},
        {Value::Str("list"), Array(qzx_host::kArrayInteger, {Value::Int32(3)})}},
       "{\"inner\" = {\"x\" = 2 (SInt64)}, \"list\" = [3 (SInt32)]}"},
  };
  for (const DictionaryCase &c : cases) EXPECT_EQ(Converted(Dictionary(c.pairs)), c.expected) << c.name;
}

TEST_F(Dictionaries, ResultIsMutable) {
  CFHolder converted = Convert(Dictionary({{Value::Str("a"), Value::Int32(1)}}));
  ASSERT_NE(converted.get(), nullptr);
  CFMutableDictionaryRef d = (CFMutableDictionaryRef)converted.get();
  CFDictionarySetValue(d, CFSTR("b"), kCFBooleanTrue);
  EXPECT_EQ(Render(d), "{\"a\" = 1 (SInt32), \"b\" = true}");
}

// The host may hold an entry under a nil key; that entry is left out.
TEST_F(Dictionaries, NilKeyIsLeftOut) {
  Value d = Dictionary({{Value::Str("a"), Value::Int32(1)}, {Value(), Value::Int32(2)}});
  EXPECT_EQ(Converted(d), "{\"a\" = 1 (SInt32)}");
}

// Where the host has no key getter every entry lacks its key and is left out; no value is
// asked for under a missing key, so the host raises nothing.
TEST_F(Dictionaries, WithoutTheKeyGetterEntriesAreLeftOutAndNothingIsRaised) {
  if (!Withheld("Key(index As Integer) As Variant")) GTEST_SKIP() << "the host has the key getter";
  Value d = Dictionary({{Value::Str("a"), Value::Int32(1)}, {Value::Str("b"), Value::Int32(2)}});
  EXPECT_EQ(Converted(d), "{}");
  Value pending = host().TakeException();
  EXPECT_TRUE(pending.IsNil()) << host().ExceptionMessage(pending);
}

// The number of CFDictionary or CFArray levels, down the entry "next" or the first element.
int Levels(CFTypeRef value) {
  int levels = 0;
  while (value) {
    CFTypeID type = CFGetTypeID(value);
    if (type == CFDictionaryGetTypeID()) value = CFDictionaryGetValue((CFDictionaryRef)value, CFSTR("next"));
    else if (type == CFArrayGetTypeID())
      value = CFArrayGetCount((CFArrayRef)value) ? CFArrayGetValueAtIndex((CFArrayRef)value, 0) : nullptr;
    else break;
    levels++;
  }
  return levels;
}

class Nesting : public Dictionaries {
 protected:
  // Stores `value` at `index` of an object array, arrays included (as the CF-to-host
  // conversion stores nested arrays; host code cannot put an array into an object array).
  void Store(const Value &array, int32_t index, const Value &value) {
    REALSetArrayValue(reinterpret_cast<REALarray>(array.Object()), index, value.Object());
  }
  // A chain of `count` containers, each holding the next: Dictionaries under "next", or
  // object arrays as their one element. Every link is kept in the vector, so the host
  // never frees a long chain recursively.
  std::vector<Value> Chain(bool dictionaries, int count) {
    std::vector<Value> chain;
    for (int i = 0; i < count; i++)
      chain.push_back(dictionaries ? host().NewDictionary() : host().NewArray(qzx_host::kArrayObject, 0));
    for (int i = 0; i + 1 < count; i++) {
      if (dictionaries) Put(chain[i], Value::Str("next"), chain[i + 1]);
      else Store(chain[i], 0, chain[i + 1]);
    }
    return chain;
  }
  // Frees the chain from its outer end, one link at a time.
  void Free(std::vector<Value> &chain) {
    for (Value &link : chain) link = Value();
  }
};

// Deep values convert down to the depth limit, the container past it as NULL (kCFNull in a
// Dictionary, left out of an array), without a crash for 10,000 levels.
TEST_F(Nesting, DeepValuesStopAtTheLimit) {
  const struct {
    const char *name;
    bool dictionaries;
    int count;
    int levels;
  } cases[] = {
      {"Dictionaries at the limit", true, kConversionDepthLimit, kConversionDepthLimit},
      {"Dictionaries past the limit", true, kConversionDepthLimit + 1, kConversionDepthLimit},
      {"10,000 Dictionaries", true, 10000, kConversionDepthLimit},
      {"arrays at the limit", false, kConversionDepthLimit, kConversionDepthLimit},
      {"10,000 arrays", false, 10000, kConversionDepthLimit},
  };
  for (const auto &c : cases) {
    std::vector<Value> chain = Chain(c.dictionaries, c.count);
    CFHolder converted = Convert(chain[0]);
    EXPECT_EQ(Levels(converted.get()), c.levels) << c.name;
    Free(chain);
  }
}

// A container inside itself, directly, twice over or through another, converts as NULL where
// it comes back; the rest converts, and the conversion ends at once.
TEST_F(Nesting, ContainersInsideThemselvesEnd) {
  Value d = host().NewDictionary();
  Put(d, Value::Str("n"), Value::Int32(1));
  Put(d, Value::Str("a"), d);
  Put(d, Value::Str("b"), d);
  EXPECT_EQ(Converted(d), "{\"a\" = null, \"b\" = null, \"n\" = 1 (SInt32)}");

  Value array = host().NewArray(qzx_host::kArrayObject, 2);
  Store(array, 0, Var(Value::Int32(2)));
  Store(array, 1, array);
  Store(array, 2, d);
  EXPECT_EQ(Converted(array), "[2 (SInt32), {\"a\" = null, \"b\" = null, \"n\" = 1 (SInt32)}]");

  Value other = host().NewDictionary();
  Put(other, Value::Str("back"), array);
  Put(d, Value::Str("other"), other);
  EXPECT_EQ(Converted(d),
            "{\"a\" = null, \"b\" = null, \"n\" = 1 (SInt32), "
            "\"other\" = {\"back\" = [2 (SInt32)]}}");

  // Break the cycles so the host can free them.
  Put(d, Value::Str("a"), Value());
  Put(d, Value::Str("b"), Value());
  Put(d, Value::Str("other"), Value());
  Store(array, 1, Value());
}

// A container seen twice side by side (not inside itself) converts both times.
TEST_F(Nesting, SharedContainersConvertEachTime) {
  Value inner = Dictionary({{Value::Str("x"), Value::Int32(1)}});
  Value outer = Dictionary({{Value::Str("a"), inner}, {Value::Str("b"), inner}});
  EXPECT_EQ(Converted(outer), "{\"a\" = {\"x\" = 1 (SInt32)}, \"b\" = {\"x\" = 1 (SInt32)}}");
}

}  // namespace
