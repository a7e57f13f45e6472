// The host's Dictionary through the three declarations a plug-in looks up and HasKey and
// Remove: keys compared as the host compares them, insertion order kept through removals,
// at sizes where a scan per lookup would not do.
#include <functional>

#include "host_fixture.h"

namespace hosttest {
namespace {

class DictionaryTest : public HostFixture {
 protected:
  void SetUp() override {
    StartHost();
    dict = host_->NewDictionary();
    auto load = Entry<void *(*)(REALobject, const char *)>("REALLoadObjectMethod");
    set = reinterpret_cast<Setter>(load(dict.Object(), "Value(key As Variant, Assigns _value As Variant)"));
    get = reinterpret_cast<Getter>(load(dict.Object(), "Value(key As Variant) As Variant"));
    key = reinterpret_cast<KeyGetter>(load(dict.Object(), "Key(index As Integer) As Variant"));
    has = reinterpret_cast<Has>(load(dict.Object(), "HasKey(key As Variant) As Boolean"));
    remove = reinterpret_cast<Remover>(load(dict.Object(), "Remove(key As Variant)"));
    toVariant = Entry<REALobject (*)(int32_t)>("Int32ToVariant");
    fromVariant = Entry<int32_t (*)(REALobject)>("VariantToInt32");
    ASSERT_TRUE(set && get && key && has && remove);
  }
  void TearDown() override {
    dict = Value();
    EXPECT_FALSE(host_->ExceptionPending());
    EXPECT_EQ(host_->LiveObjects(), startObjects_);
    EXPECT_EQ(host_->LiveStrings(), startStrings_);
    HostFixture::TearDown();
  }
  int32_t Count() { return Get(dict, "Count").AsInt32(); }
  Value Boxed(const Value &v) { return host_->Box(v); }
  Value Int(int32_t n) { return Value::AdoptObject(toVariant(n)); }
  void Set(int32_t k, int32_t v) { set(dict.Object(), Int(k).Object(), Int(v).Object()); }
  int32_t KeyAt(int32_t index) { return fromVariant(Value::AdoptObject(key(dict.Object(), index)).Object()); }
  int32_t ValueOf(int32_t k) { return fromVariant(Value::AdoptObject(get(dict.Object(), Int(k).Object())).Object()); }

