// The host's switches for tests: withheld declarations, refused classes, a failing array
// creation, arrays without an element store and the element procedure counts, and the
// clock's fixed "now" with the Date's carrying fields.
#include <cstring>

#include "host_fixture.h"

namespace hosttest {
namespace {

using qzx_host::ArrayType;
using qzx_host::ElementProc;

class SwitchesTest : public HostFixture {
 protected:
  void TearDown() override {
    if (host_) {
      EXPECT_EQ(host_->LiveObjects(), startObjects_);
      EXPECT_EQ(host_->LiveStrings(), startStrings_);
    }
    HostFixture::TearDown();
  }
};

// A withheld declaration hides the method from the lookup of every spelling of it, and from
// nothing else; host code still calls it.
TEST_F(SwitchesTest, WithheldDeclarationsMissEveryLookup) {
  qzx_host::Config config;
  config.withheld = {"Value(key As Variant) As Variant", "vartype( v as VARIANT ) as integer", "memoryBlockGetPtr"};
  StartHost(config);
  auto load = Entry<void *(*)(REALobject, const char *)>("REALLoadObjectMethod");
  auto framework = Entry<void *(*)(const char *)>("REALLoadGlobalMethod");
  Value d = host_->NewDictionary();
  const struct {
    const char *declaration;
    bool found;
  } kObjectMethods[] = {
      {"Value(key As Variant) As Variant", false},
      {"VALUE(k as variant) as variant", false},
      {"Value(key As Variant, Assigns _value As Variant)", true},
      {"Key(index As Integer) As Variant", true},
  };
  for (const auto &c : kObjectMethods) EXPECT_EQ(load(d.Object(), c.declaration) != nullptr, c.found) << c.declaration;
  EXPECT_EQ(framework("VarType(value As Variant) As Int32"), nullptr);
  EXPECT_EQ(host_->LookupCount("VarType(value As Variant) As Int32"), 1);
  EXPECT_EQ(host_->Resolver()("memoryBlockGetPtr"), nullptr);
  EXPECT_NE(host_->Resolver()("memoryBlockGetSize"), nullptr);

  std::string error;
  Value key = Value::Str("k"), out;
  ASSERT_TRUE(host_->CallAssigns(d, "Value", {&key}, Value::Int32(7), &error)) << error;
  ASSERT_TRUE(host_->Call(d, "Value", {&key}, &out, &error)) << error;
  EXPECT_EQ(host_->Unbox(out).AsInt32(), 7);
  Value seven = Value::Int32(7);
  ASSERT_TRUE(host_->CallGlobal("VarType", {&seven}, &out, &error)) << error;
  EXPECT_EQ(out.AsInt32(), qzx_host::kVarInteger);
}

// A refused class stays known but no path makes one; its subclasses are not refused, and the
// host answers the sibling plug-in's question for it.
TEST_F(SwitchesTest, RefusedClassesAreNeverMade) {
  qzx_host::Config config;
  config.refusedClasses = {"dictionary", "Date", "FolderItem", "RuntimeException", "KitQZX"};
  StartHost(config);
  LoadTestPlugin();
  auto make = Entry<REALobject (*)(const char *)>("PluginNewInstance");
  auto refused = Entry<bool (*)(const char *)>("QZXClassRefused");
  const struct {
    const char *cls;
    bool made;
  } kCases[] = {
      {"Dictionary", false},        {"DICTIONARY", false}, {"Date", false},
      {"FolderItem", false},        {"KitQZX", false},     {"RuntimeException", false},
      {"NilObjectException", true}, {"MemoryBlock", true},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.cls);
    EXPECT_TRUE(host_->HasClass(c.cls));
    EXPECT_EQ(refused(c.cls), !c.made);
    EXPECT_EQ(host_->RefusesClass(c.cls), !c.made);
    Value viaEntry = Value::AdoptObject(make(c.cls));
    EXPECT_EQ(viaEntry.IsNil(), !c.made);
    Value viaNew;
    std::string error;
    std::vector<Value *> args;
    Value size = Value::Int32(4);
    if (std::string(c.cls) == "MemoryBlock") args.push_back(&size);
    EXPECT_EQ(host_->New(c.cls, args, &viaNew, &error), c.made) << error;
  }
  EXPECT_FALSE(refused(nullptr));
  EXPECT_TRUE(host_->FolderItemForPath("/").IsNil());
  EXPECT_TRUE(LogHas("refused to make a Dictionary"));
}

// Only the next array a plug-in asks for fails; the host's own arrays are not affected.
TEST_F(SwitchesTest, TheNextArrayCreationFails) {
  StartHost();
  auto create = Entry<REALarray (*)(int32_t, int32_t)>("RuntimeArrayCreateSingleDimBoundedArray");
  host_->FailNextArrayCreation();
  EXPECT_FALSE(host_->NewArray(qzx_host::kArrayObject, -1).IsNil());
  EXPECT_EQ(create(qzx_host::kArrayObject, -1), nullptr);
  REALarray second = create(qzx_host::kArrayObject, -1);
  EXPECT_NE(second, nullptr);
  Value::AdoptObject(reinterpret_cast<REALobject>(second));
  EXPECT_TRUE(LogHas("array creation failed on request"));
}

// Element procedure calls of one element type, as a plug-in makes them: a set, an insert and
// two gets.
template <typename T>
void UseProcedures(Host &host, ArrayType type, T value) {
  auto create =
      reinterpret_cast<REALarray (*)(int32_t, int32_t)>(host.Resolver()("RuntimeArrayCreateSingleDimBoundedArray"));
  auto proc = [&](const char *name, REALarray a) {
    return reinterpret_cast<void *(*)(REALarray)>(host.Resolver()(name))(a);
  };
  REALarray a = create(type, 0);
  ASSERT_NE(a, nullptr);
  reinterpret_cast<void (*)(REALarray, T, int32_t)>(proc("RuntimeArrayDirectGetSetProc", a))(a, value, 0);
  reinterpret_cast<void (*)(REALarray, int32_t, T)>(proc("RuntimeArrayDirectGetInsertProc", a))(a, 1, value);
  auto get = reinterpret_cast<void (*)(REALarray, int32_t, T *)>(proc("RuntimeArrayDirectGetGetProc", a));
  for (int32_t i = 0; i < 2; ++i) {
    T out{};
    get(a, i, &out);
    EXPECT_EQ(std::memcmp(&out, &value, sizeof(T)), 0) << "type " << type << " index " << i;
  }
  Value::AdoptObject(reinterpret_cast<REALobject>(a));
}

// With and without an element store the procedures work alike and are counted per element
// type; the store word is null exactly when the host hides it, and the host's own element
// access is not counted.
TEST_F(SwitchesTest, ArraysWithoutAStoreAndTheProcedureCounts) {
  for (bool withoutStore : {false, true}) {
    SCOPED_TRACE(withoutStore ? "without store" : "with store");
    qzx_host::Config config;
    config.arraysWithoutStore = withoutStore;
    StartHost(config);
    UseProcedures<int32_t>(*host_, qzx_host::kArrayInteger, -9);
    UseProcedures<double>(*host_, qzx_host::kArrayDouble, 2.5);
    UseProcedures<uint8_t>(*host_, qzx_host::kArrayBoolean, 1);
    UseProcedures<int64_t>(*host_, qzx_host::kArrayInt64, 1LL << 40);
    for (ArrayType t :
         {qzx_host::kArrayInteger, qzx_host::kArrayDouble, qzx_host::kArrayBoolean, qzx_host::kArrayInt64}) {
      EXPECT_EQ(host_->ElementProcCalls(ElementProc::Set, t), 1) << t;
      EXPECT_EQ(host_->ElementProcCalls(ElementProc::Insert, t), 1) << t;
      EXPECT_EQ(host_->ElementProcCalls(ElementProc::Get, t), 2) << t;
    }
    EXPECT_EQ(host_->ElementProcCalls(ElementProc::Get, qzx_host::kArrayObject), 0);
    EXPECT_EQ(host_->ElementProcCalls(ElementProc::Get, (ArrayType)99), 0);

    Value names = host_->NewArray(qzx_host::kArrayString, -1);
    EXPECT_TRUE(host_->ArrayAppend(names, Value::Str("a")));
    Value first;
    ASSERT_TRUE(host_->ArrayGet(names, 0, &first));
    EXPECT_EQ(first.ToUTF8(), "a");
    EXPECT_EQ(host_->ElementProcCalls(ElementProc::Insert, qzx_host::kArrayString), 0);
    void *storeWord = reinterpret_cast<void **>(names.Object())[2];
    EXPECT_EQ(storeWord == nullptr, withoutStore);

    host_->ResetElementProcCalls();
    EXPECT_EQ(host_->ElementProcCalls(ElementProc::Get, qzx_host::kArrayInteger), 0);
    names = Value();
    first = Value();
    EXPECT_EQ(host_->LiveObjects(), startObjects_);
    host_.reset();
  }
}

// A fixed "now" is what a new Date holds, in GMT; fields out of range carry into the next
// unit (and back into the one before).
TEST_F(SwitchesTest, FixedNowAndCarryingDateFields) {
  qzx_host::Config config;
  ASSERT_TRUE(qzx_host::ParseUTCTime("2024-01-31T12:00:00Z", &config.now.emplace()));
  StartHost(config);
  const struct {
    const char *field;  // set on a new Date ("" sets nothing)
    int32_t value;
    int32_t year, month, day, hour, minute, second;
  } kCases[] = {
      {"", 0, 2024, 1, 31, 12, 0, 0},          {"Month", 2, 2024, 3, 2, 12, 0, 0},  // February 31 of a leap year
      {"Month", 4, 2024, 5, 1, 12, 0, 0},                                           // April 31
      {"Month", 13, 2025, 1, 31, 12, 0, 0},    {"Day", 0, 2023, 12, 31, 12, 0, 0},
      {"Hour", 24, 2024, 2, 1, 0, 0, 0},       {"Minute", -1, 2024, 1, 31, 11, 59, 0},
      {"Second", 3600, 2024, 1, 31, 13, 0, 0}, {"Year", 2023, 2023, 1, 31, 12, 0, 0},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(std::string(c.field) + " = " + std::to_string(c.value));
    Value date = New("Date");
    std::string error;
    if (*c.field) { ASSERT_TRUE(host_->SetProperty(date, c.field, Value::Int32(c.value), &error)) << error; }
    const int32_t expected[] = {c.year, c.month, c.day, c.hour, c.minute, c.second};
    const char *const names[] = {"Year", "Month", "Day", "Hour", "Minute", "Second"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Get(date, names[i]).AsInt32(), expected[i]) << names[i];
  }
  EXPECT_EQ(Get(New("Date"), "TotalSeconds").AsDouble(), 3789547200.0);  // since 1904-01-01
}

TEST_F(SwitchesTest, UTCTimesAreReadStrictly) {
  const struct {
    const char *text;
    bool ok;
    int64_t seconds;
  } kCases[] = {
      {"1970-01-01T00:00:00Z", true, 0},          {"2024-01-31T12:00:00Z", true, 1706702400},
      {"2024-02-29T23:59:59Z", true, 1709251199}, {"0001-01-01T00:00:00Z", true, -62135596800},
      {"2023-02-29T00:00:00Z", false, 0},         {"2024-04-31T00:00:00Z", false, 0},
      {"2024-13-01T00:00:00Z", false, 0},         {"2024-01-01T24:00:00Z", false, 0},
      {"2024-01-01T00:60:00Z", false, 0},         {"2024-01-01T00:00:60Z", false, 0},
      {"0000-01-01T00:00:00Z", false, 0},         {"2024-01-01 00:00:00Z", false, 0},
      {"2024-01-01T00:00:00", false, 0},          {"2024-01-01T00:00:00+01:00", false, 0},
      {"+024-01-01T00:00:00Z", false, 0},         {"", false, 0},
  };
  for (const auto &c : kCases) {
    int64_t seconds = 7;
    EXPECT_EQ(qzx_host::ParseUTCTime(c.text, &seconds), c.ok) << c.text;
    EXPECT_EQ(seconds, c.ok ? c.seconds : 7) << c.text;
  }
}

}  // namespace
}  // namespace hosttest
