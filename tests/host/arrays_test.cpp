// Host arrays of every element type, read and written through the host procedures and
// through the element store in header word 2.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "host_fixture.h"

namespace hosttest {
namespace {

using qzx_host::ArrayType;

// Fetches the array entries a plug-in would use and holds them as function pointers for the tests.
// The get, set and insert entries do not touch elements themselves: each returns a procedure for
// the given array, which is cast to the signature of its element type and then called. The entries
// and procedures deal in raw references, so a test has to hand each one it receives to a Value, or
// the counts in TearDown will not match.
class ArraysTest : public HostFixture {
 protected:
  void SetUp() override {
    StartHost();
    create = Entry<REALarray (*)(int32_t, int32_t)>("RuntimeArrayCreateSingleDimBoundedArray");
    ubound = Entry<int32_t (*)(REALarray)>("RuntimeUBound");
    getProc = Entry<void *(*)(REALarray)>("RuntimeArrayDirectGetGetProc");
    setProc = Entry<void *(*)(REALarray)>("RuntimeArrayDirectGetSetProc");
    insertProc = Entry<void *(*)(REALarray)>("RuntimeArrayDirectGetInsertProc");
  }
  void TearDown() override {
    // Read before the base TearDown, while host_ is still in use. One getter result or array that
    // was never adopted is enough to fail here.
    EXPECT_EQ(host_->LiveObjects(), startObjects_);
    EXPECT_EQ(host_->LiveStrings(), startStrings_);
    HostFixture::TearDown();
  }
  // The header is read as pointer-sized words, so word 2 lies 16 bytes in when pointers have 8
  // bytes. It holds the address of element 0.
  static void *Store(REALarray a) { return reinterpret_cast<void **>(a)[2]; }
  // As the misuse log writes an address: 0x and hex digits, null as 0x0.
  static std::string Address(const void *p) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(p));
    return text;
  }

  // Writes element 1 through the set procedure and element 0 by insertion, then reads both
  // back through the get procedure and the store.
  template <typename T>
  void RoundTrip(ArrayType type, T a, T b) {
    // The second argument is the upper bound, not the count: 1 makes elements 0 and 1.
    REALarray arr = create(type, 1);
    ASSERT_NE(arr, nullptr);
    EXPECT_EQ(ubound(arr), 1);
    // The setter takes the value before the index, while the inserter on the next line takes the
    // index first. With T as int32_t a swapped pair would still compile.
    reinterpret_cast<void (*)(REALarray, T, int32_t)>(setProc(arr))(arr, b, 1);
    // Inserting at 0 moves the rest up: [zero, b] becomes [a, zero, b]. That is why the upper
    // bound is now 2 and b is read at index 2.
    reinterpret_cast<void (*)(REALarray, int32_t, T)>(insertProc(arr))(arr, 0, a);
    EXPECT_EQ(ubound(arr), 2);
    auto get = reinterpret_cast<void (*)(REALarray, int32_t, T *)>(getProc(arr));
    T x{}, y{}, z{};
    get(arr, 0, &x);
    get(arr, 2, &y);
    get(arr, 1, &z);
    // Compares bytes, so for objects and strings this checks that the very same reference came
    // back, not an equal one.
    EXPECT_EQ(std::memcmp(&x, &a, sizeof(T)), 0) << "type " << type;
    EXPECT_EQ(std::memcmp(&y, &b, sizeof(T)), 0) << "type " << type;
    // Element 1 is the old element 0, which was never written, so it must still be zero or nil.
    EXPECT_EQ(z, T{}) << "type " << type;
    // Fetched after the insertion, so this is the store the array has now and not one from before
    // it grew.
    const T *store = static_cast<const T *>(Store(arr));
    EXPECT_EQ(std::memcmp(&store[0], &a, sizeof(T)), 0) << "type " << type;
    EXPECT_EQ(std::memcmp(&store[2], &b, sizeof(T)), 0) << "type " << type;
    // Starts as a, which is not zero for any type tested, so the zero below can only come from the
    // getter.
    T out = a;
    get(arr, 3, &out);  // out of range: recorded, and zero
    EXPECT_EQ(out, T{});
    // Taking the records also empties the log. RoundTrip runs several times within one test and
    // expects exactly one record each time.
    EXPECT_EQ(qzxtest::TakeMisuse(), std::vector<std::string>{"index 3 out of range (3 elements) in "
                                                              "the element getter of RuntimeArrayDirectGetGetProc (" +
                                                              Address(arr) + ")"});
    Drop(x);  // the getter handed out references
    Drop(y);
    // The reference that create returned passes to a temporary Value, which releases it at the end
    // of the statement.
    Value::AdoptObject(reinterpret_cast<REALobject>(arr));
  }
  // Overloads for the two element types that carry references; a plain function wins over the
  // template below on an exact match, so scalars alone reach the empty one.
  static void Drop(REALobject o) { Value::AdoptObject(o); }
  static void Drop(REALstring s) { Value::AdoptString(s); }
  template <typename T>
  static void Drop(T) {}

