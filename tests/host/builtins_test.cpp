// The host's own classes: Dictionary, Variants, Date, MemoryBlock, FolderItem and the
// exceptions, through the host API and through the entries a plug-in uses.
#include <CoreServices/CoreServices.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>

#include "host_fixture.h"
#include "simulator.h"

namespace hosttest {
namespace {

// Starts a host for each test and checks at the end that no object or string outlived it. Tests
// reach the built-in classes by two ways: host calls that take and return Value, and the entries a
// plug-in loads by name, which take raw references. A reference an entry returns is adopted into a
// Value so that it is released; one passed in stays owned by the Value it came from.
class BuiltinsTest : public HostFixture {
 protected:
  void SetUp() override { StartHost(); }
  void TearDown() override {
    EXPECT_EQ(host_->LiveObjects(), startObjects_);
    EXPECT_EQ(host_->LiveStrings(), startStrings_);
    HostFixture::TearDown();
  }
  // Wraps a plain value as the Variant object that the Variant parameters of the entries expect.
  Value Var(const Value &v) { return host_->Box(v); }
};

using SetterFn = void (*)(REALobject, REALobject, REALobject);
using GetterFn = REALobject (*)(REALobject, REALobject);
using KeyFn = REALobject (*)(REALobject, int32_t);

TEST_F(BuiltinsTest, DictionaryThroughItsThreeDeclarations) {
  Value d = host_->NewDictionary();
  auto load = Entry<void *(*)(REALobject, const char *)>("REALLoadObjectMethod");
  // Methods are looked up by their whole declaration, so the setter and the getter of Value are
  // told apart by their parameters. The assigned value comes last in the setter's C signature.
  auto set = reinterpret_cast<SetterFn>(load(d.Object(), "Value(key As Variant, Assigns _value As Variant)"));
  auto get = reinterpret_cast<GetterFn>(load(d.Object(), "Value(key As Variant) As Variant"));
  auto key = reinterpret_cast<KeyFn>(load(d.Object(), "Key(index As Integer) As Variant"));
  ASSERT_TRUE(set && get && key);
  // Keys of three kinds, so the order check below also covers a dictionary with mixed keys.
  const struct {
    Value k, v;
  } kEntries[] = {
      {Value::Str("Width"), Value::Int32(1440)},
      {Value::Int32(7), Value::Str("seven")},
      {Value::Double(2.5), Value::Boolean(true)},
      {Value::Str("Height"), Value::Int32(900)},
  };
  // The boxed temporaries live until the end of the statement, so they outlast the call; after
  // that only the references the dictionary took keep the entries alive.
  for (const auto &e : kEntries) set(d.Object(), Var(e.k).Object(), Var(e.v).Object());
  set(d.Object(), Var(Value::Str("WIDTH")).Object(), Var(Value::Int32(1680)).Object());  // same key
  auto count = Entry<bool (*)(REALobject, const char *, int32_t *)>("REALGetPropValueInt");
  int32_t n = 0;
  ASSERT_TRUE(count(d.Object(), "Count", &n));
  // Five calls but four entries: WIDTH replaced the value stored under Width.
  EXPECT_EQ(n, 4);
  // Keys come back in the order they were first added. Setting WIDTH again neither moved the entry
  // nor changed the spelling of its key.
  const char *const kOrder[] = {"Width", "7", "2.5", "Height"};
  for (int32_t i = 0; i < 4; ++i) {
    Value k = Value::AdoptObject(key(d.Object(), i));
    EXPECT_EQ(host_->Unbox(k).ToUTF8(), kOrder[i]);
  }
  Value w = Value::AdoptObject(get(d.Object(), Var(Value::Str("width")).Object()));
  EXPECT_EQ(host_->Unbox(w).AsInt32(), 1680);
  Value seven = Value::AdoptObject(get(d.Object(), Var(Value::Double(7.0)).Object()));  // numbers by value
  EXPECT_EQ(host_->Unbox(seven).ToUTF8(), "seven");
  // Nothing is pending up to here, so the exceptions taken below come from the failing calls that
  // follow.
  EXPECT_FALSE(host_->ExceptionPending());
  // A failed lookup gives null and leaves an exception pending. Taking it clears it, so each
  // failure is checked on its own.
  EXPECT_EQ(get(d.Object(), Var(Value::Str("Depth")).Object()), nullptr);
  EXPECT_EQ(host_->ClassName(host_->TakeException()), "KeyNotFoundException");
  // With four entries the last index is 3, so 4 is the first one out of range.
  EXPECT_EQ(key(d.Object(), 4), nullptr);
  EXPECT_EQ(host_->ClassName(host_->TakeException()), "OutOfBoundsException");
  EXPECT_EQ(key(d.Object(), -1), nullptr);
  host_->TakeException();
}

TEST_F(BuiltinsTest, DictionaryFromHostCode) {
  Value d = host_->NewDictionary();
  std::string error;
  Value key = Value::Str("a");
  // Arguments are passed as pointers to Values and the assigned value separately, so key has to be
  // a named variable.
  ASSERT_TRUE(host_->CallAssigns(d, "Value", {&key}, Value::Int32(1), &error)) << error;
  Value out;
  ASSERT_TRUE(host_->Call(d, "HasKey", {&key}, &out, &error)) << error;
  EXPECT_TRUE(out.AsBoolean());
  ASSERT_TRUE(host_->Call(d, "Value", {&key}, &out, &error));
  // The Integer comes back as a Variant and VarType reports the type of what is inside it.
  EXPECT_EQ(host_->VarType(out), qzx_host::kVarInteger);
  Value nested = host_->NewDictionary();
  Value inner = Value::Str("inner");
  ASSERT_TRUE(host_->CallAssigns(d, "Value", {&inner}, nested, &error)) << error;
  ASSERT_TRUE(host_->Call(d, "Value", {&inner}, &out, &error));
  EXPECT_EQ(out.Object(), nested.Object());  // objects are their own Variants
  ASSERT_TRUE(host_->Call(d, "Remove", {&key}, &out, &error));
  // Only the entry inner is left.
  EXPECT_EQ(Get(d, "Count").AsInt32(), 1);
  // Call returns true although the method raised: its result says that the method was found and
  // run, while an exception is reported separately.
  ASSERT_TRUE(host_->Call(d, "Remove", {&key}, &out, &error));
  EXPECT_EQ(host_->ClassName(host_->TakeException()), "KeyNotFoundException");
  // Count can be read but not set, and that refusal is the false result rather than an exception.
  EXPECT_FALSE(host_->SetProperty(d, "Count", Value::Int32(3), &error));
}

TEST_F(BuiltinsTest, VariantsBoxWithTheHostsTypeCodes) {
  // The text column is what VariantToString must give. A Color is written as a decimal number:
  // 0x102030 is 16 * 65536 + 32 * 256 + 48 = 1056816.
  const struct {
    Value v;
    int32_t code;
    const char *text;
  } kCases[] = {
      {Value::Int32(-3), qzx_host::kVarInteger, "-3"},
      {Value::Int64(1LL << 40), qzx_host::kVarInt64, "1099511627776"},
      {Value::Single(0.5f), qzx_host::kVarSingle, "0.5"},
      {Value::Double(2.2), qzx_host::kVarDouble, "2.2"},
      {Value::Str("text"), qzx_host::kVarString, "text"},
      {Value::Boolean(true), qzx_host::kVarBoolean, "True"},
      {Value::Color(0x102030), qzx_host::kVarColor, "1056816"},
  };
  auto toString = Entry<REALstring (*)(REALobject)>("VariantToString");
  // VarType is a global method, found by its declaration, and the pointer that comes back is cast
  // to match it.
  auto typeOf = reinterpret_cast<int32_t (*)(REALobject)>(
      Entry<void *(*)(const char *)>("REALLoadGlobalMethod")("VarType(value As Variant) As Int32"));
  for (const auto &c : kCases) {
    Value box = Var(c.v);
    EXPECT_EQ(host_->ClassName(box), "Variant");
    // The type code is read in two ways, by the global method and by the Type property, and both
    // must agree with the table.
    EXPECT_EQ(typeOf(box.Object()), c.code) << c.text;
    EXPECT_EQ(Get(box, "Type").AsInt32(), c.code) << c.text;
    EXPECT_EQ(Value::AdoptString(toString(box.Object())).ToUTF8(), c.text);
    EXPECT_EQ(host_->Unbox(box).ToUTF8(), c.v.ToUTF8());
  }
  EXPECT_EQ(typeOf(nullptr), qzx_host::kVarNil);
  // An object is passed as it is, without boxing, since objects serve as their own Variants. The
  // temporary dictionary lives until the call is over.
  EXPECT_EQ(typeOf(host_->NewDictionary().Object()), qzx_host::kVarObject);
  Value date;
  New("Date").kind();
  date = New("Date");
  EXPECT_EQ(typeOf(date.Object()), qzx_host::kVarDate);
  // The code of an array is kVarArray plus the code of its element type, whether it is empty, as
  // here, or has elements, as on the next line.
  EXPECT_EQ(typeOf(host_->NewArray(qzx_host::kArrayObject, -1).Object()), qzx_host::kVarArray + qzx_host::kVarObject);
  EXPECT_EQ(typeOf(host_->NewArray(qzx_host::kArrayBoolean, 0).Object()), qzx_host::kVarArray + qzx_host::kVarBoolean);
}

TEST_F(BuiltinsTest, VariantReadersAndTheirPropertyFallbacks) {
  auto fromInt = Entry<REALobject (*)(int32_t)>("Int32ToVariant");
  auto fromLong = Entry<REALobject (*)(int64_t)>("Int64ToVariant");
  auto fromDouble = Entry<REALobject (*)(double)>("DoubleToVariant");
  auto fromBool = Entry<REALobject (*)(bool)>("BooleanToVariant");
  auto fromString = Entry<REALobject (*)(REALstring)>("StringToVariant");
  auto toInt = Entry<int32_t (*)(REALobject)>("VariantToInt32");
  auto toLong = Entry<int64_t (*)(REALobject)>("VariantToInt64");
  auto toSingle = Entry<float (*)(REALobject)>("VariantToSingle");
  auto toDouble = Entry<double (*)(REALobject)>("VariantToDouble");
  Value big = Value::AdoptObject(fromLong(0x123456789LL));
  EXPECT_EQ(toLong(big.Object()), 0x123456789LL);
  // Only the low 32 bits are kept: 0x123456789 loses its leading 1.
  EXPECT_EQ(toInt(big.Object()), 0x23456789);
  Value half = Value::AdoptObject(fromDouble(2.5));
  // The fraction is dropped, so 2.5 reads as 2.
  EXPECT_EQ(toInt(half.Object()), 2);
  EXPECT_EQ(toSingle(half.Object()), 2.5f);
  Value yes = Value::AdoptObject(fromBool(true));
  // Only the low byte is compared; the check says nothing about the other bits.
  EXPECT_EQ(toInt(yes.Object()) & 0xFF, 1);
  Value text = Value::Str("12.5");
  Value boxed = Value::AdoptObject(fromString(text.String()));
  EXPECT_EQ(toDouble(boxed.Object()), 12.5);
  // One reference is held by text and one by the Variant.
  EXPECT_EQ(host_->RefCount(text), 2);  // the Variant holds the string
  Value i = Value::AdoptObject(fromInt(-8));
  // The fall-back properties read the same values.
  auto getLong = Entry<bool (*)(REALobject, const char *, int64_t *)>("REALGetPropValueInt64");
  auto getSingle = Entry<bool (*)(REALobject, const char *, float *)>("REALGetPropValueSingle");
  auto getDouble = Entry<bool (*)(REALobject, const char *, double *)>("REALGetPropValueDouble");
  auto getString = Entry<bool (*)(REALobject, const char *, REALstring *)>("REALGetPropValueString");
  int64_t l = 0;
  ASSERT_TRUE(getLong(big.Object(), "LongValue", &l));
  EXPECT_EQ(l, 0x123456789LL);
  float f = 0;
  ASSERT_TRUE(getSingle(half.Object(), "SingleValue", &f));
  EXPECT_EQ(f, 2.5f);
  double d = 0;
  // The property converts as well: the Integer -8 is read as the Double -8.0.
  ASSERT_TRUE(getDouble(i.Object(), "DoubleValue", &d));
  EXPECT_EQ(d, -8.0);
  REALstring s = nullptr;
  ASSERT_TRUE(getString(i.Object(), "StringValue", &s));
  // The string written to s is a new reference for the caller, so it is adopted.
  EXPECT_EQ(Value::AdoptString(s).ToUTF8(), "-8");
  // An object is not a number.
  Value dict = host_->NewDictionary();
  // A wrong type gives 0 and a pending exception, while nil further down gives 0 and no exception.
  // A caller that sees 0 has to look at the exception to tell them apart.
  EXPECT_EQ(toInt(dict.Object()), 0);
  EXPECT_EQ(host_->ClassName(host_->TakeException()), "TypeMismatchException");
  EXPECT_EQ(toInt(nullptr), 0);
  EXPECT_FALSE(host_->ExceptionPending());
}

TEST_F(BuiltinsTest, StringVariantsReadAsNumbersTheWayTheHostReadsText) {
  auto fromString = Entry<REALobject (*)(REALstring)>("StringToVariant");
  auto toInt = Entry<int32_t (*)(REALobject)>("VariantToInt32");
  auto toDouble = Entry<double (*)(REALobject)>("VariantToDouble");
  // Reading stops at the first character that cannot continue the number: "-7 apples" gives -7,
  // "2e" gives 2 because no exponent digits follow, and "0x10" gives 0 because it stops at the x.
  // A leading zero does not mean octal, hexadecimal is written &h, and text without a number is 0.
  // The integer column drops the fraction of 12.75.
  const struct {
    const char *text;
    int32_t integer;
    double real;
  } kCases[] = {
      {"42", 42, 42.0},    {"010", 10, 10.0}, {"-7 apples", -7, -7.0}, {"&h1F", 31, 31.0}, {"12.75", 12, 12.75},
      {"3e2", 300, 300.0}, {"2e", 2, 2.0},    {"0x10", 0, 0.0},        {"abc", 0, 0.0},    {"", 0, 0.0},
  };
  for (const auto &c : kCases) {
    Value text = Value::Str(c.text);
    Value v = Value::AdoptObject(fromString(text.String()));
    EXPECT_EQ(toInt(v.Object()), c.integer) << c.text;
    EXPECT_EQ(toDouble(v.Object()), c.real) << c.text;
  }
  // Text that holds no number is not an error, unlike the dictionary in the previous test.
  EXPECT_FALSE(host_->ExceptionPending());
}

TEST_F(BuiltinsTest, DateFieldsAndTotalSeconds) {
  Value date = New("Date");
  std::string error;
  const struct {
    const char *name;
    int32_t value;
  } kFields[] = {{"Year", 2001}, {"Month", 1}, {"Day", 1}, {"Hour", 0}, {"Minute", 0}, {"Second", 30}};
  for (const auto &f : kFields) ASSERT_TRUE(host_->SetProperty(date, f.name, Value::Int32(f.value), &error)) << error;
  // Read in a second loop, after all fields are set, so a setter that disturbed an earlier field
  // would show.
  for (const auto &f : kFields) EXPECT_EQ(Get(date, f.name).AsInt32(), f.value) << f.name;
  // From 1904 to 2001 there are 97 years with 25 leap days, so 97 * 365 + 25 = 35430 days. Times
  // 86400 that is 3061152000, plus the 30 seconds.
  EXPECT_EQ(Get(date, "TotalSeconds").AsDouble(), 3061152030.0);             // from 1904-01-01
  ASSERT_TRUE(host_->SetProperty(date, "Month", Value::Int32(13), &error));  // carries into the year
  EXPECT_EQ(Get(date, "Year").AsInt32(), 2002);
  EXPECT_EQ(Get(date, "Month").AsInt32(), 1);
  // Day 0 is the day before the first: from January 1, 2002 back to December 31, 2001.
  ASSERT_TRUE(host_->SetProperty(date, "Day", Value::Int32(0), &error));
  EXPECT_EQ(Get(date, "Month").AsInt32(), 12);
  EXPECT_EQ(Get(date, "Day").AsInt32(), 31);
  EXPECT_GE(Get(New("Date"), "Year").AsInt32(), 2024);  // now
}

// TotalSeconds set to a Double no calendar holds: the fields read from it clamped to +-2^53
// seconds, NaN as 0; TotalSeconds keeps what was set.
TEST_F(BuiltinsTest, DatesBeyondTheCalendar) {
  const double kInf = std::numeric_limits<double>::infinity();
  // The second row is 2^53 itself. 1e300 and infinity must give the same fields as it does, which
  // shows where the clamp lies; the negative rows do the same at the other end.
  const struct {
    double total;
    int32_t year, month, day, hour, minute, second;
  } kCases[] = {
      {1e300, 285428685, 11, 10, 7, 36, 32},  {9007199254740992.0, 285428685, 11, 10, 7, 36, 32},
      {kInf, 285428685, 11, 10, 7, 36, 32},   {-1e300, -285424878, 2, 19, 16, 23, 28},
      {-kInf, -285424878, 2, 19, 16, 23, 28}, {std::nan(""), 1904, 1, 1, 0, 0, 0},
  };
  std::string error;
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.total);
    Value date = New("Date");
    ASSERT_TRUE(host_->SetProperty(date, "TotalSeconds", Value::Double(c.total), &error)) << error;
    EXPECT_EQ(Get(date, "Year").AsInt32(), c.year);
    EXPECT_EQ(Get(date, "Month").AsInt32(), c.month);
    EXPECT_EQ(Get(date, "Day").AsInt32(), c.day);
    EXPECT_EQ(Get(date, "Hour").AsInt32(), c.hour);
    EXPECT_EQ(Get(date, "Minute").AsInt32(), c.minute);
    EXPECT_EQ(Get(date, "Second").AsInt32(), c.second);
    double kept = Get(date, "TotalSeconds").AsDouble();
    // NaN is not equal to itself, so that row needs the isnan test. For the others the exact value
    // must come back, not the clamped one.
    EXPECT_TRUE(kept == c.total || (std::isnan(kept) && std::isnan(c.total))) << kept;
  }
}