  using Setter = void (*)(REALobject, REALobject, REALobject);
  using Getter = REALobject (*)(REALobject, REALobject);
  using KeyGetter = REALobject (*)(REALobject, int32_t);
  using Has = bool (*)(REALobject, REALobject);
  using Remover = void (*)(REALobject, REALobject);
  Value dict;
  Setter set;
  Getter get;
  KeyGetter key;
  Has has;
  Remover remove;
  REALobject (*toVariant)(int32_t);
  int32_t (*fromVariant)(REALobject);
};

// Two keys are one entry exactly when the host compares them equal.
TEST_F(DictionaryTest, KeysCompareAsTheHostComparesThem) {
  Value other = host_->NewDictionary();
  const struct {
    const char *name;
    Value a, b;
    bool same;
  } kCases[] = {
      {"text without case", Value::Str("Width"), Value::Str("WIDTH"), true},
      {"different text", Value::Str("Width"), Value::Str("Widths"), false},
      {"accented letters without case",
       Value::Str("\xC3\x89"
                  "cole"),
       Value::Str("\xC3\xA9"
                  "COLE"),
       true},
      {"sharp s folds to ss", Value::Str("STRASSE"),
       Value::Str("stra\xC3\x9F"
                  "e"),
       true},
      {"final and medial sigma", Value::Str("\xCE\xA3"), Value::Str("\xCF\x82"), true},
      {"Greek and Latin look-alikes", Value::Str("\xCE\x91"), Value::Str("A"), false},
      {"bytes fold ASCII letters", Value::Bytes("AB\xFF", qzx_host::kEncodingNone),
       Value::Bytes("ab\xFF", qzx_host::kEncodingNone), true},
      {"MacRoman text by its characters", Value::Bytes("\x83", qzx_host::kEncodingMacRoman), Value::Str("\xC3\xA9"),
       true},
      {"Integer and Int64", Value::Int32(5), Value::Int64(5), true},
      {"Integer and Double", Value::Int32(5), Value::Double(5.0), true},
      {"Integer and a Double fraction", Value::Int32(5), Value::Double(5.5), false},
      {"Single and Double", Value::Single(0.5f), Value::Double(0.5), true},
      {"zero and negative zero", Value::Double(0.0), Value::Double(-0.0), true},
      {"Int64 beyond a double's precision", Value::Int64((1LL << 53) + 1), Value::Int64(1LL << 53), false},
      {"Int64 and the Double nearest", Value::Int64((1LL << 53) + 1), Value::Double(9007199254740992.0), true},
      {"text and number", Value::Str("5"), Value::Int32(5), false},
      {"Boolean and number", Value::Boolean(true), Value::Int32(1), false},
      {"Booleans", Value::Boolean(true), Value::Boolean(true), true},
      {"nil and nil", Value(), Value(), true},
      {"nil and zero", Value(), Value::Int32(0), false},
      {"nil and empty text", Value(), Value::Str(""), false},
      {"an object and itself", other, other, true},
      {"two objects", other, host_->NewDictionary(), false},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.name);
    dict = host_->NewDictionary();
    Value a = Boxed(c.a), b = Boxed(c.b);
    set(dict.Object(), a.Object(), Int(1).Object());
    EXPECT_EQ(has(dict.Object(), b.Object()), c.same);
    set(dict.Object(), b.Object(), Int(2).Object());
    EXPECT_EQ(Count(), c.same ? 1 : 2);
    EXPECT_EQ(fromVariant(Value::AdoptObject(get(dict.Object(), a.Object())).Object()), c.same ? 2 : 1);
    Value first = Value::AdoptObject(key(dict.Object(), 0));
    EXPECT_TRUE(first.Object() == a.Object());  // the first key given is the one kept
  }
}

// Removals keep the order of the rest, keys added again go to the end, and a missing key or
// an index out of bounds raises; 100,000 keys with every third removed.
TEST_F(DictionaryTest, InsertionOrderSurvivesRemovals) {
  constexpr int32_t kKeys = 100000;
  for (int32_t k = 0; k < kKeys; ++k) Set(k, k * 2);
  for (int32_t k = 0; k < kKeys; k += 3) remove(dict.Object(), Int(k).Object());
  std::vector<int32_t> expected;
  for (int32_t k = 0; k < kKeys; ++k)
    if (k % 3) expected.push_back(k);
  for (int32_t k = 0; k < kKeys; k += 3) expected.push_back(k);
  for (int32_t k = 0; k < kKeys; k += 3) Set(k, -k);
  ASSERT_EQ(Count(), kKeys);
  for (int32_t i = 0; i < kKeys; ++i) ASSERT_EQ(KeyAt(i), expected[(size_t)i]) << "index " << i;
  EXPECT_EQ(ValueOf(7), 14);
  EXPECT_EQ(ValueOf(9), -9);
  EXPECT_TRUE(has(dict.Object(), Int(kKeys - 1).Object()));
  EXPECT_FALSE(has(dict.Object(), Int(kKeys).Object()));

  const struct {
    const char *name;
    std::function<void()> act;
    const char *exception;
  } kMisses[] = {
      {"Value of a missing key", [&] { Value::AdoptObject(get(dict.Object(), Int(kKeys).Object())); },
       "KeyNotFoundException"},
      {"Remove of a missing key", [&] { remove(dict.Object(), Int(-1).Object()); }, "KeyNotFoundException"},
      {"Key past the end", [&] { Value::AdoptObject(key(dict.Object(), kKeys)); }, "OutOfBoundsException"},
      {"Key before the start", [&] { Value::AdoptObject(key(dict.Object(), -1)); }, "OutOfBoundsException"},
  };
  for (const auto &m : kMisses) {
    m.act();
    Value e = host_->TakeException();
    EXPECT_EQ(host_->ClassName(e), m.exception) << m.name;
  }
  EXPECT_EQ(Count(), kKeys);
}

// The last reference to a long chain of Dictionaries, each the value of the next, releases the
// whole chain in a loop: no nested call per link, so no stack overflow. (Fewer links under the
// sanitizers, whose frames are larger and whose memory per object is several times larger.)
TEST_F(DictionaryTest, ReleasingALongChainOfNestedDictionaries) {
#ifdef QZX_SANITIZE
  constexpr int kLinks = 10000;
#else
  constexpr int kLinks = 50000;
#endif
  Value next = Int(0);
  Value chain = host_->NewDictionary();
  for (int i = 0; i < kLinks; ++i) {
    Value link = host_->NewDictionary();
    set(link.Object(), next.Object(), chain.Object());
    chain = link;
  }
  EXPECT_EQ(host_->LiveObjects(), startObjects_ + kLinks + 3);  // the fixture's, the key, the chain
  chain = Value();
  EXPECT_EQ(host_->LiveObjects(), startObjects_ + 2);
}

// Taking the first key out, again and again, empties the dictionary in insertion order.
TEST_F(DictionaryTest, RemovingFromTheFrontUntilEmpty) {
  constexpr int32_t kKeys = 100000;
  for (int32_t k = 0; k < kKeys; ++k) Set(kKeys - k, k);
  for (int32_t k = 0; k < kKeys; ++k) {
    Value first = Value::AdoptObject(key(dict.Object(), 0));
    ASSERT_EQ(fromVariant(first.Object()), kKeys - k);
    remove(dict.Object(), first.Object());
  }
  EXPECT_EQ(Count(), 0);
  Set(1, 1);
  EXPECT_EQ(KeyAt(0), 1);
}

}  // namespace
}  // namespace hosttest