  REALarray (*create)(int32_t, int32_t);
  int32_t (*ubound)(REALarray);
  void *(*getProc)(REALarray);
  void *(*setProc)(REALarray);
  void *(*insertProc)(REALarray);
};

TEST_F(ArraysTest, ScalarElementTypesByBothReadPaths) {
  RoundTrip<int32_t>(qzx_host::kArrayInteger, -5, 1 << 30);
  RoundTrip<float>(qzx_host::kArraySingle, 0.5f, -2.25f);
  RoundTrip<double>(qzx_host::kArrayDouble, 1e300, -0.125);
  RoundTrip<uint8_t>(qzx_host::kArrayBoolean, 1, 1);
  RoundTrip<uint32_t>(qzx_host::kArrayColor, 0xFF8800u, 0x123456u);
  RoundTrip<int64_t>(qzx_host::kArrayInt64, 1LL << 40, -7);
}

TEST_F(ArraysTest, ObjectAndStringElementsAreHeldByTheArray) {
  Value d = host_->NewDictionary();
  Value s = Value::Str("element");
  // The same object goes in at both ends, so x and y are two separate references to it and both
  // have to be dropped.
  RoundTrip<REALobject>(qzx_host::kArrayObject, d.Object(), d.Object());
  RoundTrip<REALstring>(qzx_host::kArrayString, s.String(), s.String());
  // An upper bound of -1 makes an empty array; the insertion at index 0 below then adds its first
  // element.
  REALarray arr = create(qzx_host::kArrayObject, -1);
  EXPECT_EQ(ubound(arr), -1);
  reinterpret_cast<void (*)(REALarray, int32_t, REALobject)>(insertProc(arr))(arr, 0, d.Object());
  // One reference is held by d and one by the array.
  EXPECT_EQ(host_->RefCount(d), 2);
  REALobject got = nullptr;
  reinterpret_cast<void (*)(REALarray, int32_t, REALobject *)>(getProc(arr))(arr, 0, &got);
  EXPECT_EQ(got, d.Object());
  EXPECT_EQ(host_->RefCount(d), 3);  // the getter hands out its own reference
  Value::AdoptObject(got);
  Value::AdoptObject(reinterpret_cast<REALobject>(arr));  // the array goes, and its reference
  EXPECT_EQ(host_->RefCount(d), 1);
}

TEST_F(ArraysTest, HostApiArrays) {
  Value a = host_->NewArray(qzx_host::kArrayString, -1);
  EXPECT_TRUE(host_->ArrayAppend(a, Value::Str("x")));
  EXPECT_TRUE(host_->ArrayAppend(a, Value()));
  EXPECT_FALSE(host_->ArrayAppend(a, Value::Int32(1)));  // an Integer is not a String
  // [x, nil] becomes [first, x, nil], so the nil is found at index 2 below.
  EXPECT_TRUE(host_->ArrayInsert(a, 0, Value::Str("first")));
  EXPECT_EQ(host_->ArrayUBound(a), 2);
  Value v;
  ASSERT_TRUE(host_->ArrayGet(a, 0, &v));
  EXPECT_EQ(v.ToUTF8(), "first");
  // A nil element is a successful read; only an index outside the array returns false, as index 3
  // does below.
  ASSERT_TRUE(host_->ArrayGet(a, 2, &v));
  EXPECT_TRUE(v.IsNil());
  EXPECT_FALSE(host_->ArrayGet(a, 3, &v));
  EXPECT_FALSE(host_->ArraySet(a, -1, Value::Str("x")));
  EXPECT_TRUE(host_->ArraySet(a, 1, Value::Str("y")));
  Value n = host_->NewArray(qzx_host::kArrayDouble, 0);
  // A number is converted to the array's numeric type, unlike the Integer refused by the String
  // array above.
  EXPECT_TRUE(host_->ArraySet(n, 0, Value::Int32(3)));  // converted to Double
  ASSERT_TRUE(host_->ArrayGet(n, 0, &v));
  EXPECT_EQ(v.kind(), Value::Kind::Double);
  EXPECT_EQ(n.TypeName(), "Double()");
}

TEST_F(ArraysTest, ArraysOfAClass) {
  // The class is found whatever the case of its name, and TypeName gives the class's own spelling.
  Value dates = host_->NewObjectArray("date", -1);
  EXPECT_EQ(host_->VarType(dates), qzx_host::kVarArray + qzx_host::kVarDate);
  EXPECT_EQ(dates.TypeName(), "Date()");
  Value d;
  std::string error;
  ASSERT_TRUE(host_->New("Date", {}, &d, &error)) << error;
  EXPECT_TRUE(host_->ArrayAppend(dates, d));
  // An object of another class is refused, but nil fits any class. The array ends as [d, nil],
  // upper bound 1.
  EXPECT_FALSE(host_->ArrayAppend(dates, host_->NewDictionary()));
  EXPECT_TRUE(host_->ArrayAppend(dates, Value()));
  EXPECT_EQ(host_->ArrayUBound(dates), 1);
}