TEST_F(BuiltinsTest, MemoryBlockAccessorsAndEntries) {
  Value mb = host_->NewMemoryBlock(8);
  EXPECT_EQ(Get(mb, "Size").AsInt32(), 8);
  std::string error;
  // Four bytes from offset 4 fill bytes 4 to 7, so this is the last offset at which an Int32 fits
  // in 8 bytes.
  Value offset = Value::Int32(4);
  ASSERT_TRUE(host_->CallAssigns(mb, "Int32Value", {&offset}, Value::Int32(-2), &error)) << error;
  Value zero = Value::Int32(0);
  // The Double is narrowed to a Single; 0.75 has an exact Single value, so the comparison below
  // can be exact.
  ASSERT_TRUE(host_->CallAssigns(mb, "SingleValue", {&zero}, Value::Double(0.75), &error)) << error;
  EXPECT_EQ(Call(mb, "Int32Value", {Value::Int32(4)}).AsInt32(), -2);
  // -2 is 0xFFFFFFFE and the low byte is stored first, so byte 4 is 0xFE and byte 7, read through
  // the pointer below, is 0xFF.
  EXPECT_EQ(Call(mb, "Byte", {Value::Int32(4)}).AsInt32(), 0xFE);
  EXPECT_EQ(Call(mb, "SingleValue", {Value::Int32(0)}).AsSingle(), 0.75f);
  auto ptr = Entry<void *(*)(REALmemoryBlock)>("memoryBlockGetPtr");
  auto size = Entry<int32_t (*)(REALmemoryBlock)>("memoryBlockGetSize");
  auto *bytes = static_cast<unsigned char *>(ptr(reinterpret_cast<REALmemoryBlock>(mb.Object())));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes[7], 0xFF);
  EXPECT_EQ(size(reinterpret_cast<REALmemoryBlock>(mb.Object())), 8);
  // An object of another class gives a null pointer, and a null block gives size 0.
  EXPECT_EQ(ptr(reinterpret_cast<REALmemoryBlock>(host_->NewDictionary().Object())), nullptr);
  EXPECT_EQ(size(nullptr), 0);
  // Offset 5 is inside the block, but the value would need bytes 5 to 8 and the last one is 7. The
  // whole value has to fit, not just its start.
  Call(mb, "Int32Value", {Value::Int32(5)});  // past the end
  EXPECT_EQ(host_->ClassName(host_->TakeException()), "OutOfBoundsException");
  Call(mb, "Byte", {Value::Int32(-1)});
  EXPECT_EQ(host_->ClassName(host_->TakeException()), "OutOfBoundsException");
  ASSERT_TRUE(host_->SetProperty(mb, "Size", Value::Int32(12), &error));
  // Bytes 8 to 11 exist only since the size was set to 12.
  EXPECT_EQ(Call(mb, "Int32Value", {Value::Int32(8)}).AsInt32(), 0);  // grown zero-filled
  Value neg;
  Value minus = Value::Int32(-1);
  // New succeeds although the size is refused: the object exists with size 0 and the exception is
  // pending. Without any argument, as in the last line, New itself fails.
  ASSERT_TRUE(host_->New("MemoryBlock", {&minus}, &neg, &error));
  EXPECT_EQ(host_->ClassName(host_->TakeException()), "OutOfBoundsException");
  EXPECT_EQ(host_->MemoryBlockSize(neg), 0);
  EXPECT_FALSE(host_->New("MemoryBlock", {}, &neg, &error));  // its constructor needs a size
}

