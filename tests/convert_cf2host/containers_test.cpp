// CF arrays and dictionaries to host object arrays and Dictionaries: nil elements keep their
// index, nil keys and values are stored, nesting converts to nesting, and a container nested
// past the depth limit (a value that contains itself, say) converts as nil.
#include <functional>
#include <vector>

#include "CFToHost.h"
#include "ConversionLimits.h"
#include "cf2host_test.h"
#include "host_render.h"

using qzx_host::Value;

namespace {

CFTypeRef Int(int32_t n) { return NewCFNumber(kCFNumberSInt32Type, &n); }

CFTypeRef Str(const char *text) { return NewCFString(text); }

CFTypeRef Null() { return CFRetain(kCFNull); }

struct ContainerCase {
  const char *name;
  std::function<CFTypeRef()> make;
  std::string expected;  // Render of the result
};

const ContainerCase kContainerCases[] = {
    {"empty array", [] { return Array({}); }, "[]"},
    {"kCFNull in the middle keeps its index",
     [] {
       return Array({Int(1), Null(), Str("x")});
     },
     "[Integer 1, nil, String \"x\"]"},
    {"empty string and data elements are nil",
     [] {
       return Array({Str(""), CFDataCreate(kCFAllocatorDefault, nullptr, 0), Int(2)});
     },
     "[nil, nil, Integer 2]"},
    {"nested arrays",
     [] {
       return Array({Array({Array({Int(3)})}), Array({})});
     },
     "[[[Integer 3]], []]"},
    {"empty dictionary", [] { return Dict({}); }, "{}"},
    {"kCFNull value is a nil value",
     [] {
       return Dict({{Str("a"), Null()}});
     },
     "{String \"a\": nil}"},
    {"empty string key is a nil key",
     [] {
       return Dict({{Str(""), Int(2)}});
     },
     "{nil: Integer 2}"},
    {"number and boolean keys",
     [] {
       return Dict({{Int(7), Str("seven")}, {CFRetain(kCFBooleanTrue), Int(1)}});
     },
     "{Boolean True: Integer 1, Integer 7: String \"seven\"}"},
    {"nested dictionary and array values",
     [] {
       return Dict({{Str("d"), Dict({{Str("b"), CFRetain(kCFBooleanFalse)}})}, {Str("a"), Array({Null(), Int(4)})}});
     },
     "{String \"a\": [nil, Integer 4], String \"d\": {String \"b\": Boolean False}}"},
    {"dictionaries inside arrays",
     [] {
       return Array({Dict({{Str("k"), Int(1)}}), Dict({})});
     },
     "[{String \"k\": Integer 1}, {}]"},
};

// `depth` CFArrays, each the only element of the one around it, the innermost holding 7.
CFTypeRef NestedArrays(int depth) {
  CFTypeRef inner = Int(7);
  for (int i = 0; i < depth; i++) inner = Array({inner});
  return inner;
}

// `depth` CFDictionaries, each the value of "k" in the one around it, the innermost
// holding "k" = 7.
CFTypeRef NestedDictionaries(int depth) {
  CFTypeRef inner = Int(7);
  for (int i = 0; i < depth; i++) inner = Dict({{Str("k"), inner}});
  return inner;
}

}  // namespace

using CFContainers = Cf2HostTest;

TEST_F(CFContainers, ConvertElementByElement) {
  for (const ContainerCase &c : kContainerCases) {
    SCOPED_TRACE(c.name);
    CFHold cf(c.make());
    EXPECT_EQ(Render(Value::AdoptObject(GetCFTypeAsVariant(cf))), c.expected);
  }
}

TEST_F(CFContainers, DirectEntriesGiveTheSameAsTheOneEntry) {
  CFHold array(Array({Int(1), Null()}));
  CFHold dictionary(Dict({{Str("a"), Int(1)}}));
  Value fromArray = Value::AdoptObject((REALobject)ConvertCFArray((CFArrayRef)array.get()));
  Value fromDictionary = Value::AdoptObject(CFDictionaryRB((CFDictionaryRef)dictionary.get()));
  EXPECT_EQ(host().ArrayUBound(fromArray), 1);
  EXPECT_EQ(Render(fromArray), "[Integer 1, nil]");
  EXPECT_EQ(Render(fromDictionary), "{String \"a\": Integer 1}");
  EXPECT_EQ(CFDictionaryRB(nullptr), nullptr);
}

TEST_F(CFContainers, ApplierSkipsANullKey) {
  Value dictionary = host().NewDictionary();
  CFHold value(Int(1));
  MyCFDictionaryApplierFunction(nullptr, value.get(), dictionary.Object());
  EXPECT_EQ(Render(dictionary), "{}");
}