// Bad input gives the documented answer; what the real host would punish is also recorded.
TEST_F(ArraysTest, BadInputGivesTheDocumentedAnswer) {
  // Types 0 and 99 are not element types, and -1 is the lowest upper bound accepted. These calls
  // and the null passed to ubound leave no record, which the empty log below confirms.
  EXPECT_EQ(create(0, 1), nullptr);
  EXPECT_EQ(create(99, 1), nullptr);
  EXPECT_EQ(create(qzx_host::kArrayInteger, -2), nullptr);
  EXPECT_EQ(ubound(nullptr), -1);
  EXPECT_TRUE(qzxtest::TakeMisuse().empty());
  Value d = host_->NewDictionary();
  REALarray notArray = reinterpret_cast<REALarray>(d.Object());
  EXPECT_EQ(ubound(notArray), -1);
  // A marker value: it must survive a getter that has nothing to read.
  int32_t place = 7;
  // Asking for the procedure of something that is not an array still gives one that can be called.
  // The fault is recorded once, under the entry that was asked, and the call itself adds no
  // record.
  reinterpret_cast<void (*)(REALarray, int32_t, int32_t *)>(getProc(notArray))(notArray, 0, &place);
  EXPECT_EQ(place, 7);  // nothing written
  // Unlike RuntimeUBound, this entry does record a null array, written as 0x0.
  reinterpret_cast<void (*)(REALarray, int32_t, int32_t)>(insertProc(nullptr))(nullptr, 0, 1);
  REALarray ints = create(qzx_host::kArrayInteger, 0);
  reinterpret_cast<void (*)(REALarray, int32_t, int32_t)>(setProc(ints))(ints, 5, 9);  // value 5 at index 9
  reinterpret_cast<void (*)(REALarray, int32_t, int32_t)>(insertProc(ints))(ints, 3, 9);
  EXPECT_EQ(ubound(ints), 0);
  std::string dict = Address(d.Object()), array = Address(ints);
  // The records come in the order of the calls above, so moving a call means moving its line here.
  EXPECT_EQ(
      qzxtest::TakeMisuse(),
      (std::vector<std::string>{
          "not an array in RuntimeUBound (" + dict + ")",
          "not an array in RuntimeArrayDirectGetGetProc (" + dict + ")",
          "not an array in RuntimeArrayDirectGetInsertProc (" + Address(nullptr) + ")",
          "index 9 out of range (1 elements) in the element setter of RuntimeArrayDirectGetSetProc (" + array + ")",
          "index 3 out of range (1 elements) in the element inserter of RuntimeArrayDirectGetInsertProc (" + array +
              ")",
      }));
  Value::AdoptObject(reinterpret_cast<REALobject>(ints));
}

// A procedure of one element type used on an array of another, and a value that is no longer
// live stored into an array: recorded; the array keeps nil.
TEST_F(ArraysTest, WrongElementTypesAndDeadValuesAreRecorded) {
  REALarray ints = create(qzx_host::kArrayInteger, 0);
  REALarray strings = create(qzx_host::kArrayString, 0);
  // The procedure belongs to the element type of the array it was asked for, so the mismatch shows
  // only when it is called with the String array.
  auto intGetter = reinterpret_cast<void (*)(REALarray, int32_t, int32_t *)>(getProc(ints));
  int32_t place = 7;
  intGetter(strings, 0, &place);
  EXPECT_EQ(place, 7);
  REALstring dead = Value::Str("gone").String();  // the temporary Value held the only reference
  reinterpret_cast<void (*)(REALarray, REALstring, int32_t)>(setProc(strings))(strings, dead, 0);
  Value element;
  // RetainObject takes a reference of its own for the temporary Value, leaving the one from create
  // to be adopted at the end.
  ASSERT_TRUE(host_->ArrayGet(Value::RetainObject(reinterpret_cast<REALobject>(strings)), 0, &element));
  EXPECT_TRUE(element.IsNil());
  EXPECT_EQ(qzxtest::TakeMisuse(),
            (std::vector<std::string>{
                "an array of another element type in the element getter of RuntimeArrayDirectGetGetProc (" +
                    Address(strings) + ")",
                "string used after its last reference in the element setter of RuntimeArrayDirectGetSetProc (" +
                    Address(dead) + ")",
            }));
  Value::AdoptObject(reinterpret_cast<REALobject>(ints));
  Value::AdoptObject(reinterpret_cast<REALobject>(strings));
}

}  // namespace
}  // namespace hosttest