// Adds a fresh temporary folder holding a.txt and b.txt. Tests can build paths from dir_ or ask
// for the folder as a FolderItem; files they add themselves would have to be removed too, or the
// folder stays behind.
class FolderItemTest : public BuiltinsTest {
 protected:
  void SetUp() override {
    BuiltinsTest::SetUp();
    // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the X
    // characters.
    char dir[] = "/tmp/qzxhost-folder-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    // Made before a.txt, so TrueItem(1) returning a.txt cannot come from the order of creation.
    // Each stream is a temporary that is flushed and closed at the end of its statement.
    std::ofstream(dir_ + "/b.txt") << "b";
    std::ofstream(dir_ + "/a.txt") << "a";
  }
  void TearDown() override {
    // The files go first because rmdir removes only an empty directory.
    unlink((dir_ + "/a.txt").c_str());
    unlink((dir_ + "/b.txt").c_str());
    rmdir(dir_.c_str());
    BuiltinsTest::TearDown();
  }
  // Asks the host by its global GetFolderItem, the way a program would, and gives a new Value on
  // each call.
  Value Folder() {
    Value out, path = Value::Str(dir_);
    std::string error;
    EXPECT_TRUE(host_->CallGlobal("GetFolderItem", {&path}, &out, &error)) << error;
    return out;
  }
  std::string dir_;
};