// An array the host cannot make is nil, inside a dictionary too, and nothing is left behind.
TEST_F(CFContainers, ArraysTheHostCannotMakeAreNil) {
  CFHold array(Array({Int(1), Str("x")}));
  host().FailNextArrayCreation();
  EXPECT_EQ(ConvertCFArray((CFArrayRef)array.get()), nullptr);
  CFHold dictionary(Dict({{Str("a"), Array({Int(1)})}, {Str("b"), Int(2)}}));
  host().FailNextArrayCreation();
  EXPECT_EQ(Render(Value::AdoptObject(CFDictionaryRB((CFDictionaryRef)dictionary.get()))),
            "{String \"a\": nil, String \"b\": Integer 2}");
}

TEST_F(CFContainers, NestingPastTheLimitConvertsAsNil) {
  const int limit = kConversionDepthLimit;
  struct {
    int depth;
    int converted;  // levels that come out as host containers
    bool leaf;      // the innermost value (7) survives
  } const cases[] = {
      {1, 1, true},
      {limit, limit, true},
      {limit + 1, limit, false},
      {10000, limit, false},
  };
  Value key = Value::Str("k");
  for (const auto &c : cases) {
    SCOPED_TRACE(c.depth);
    for (bool dictionaries : {false, true}) {
      CFHold cf(dictionaries ? NestedDictionaries(c.depth) : NestedArrays(c.depth));
      Value result = Value::AdoptObject(GetCFTypeAsVariant(cf));
      EXPECT_EQ(NestingDepth(result, key), c.converted);
      EXPECT_EQ(Render(result).find("Integer 7") != std::string::npos, c.leaf);
    }
  }
}

TEST_F(CFContainers, ValuesThatContainThemselvesEnd) {
  CFMutableArrayRef array = NewMutableCFArray();
  CFArrayAppendValue(array, array);
  CFMutableDictionaryRef dictionary = NewMutableCFDictionary();
  CFDictionarySetValue(dictionary, CFSTR("k"), dictionary);
  Value key = Value::Str("k");
  // Met again inside itself, a container converts as nil: one level, then nil.
  for (CFTypeRef cf : {(CFTypeRef)array, (CFTypeRef)dictionary}) {
    Value result = Value::AdoptObject(GetCFTypeAsVariant(cf));
    EXPECT_EQ(NestingDepth(result, key), 1);
  }
  // Held twice, under two keys, the work stays bounded (without the cut it is 2^256 steps).
  CFDictionarySetValue(dictionary, CFSTR("j"), dictionary);
  Value twice = Value::AdoptObject(GetCFTypeAsVariant(dictionary));
  EXPECT_EQ(NestingDepth(twice, key), 1);
  EXPECT_EQ(NestingDepth(twice, Value::Str("j")), 1);
  // Afterwards a new conversion starts at the top again.
  CFHold shallow(NestedArrays(3));
  EXPECT_EQ(NestingDepth(Value::AdoptObject(GetCFTypeAsVariant(shallow)), key), 3);
  CFArrayRemoveAllValues(array);
  CFDictionaryRemoveAllValues(dictionary);
  CFRelease(array);
  CFRelease(dictionary);
}

// Many containers opened and closed in one conversion, far more than the open set has room
// for, leave none of them open: each converts again where it is met once more, side by side
// rather than inside itself, and a chain as deep as the limit allows still converts whole.
TEST_F(CFContainers, ClosedContainersAreNoLongerOpen) {
  const int siblings = 3000;
  std::vector<CFTypeRef> small;
  for (int i = 0; i < siblings; i++) small.push_back(Array({Int(i)}));
  CFMutableArrayRef outer = NewMutableCFArray();
  for (int pass = 0; pass < 2; pass++)
    for (CFTypeRef a : small) CFArrayAppendValue(outer, a);
  CFHold chain(NestedArrays(kConversionDepthLimit - 1));
  CFArrayAppendValue(outer, chain.get());
  for (CFTypeRef a : small) CFRelease(a);

  Value result = Value::AdoptObject(GetCFTypeAsVariant(outer));
  ASSERT_EQ(host().ArrayUBound(result), 2 * siblings);
  for (int i = 0; i < 2 * siblings; i++) {
    Value element;
    ASSERT_TRUE(host().ArrayGet(result, i, &element));
    ASSERT_TRUE(host().IsArray(element)) << "element " << i << " converted as nil";
  }
  Value last;
  ASSERT_TRUE(host().ArrayGet(result, 2 * siblings, &last));
  EXPECT_EQ(NestingDepth(last, Value::Str("k")), kConversionDepthLimit - 1);
  EXPECT_NE(Render(last).find("Integer 7"), std::string::npos);
  CFRelease(outer);
}
