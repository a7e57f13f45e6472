// The element readers and the element writer: the same values on both routes, the route
// each host version takes, references handed out and taken, and indexes outside the array.
#include "host2cf_test.h"

#include "HostArrayAccess.h"

using qzx_host::ArrayType;
using qzx_host::Value;

namespace {

class ArrayAccess : public Host2CFTest {
 protected:
  // The element at `index` read into a place that holds `start` beforehand.
  template <typename T>
  T Read(const Value &array, int32_t index, T start) {
    T place = start;
    REALGetArrayValue(reinterpret_cast<REALarray>(array.Object()), index, &place);
    return place;
  }
  // True when the route in use delivers elements (the host may withhold its getter).
  bool Delivers() const { return !HostServesArrays() || !Withheld("RuntimeArrayDirectGetGetProc"); }
  // What a read outside the array leaves in a place that held `start`: the host's getter
  // writes zero, the direct route writes nothing.
  template <typename T>
  T Outside(T start) const {
    return HostServesArrays() && Delivers() ? T{} : start;
  }
  REALarray Handle(const Value &array) { return reinterpret_cast<REALarray>(array.Object()); }
  // On the host's route an index outside the array reaches the host's element procedure,
  // which the real host would let read or write outside the array: the stand-in records
  // each such call. Takes those records, `expected` of them when the host was asked.
  void TakeOutOfRange(size_t expected, bool asked) {
    std::vector<std::string> records = qzxtest::TakeMisuse();
    EXPECT_EQ(records.size(), asked ? expected : 0);
    for (const std::string &record : records) EXPECT_NE(record.find("out of range"), std::string::npos) << record;
  }
};

TEST_F(ArrayAccess, PlainElementsReadOnEitherRoute) {
  Value ints = Array(qzx_host::kArrayInteger, {Value::Int32(1), Value::Int32(-2)});
  Value longs = Array(qzx_host::kArrayInt64, {Value::Int64(1), Value::Int64(-(1LL << 40))});
  Value singles = Array(qzx_host::kArraySingle, {Value::Single(1), Value::Single(0.25f)});
  Value doubles = Array(qzx_host::kArrayDouble, {Value::Double(1), Value::Double(0.1)});
  Value bools = Array(qzx_host::kArrayBoolean, {Value::Boolean(false), Value::Boolean(true)});

  long before = TheRun().getProcRequests;
  EXPECT_EQ(Read<int32_t>(ints, 1, 7), Delivers() ? -2 : 7);
  EXPECT_EQ(Read<int64_t>(longs, 1, 7), Delivers() ? -(1LL << 40) : 7);
  EXPECT_EQ(Read<float>(singles, 1, 7), Delivers() ? 0.25f : 7);
  EXPECT_EQ(Read<double>(doubles, 1, 7), Delivers() ? 0.1 : 7);
  EXPECT_EQ(Read<RBBoolean>(bools, 1, 0), Delivers() ? 1 : 0);
  EXPECT_EQ(Read<RBBoolean>(bools, 0, 1), Delivers() ? 0 : 1);
  EXPECT_EQ(TheRun().getProcRequests - before, HostServesArrays() && Delivers() ? 6 : 0);

  for (int32_t index : {-1, 2, INT32_MAX}) {
    EXPECT_EQ(Read<int32_t>(ints, index, 7), Outside<int32_t>(7)) << index;
    EXPECT_EQ(Read<int64_t>(longs, index, 7), Outside<int64_t>(7)) << index;
    EXPECT_EQ(Read<float>(singles, index, 7), Outside<float>(7)) << index;
    EXPECT_EQ(Read<double>(doubles, index, 7), Outside<double>(7)) << index;
    EXPECT_EQ(Read<RBBoolean>(bools, index, 1), Outside<RBBoolean>(1)) << index;
  }
  TakeOutOfRange(15, HostServesArrays() && Delivers());
}

// Object and string elements come with one reference for the caller.
TEST_F(ArrayAccess, ReferenceElementsComeHeld) {
  Value text = Value::Str("held");
  Value object = host().NewDictionary();
  Value strings = Array(qzx_host::kArrayString, {Value(), text});
  Value objects = Array(qzx_host::kArrayObject, {Value(), object});
  long textRefs = host().RefCount(text), objectRefs = host().RefCount(object);

  REALstring s = Read<REALstring>(strings, 1, nullptr);
  REALobject o = Read<REALobject>(objects, 1, nullptr);
  EXPECT_EQ(s, Delivers() ? text.String() : nullptr);
  EXPECT_EQ(o, Delivers() ? object.Object() : nullptr);
  EXPECT_EQ(host().RefCount(text), textRefs + (Delivers() ? 1 : 0));
  EXPECT_EQ(host().RefCount(object), objectRefs + (Delivers() ? 1 : 0));
  Value::AdoptString(s);
  Value::AdoptObject(o);

  EXPECT_EQ(Read<REALstring>(strings, 0, nullptr), nullptr);
  EXPECT_EQ(Read<REALobject>(objects, 0, nullptr), nullptr);
  EXPECT_EQ(Read<REALobject>(objects, 5, nullptr), nullptr);
  TakeOutOfRange(1, HostServesArrays() && Delivers());
  EXPECT_EQ(host().RefCount(text), textRefs);
  EXPECT_EQ(host().RefCount(object), objectRefs);
}

TEST_F(ArrayAccess, NilArrayWritesNothing) {
  int32_t place = 7;
  REALGetArrayValue(nullptr, 0, &place);
  EXPECT_EQ(place, 7);
  REALSetArrayValue(nullptr, 0, nullptr);
}

// The writer: the array takes its own reference, the old element's is given back, and an
// index outside the array changes nothing.
TEST_F(ArrayAccess, WriterHoldsWhatItStores) {
  Value objects = host().NewArray(qzx_host::kArrayObject, 1);
  Value first = host().NewDictionary(), second = host().NewDictionary();
  long firstRefs = host().RefCount(first), secondRefs = host().RefCount(second);
  long before = TheRun().setProcRequests;

  REALSetArrayValue(Handle(objects), 1, first.Object());
  EXPECT_EQ(host().RefCount(first), firstRefs + 1);
  REALSetArrayValue(Handle(objects), 1, second.Object());
  EXPECT_EQ(host().RefCount(first), firstRefs);
  EXPECT_EQ(host().RefCount(second), secondRefs + 1);
  Value stored;
  ASSERT_TRUE(host().ArrayGet(objects, 1, &stored));
  EXPECT_EQ(stored.Object(), second.Object());
  stored = Value();

  REALSetArrayValue(Handle(objects), 2, first.Object());
  REALSetArrayValue(Handle(objects), -1, first.Object());
  TakeOutOfRange(2, HostServesArrays());
  EXPECT_EQ(host().RefCount(first), firstRefs);
  REALSetArrayValue(Handle(objects), 1, nullptr);
  EXPECT_EQ(host().RefCount(second), secondRefs);
  EXPECT_EQ(TheRun().setProcRequests - before, HostServesArrays() ? 5 : 0);
}

}  // namespace