TEST_F(FolderItemTest, MembersOfAFolderItem) {
  Value folder = Folder();
  EXPECT_TRUE(Get(folder, "Exists").AsBoolean());
  EXPECT_EQ(Get(folder, "NativePath").ToUTF8(), dir_);
  // Drops the five characters of "/tmp/", which leaves the folder's own name.
  EXPECT_EQ(Get(folder, "Name").ToUTF8(), dir_.substr(5));
  EXPECT_EQ(Get(Get(folder, "Parent"), "NativePath").ToUTF8(), "/tmp");
  // TrueItem counts from 1 and goes by name. Both 0 and 3 are outside the two files and give nil
  // below.
  EXPECT_EQ(Get(Call(folder, "TrueItem", {Value::Int32(1)}), "Name").ToUTF8(), "a.txt");
  EXPECT_EQ(Get(Call(folder, "TrueItem", {Value::Int32(2)}), "Name").ToUTF8(), "b.txt");
  EXPECT_TRUE(Call(folder, "TrueItem", {Value::Int32(3)}).IsNil());
  EXPECT_TRUE(Call(folder, "TrueItem", {Value::Int32(0)}).IsNil());
  // Child gives an item even when there is no such file; only Exists tells the difference.
  Value missing = Call(folder, "Child", {Value::Str("missing.txt")});
  EXPECT_FALSE(Get(missing, "Exists").AsBoolean());
  EXPECT_TRUE(Get(host_->FolderItemForPath("/"), "Parent").IsNil());
  auto load = Entry<void *(*)(REALobject, const char *)>("REALLoadObjectMethod");
  EXPECT_NE(load(folder.Object(), "TrueItem(Index as integer) as Folderitem"), nullptr);
  // The same declaration is not found on an object of another class, so the lookup depends on the
  // object it is given.
  EXPECT_EQ(load(host_->NewMemoryBlock(1).Object(), "TrueItem(Index as integer) as Folderitem"), nullptr);
}

TEST_F(FolderItemTest, FSRefAndFSSpecBridges) {
  auto toRef = Entry<bool (*)(REALfolderItem, FSRef *, HFSUniStr255 *)>("REALFSRefFromFolderItem");
  auto fromParent = Entry<REALfolderItem (*)(const FSRef *, const HFSUniStr255 *)>("REALFolderItemFromParentFSRef");
  auto toSpec = Entry<bool (*)(FSSpec *, REALfolderItem)>("REALFSSpecFromFolderItem");
  auto fromSpec = Entry<REALfolderItem (*)(const FSSpec *)>("FolderItemFromFSSpec");
  // Lends the reference without adding one. The Value must outlive the call, which a temporary in
  // the same statement does.
  auto F = [](const Value &v) { return reinterpret_cast<REALfolderItem>(v.Object()); };
  Value file = host_->FolderItemForPath(dir_ + "/a.txt");
  // The accent is a character of its own, U+0301 after the e. The name has 4 + 1 + 4 = 9 units
  // with the accent at index 4, as checked below.
  Value missing = host_->FolderItemForPath(dir_ + "/Cafe\xCC\x81.txt");  // decomposed already
  FSRef ref;
  UInt8 path[1024];
  ASSERT_TRUE(toRef(F(file), &ref, nullptr));
  ASSERT_EQ(FSRefMakePath(&ref, path, sizeof path), noErr);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(path)), dir_ + "/a.txt");
  EXPECT_FALSE(toRef(F(missing), &ref, nullptr));  // an FSRef names an existing item
  HFSUniStr255 name;
  // With a name buffer the meaning changes: the FSRef is that of the parent folder and the buffer
  // gets the item's own name. That is how an item that does not exist yet can be described.
  ASSERT_TRUE(toRef(F(missing), &ref, &name));
  ASSERT_EQ(FSRefMakePath(&ref, path, sizeof path), noErr);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(path)), dir_);
  EXPECT_EQ(name.length, 9);
  EXPECT_EQ(name.unicode[4], 0x0301);
  Value back = Value::AdoptObject(reinterpret_cast<REALobject>(fromParent(&ref, &name)));
  // The folder and the name together lead back to the same path, accent included.
  EXPECT_EQ(host_->FolderItemPath(back), host_->FolderItemPath(missing));
  EXPECT_EQ(fromParent(nullptr, &name), nullptr);
  EXPECT_EQ(fromParent(&ref, nullptr), nullptr);
  // The host's own system calls on the way leave a fault armed for the plug-in's next call.
  SimFailNext("CFStringCreateMutableCopy", 0);
  ASSERT_TRUE(toRef(F(missing), &ref, &name));
  // The fault armed above must still be waiting here. Had the host's conversion used it up, toRef
  // would have failed or this call would have returned a string.
  EXPECT_EQ(CFStringCreateMutableCopy(kCFAllocatorDefault, 0, CFSTR("x")), nullptr);
  FSSpec fileSpec;
  ASSERT_TRUE(toSpec(&fileSpec, F(file)));
  // The same check for FolderItemFromFSSpec: the host resolves the FSSpec without meeting the
  // fault, and the direct call below gets fnfErr.
  SimFailNext("FSpMakeFSRef", fnfErr);
  Value fromFileSpec = Value::AdoptObject(reinterpret_cast<REALobject>(fromSpec(&fileSpec)));
  EXPECT_EQ(host_->FolderItemPath(fromFileSpec), dir_ + "/a.txt");
  FSRef specRef;
  EXPECT_EQ(FSpMakeFSRef(&fileSpec, &specRef), fnfErr);
  // Leaves no fault armed for the File Manager calls further down.
  SimClearFaults();
  EXPECT_FALSE(toRef(F(host_->FolderItemForPath("/")), &ref, &name));  // the root has no parent
  FSSpec spec;
  ASSERT_TRUE(toSpec(&spec, F(file)));
  Value viaSpec = Value::AdoptObject(reinterpret_cast<REALobject>(fromSpec(&spec)));
  EXPECT_EQ(host_->FolderItemPath(viaSpec), dir_ + "/a.txt");
  Value absent = host_->FolderItemForPath(dir_ + "/absent.txt");
  // An FSSpec can name a missing item as long as its folder exists; the path under /no/such/folder
  // below has no folder to refer to and is refused.
  ASSERT_TRUE(toSpec(&spec, F(absent)));
  viaSpec = Value::AdoptObject(reinterpret_cast<REALobject>(fromSpec(&spec)));
  EXPECT_EQ(host_->FolderItemPath(viaSpec), dir_ + "/absent.txt");
  EXPECT_FALSE(toSpec(&spec, F(host_->FolderItemForPath("/no/such/folder/x"))));
  // The volume root comes back through its FSSpec.
  ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8 *>("/"), &ref, nullptr), noErr);
  // Only the FSSpec is asked for; the other outputs are null and no catalog fields are requested.
  ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr), noErr);
  Value root = Value::AdoptObject(reinterpret_cast<REALobject>(fromSpec(&spec)));
  EXPECT_EQ(host_->FolderItemPath(root), "/");
  ASSERT_TRUE(toSpec(&spec, F(root)));
  SInt32 parID = spec.parID;  // a packed field: copied before gtest binds a reference
  // 1 is the parent ID the File Manager gives to the root directory of a volume.
  EXPECT_EQ(parID, 1);
  EXPECT_FALSE(toSpec(&spec, nullptr));
  // An object that is not a FolderItem is refused with false, as null is above.
  EXPECT_FALSE(toRef(F(host_->NewDictionary()), &ref, nullptr));
}

// A name handed in names one item of the folder, or gives nil: never the folder itself, its
// parent or an item further down.
TEST_F(FolderItemTest, NamesThatWouldLeaveTheFolderGiveNil) {
  auto fromParent = Entry<REALfolderItem (*)(const FSRef *, const HFSUniStr255 *)>("REALFolderItemFromParentFSRef");
  auto fromSpec = Entry<REALfolderItem (*)(const FSSpec *)>("FolderItemFromFSSpec");
  auto toSpec = Entry<bool (*)(FSSpec *, REALfolderItem)>("REALFSSpecFromFolderItem");
  FSRef folderRef;
  ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8 *>(dir_.c_str()), &folderRef, nullptr), noErr);
  FSSpec spec;  // the FSSpec of a missing item of the folder, whose name is then replaced
  ASSERT_TRUE(toSpec(&spec, reinterpret_cast<REALfolderItem>(host_->FolderItemForPath(dir_ + "/x").Object())));
  // The same four names go through three ways in: the Child method, a parent FSRef with a Unicode
  // name, and an FSSpec.
  for (const char *name : {"..", ".", "a/b", "../b.txt"}) {
    EXPECT_TRUE(Call(Folder(), "Child", {Value::Str(name)}).IsNil()) << name;
    HFSUniStr255 uni = {};
    // The names are plain ASCII, so each character becomes one UTF-16 unit. The structure is
    // cleared on each pass, which starts length at 0.
    for (const char *c = name; *c; ++c) uni.unicode[uni.length++] = (UniChar)*c;
    EXPECT_EQ(fromParent(&folderRef, &uni), nullptr) << name;
    // The name is a Pascal string: its length goes in byte 0 and the characters follow without a
    // terminator. The volume and parent fields stay as toSpec filled them, so only the name can
    // lead out of the folder.
    spec.name[0] = (unsigned char)std::strlen(name);
    std::memcpy(spec.name + 1, name, spec.name[0]);
    EXPECT_EQ(fromSpec(&spec), nullptr) << name;
  }
}

TEST_F(BuiltinsTest, ExceptionsAndTheirSubclasses) {
  const char *const kClasses[] = {"NilObjectException", "PlatformNotSupportedException", "OutOfBoundsException",
                                  "TypeMismatchException"};
  for (const char *cls : kClasses) {
    // Asked by class name alone, before any object of the class is made.
    EXPECT_EQ(host_->SuperclassName(cls), "RuntimeException");
    Value e = host_->NewException(cls, "message");
    host_->Raise(e);
    Value taken = host_->TakeException();
    // The very object that was raised comes back, not a copy.
    EXPECT_EQ(taken.Object(), e.Object());
    EXPECT_EQ(host_->ExceptionMessage(taken), "message");
  }
  // Only exception classes can be made this way; for another class the result is nil.
  EXPECT_TRUE(host_->NewException("Dictionary", "not an exception").IsNil());
  // A later exception replaces an earlier pending one.
  host_->Raise(host_->NewException("NilObjectException", "first"));
  // Only the second can be taken. The first has to be released when it is replaced, or the object
  // count in TearDown would be one too high.
  host_->Raise(host_->NewException("OutOfBoundsException", "second"));
  EXPECT_EQ(host_->ExceptionMessage(host_->TakeException()), "second");
}

}  // namespace
}  // namespace hosttest
