// The test plug-in registered at each level 9 to 12: registration records, every member kind
// and type called through the host, byref write-back, overloads, inheritance, exceptions,
// events, reference counts and destruction order, with live counts back to start.
#include <cstring>

#include "host_fixture.h"

namespace hosttest {
namespace {

// Runs each test below once per level, the level coming from GetParam(). Expectations that hold at
// every level are written as plain values, and those that depend on it are computed from
// GetParam().
class LevelTest : public HostFixture, public ::testing::WithParamInterface<int> {
 protected:
  // The order matters: the version has to be in the config before the host starts with it, and the
  // plug-in can only be loaded into a started host.
  void SetUp() override {
    qzx_host::Config config;
    config.version = VersionForLevel(GetParam());
    StartHost(config);
    LoadTestPlugin();
  }
  // Compares the live counts with those kept by the fixture. Each Value that holds an object or
  // string owns a reference, so a test must set its variables to nil before calling this; a
  // forgotten one looks just like a leak.
  void ExpectNoLeaks() {
    EXPECT_EQ(host_->LiveObjects(), startObjects_);
    EXPECT_EQ(host_->LiveStrings(), startStrings_);
  }
};

TEST_P(LevelTest, RegistrationIsRecordedInOrderInItsLayout) {
  const auto &regs = host_->Registrations();
  // An ASSERT, because the lines below index the records up to 5. Refused classes are among the
  // six, so a refusal does not shift the index of a later class.
  ASSERT_EQ(regs.size(), 6u);
  EXPECT_EQ(regs[0].name, "KitQZX");
  EXPECT_EQ(regs[0].version, (uint32_t)GetParam());
  // Level 9 alone uses the older layout of the definition; levels 10 to 12 must report false.
  EXPECT_EQ(regs[0].legacyLayout, GetParam() == 9);
  EXPECT_EQ(regs[0].dataSize, 40u);
  // The counts are those the definition states, not the number of members accepted. The HollowQZX
  // record below shows it: it reports 3 methods although the class ends up with no members.
  EXPECT_EQ(regs[0].propertyCount, 9u);
  EXPECT_EQ(regs[0].methodCount, 25u);
  EXPECT_EQ(regs[0].eventCount, 2u);
  EXPECT_EQ(regs[0].constantCount, 5u);
  EXPECT_EQ(regs[0].sharedMethodCount, 5u);
  EXPECT_EQ(regs[0].sharedPropertyCount, 1u);
  EXPECT_EQ(regs[1].name, "ChildKitQZX");
  EXPECT_EQ(regs[1].superName, "KitQZX");
  EXPECT_FALSE(regs[1].refused);
  // The version 13 is one above the highest level tested, and the class is refused at all four
  // levels. It leaves a record and a log line but no class that could be looked up.
  EXPECT_EQ(regs[2].name, "FutureQZX");
  EXPECT_TRUE(regs[2].refused);
  EXPECT_FALSE(host_->HasClass("FutureQZX"));
  EXPECT_TRUE(LogHas("refused class FutureQZX: unsupported definition version 13"));
  EXPECT_FALSE(regs[3].refused);  // null tables with counts: no members
  EXPECT_EQ(regs[3].methodCount, 3u);
  EXPECT_TRUE(host_->Members("HollowQZX").empty());
  EXPECT_TRUE(regs[4].refused);
  EXPECT_TRUE(LogHas("refused class HugeQZX: instance data too large"));
  // Class names are compared without case, so kitqzx collides with the KitQZX of record 0, which
  // stays in place.
  EXPECT_TRUE(regs[5].refused);
  EXPECT_TRUE(LogHas("refused class kitqzx: a class of this name is already registered"));
  // The instance-data offset goes into forSystemUse of the record the host was given.
  auto *def = static_cast<const REALclassDefinition *>(regs[0].definition);
  // The instance data starts right behind the object header. The property test further down uses
  // the same offset to read a field directly from the object.
  EXPECT_EQ(def->forSystemUse, qzx_host::kObjectHeaderSize);
  // The level is checked from both sides: here as the plug-in sees it, and in the next check as
  // the plug-in reported it to the host.
  EXPECT_EQ(Shared("KitQZX", "Level").AsInt32(), GetParam());
  EXPECT_EQ(host_->ReportedLevel(), GetParam());  // told through "RegisterPluginVersion"
}

TEST_P(LevelTest, MalformedDeclarationsAreRefusedAndTheRestWorks) {
  // A bad member costs only itself. The log line names the declaration, the class and the parser's
  // reason, and the class stays registered without that member.
  EXPECT_TRUE(LogHas("refused method \"Broken(a As) As Integer\" of class KitQZX: type name expected"));
  EXPECT_TRUE(LogHas("refused constant \"kBad = \" of class KitQZX"));
  Value kit = New("KitQZX");
  std::string error;
  Value out, a = Value::Int32(1);
  // One argument is passed, as many as the refused declaration has parameters, so a wrong count
  // cannot be the cause of the failure.
  EXPECT_FALSE(host_->Call(kit, "Broken", {&a}, &out, &error));
  EXPECT_EQ(Call(kit, "AddInt", {Value::Int32(2), Value::Int32(3)}).AsInt32(), 5);
}

// Values are picked so that a wrong width or sign would show, and each result differs from its
// arguments, so a value merely passed through would be noticed.
TEST_P(LevelTest, EveryScalarTypeCrossesBothWays) {
  Value kit = New("KitQZX");
  EXPECT_EQ(Call(kit, "AddInt", {Value::Int32(-7), Value::Int32(3)}).AsInt32(), -4);
  EXPECT_EQ(Call(kit, "AddDouble", {Value::Double(0.25), Value::Double(2.0)}).AsDouble(), 2.25);
  Value scaled = Call(kit, "Scale", {Value::Single(2.0f)});
  // The kind is checked besides the number, since a Single has to come back as a Single and not as
  // a widened Double.
  EXPECT_EQ(scaled.kind(), Value::Kind::Single);
  EXPECT_EQ(scaled.AsSingle(), 5.0f);
  // Both 32-bit halves are in use: three times 0x100000001 is 0x300000003, while a value cut to 32
  // bits on the way would lose the upper 3.
  EXPECT_EQ(Call(kit, "Wide", {Value::Int64(0x100000001LL)}).AsInt64(), 0x300000003LL);
  // Argument and result both lie above 2147483647, the largest Int32, so they need the full
  // unsigned range.
  EXPECT_EQ(Call(kit, "Unsigned", {Value::UInt32(0xFFFFFFFEu)}).AsUInt32(), 0xFFFFFFFFu);
  EXPECT_EQ(Call(kit, "Negate", {Value::Boolean(false)}).AsBoolean(), true);
  EXPECT_EQ(Call(kit, "Negate", {Value::Boolean(true)}).AsBoolean(), false);
  // The result is the complement within 24 bits: 0xFFFFFF minus 0x00FF00 is 0xFF00FF, and the byte
  // above stays 0.
  EXPECT_EQ(Call(kit, "Tint", {Value::Color(0x00FF00)}).AsColor(), 0xFF00FFu);
  EXPECT_EQ(Call(kit, "Echo", {Value::Str("héllo")}).ToUTF8(), "<héllo>");
  // A nil Value is accepted for a String parameter and arrives as empty text, leaving just the
  // brackets that Echo adds.
  EXPECT_EQ(Call(kit, "Echo", {Value()}).ToUTF8(), "<>");
  char buffer[4] = {};
  // Only the address is compared. The result is one byte past the start, which is still inside the
  // four-byte buffer.
  EXPECT_EQ(Call(kit, "PtrOf", {Value::Ptr(buffer)}).AsPtr(), buffer + 1);
  kit = Value();
  ExpectNoLeaks();
}

TEST_P(LevelTest, NumbersConvertAsTheHostDoes) {
  Value kit = New("KitQZX");
  // Cut towards zero, 2.9 and -1.9 become 2 and -1, which add up to 1. Rounding both down would
  // give 2 and -2, and a sum of 0.
  EXPECT_EQ(Call(kit, "AddInt", {Value::Double(2.9), Value::Single(-1.9f)}).AsInt32(), 1);
  EXPECT_EQ(Call(kit, "AddDouble", {Value::Int32(1), Value::Int64(2)}).AsDouble(), 3.0);
  std::string error;
  Value out, b = Value::Int32(1), s = Value::Str("1");
  // Numbers convert among themselves but not to Boolean. Nor does text become a number, even the
  // digit "1" in the next call, and the last call fails for a missing argument.
  EXPECT_FALSE(host_->Call(kit, "Negate", {&b}, &out, &error));
  EXPECT_NE(error.find("no overload of Negate takes (Integer)"), std::string::npos) << error;
  EXPECT_FALSE(host_->Call(kit, "AddInt", {&s, &b}, &out, &error));
  EXPECT_FALSE(host_->Call(kit, "AddInt", {&b}, &out, &error));
}

// Describe has overloads for Integer, Double and String, and each returns the name of its type. An
// exact match is taken first; the remaining rows cover arguments without one. Nil goes to the
// String overload, as it fits neither number.
TEST_P(LevelTest, OverloadsAreChosenByArgumentTypes) {
  Value kit = New("KitQZX");
  const struct {
    Value arg;
    const char *expected;
  } kCases[] = {
      {Value::Int32(1), "integer"},    {Value::Double(1.5), "double"},
      {Value::Single(1.5f), "double"},  // widening wins over narrowing
      {Value::Int64(1), "integer"},     // both narrow: the first registered
      {Value::Str("x"), "string"},     {Value(), "string"},
  };
  for (const auto &c : kCases) EXPECT_EQ(Call(kit, "Describe", {c.arg}).ToUTF8(), c.expected) << c.arg.TypeName();
}

// By declaration each overload is reached, whatever the arguments would choose; the arguments
// still have to fit it. Shared methods, constructors and inherited members work the same way.
TEST_P(LevelTest, MembersCalledByTheirDeclaration) {
  using qzx_host::MemberKind;
  Value kit = New("KitQZX"), child = New("ChildKitQZX"), out;
  std::string error;
  // The first two arguments would pick the other overload if the host chose by type: 2.5 would go
  // to "double" and the Int32 to "integer". Getting the opposite shows that the declaration
  // decides and the argument is converted to it.
  const struct {
    const char *declaration;
    Value arg;
    const char *expected;
  } kOverloads[] = {
      {"Describe(x As Integer) As String", Value::Double(2.5), "integer"},
      {"Describe(x As Double) As String", Value::Int32(1), "double"},
      {"Describe(s As String) As String", Value(), "string"},
  };
  for (const auto &c : kOverloads) {
    // Arguments are passed as pointers the host may write through, and the table is const, so each
    // call works on a copy.
    Value arg = c.arg;
    EXPECT_TRUE(host_->CallDeclared("KitQZX", MemberKind::Method, c.declaration, kit, {&arg}, &out, &error)) << error;
    EXPECT_EQ(out.ToUTF8(), c.expected) << c.declaration;
  }
  Value child40 = Value::Int32(40);
  // A shared method has no receiver, so nil is passed in that place. The same nil is an error for
  // an ordinary method, as the refused cases below show.
  EXPECT_TRUE(host_->CallDeclared("KitQZX", MemberKind::SharedMethod, "Make(i As Integer) As KitQZX", Value(),
                                  {&child40}, &out, &error))
      << error;
  EXPECT_EQ(Get(out, "IntField").AsInt32(), 40);
  // A constructor called by declaration also takes a nil receiver, because it makes the object
  // itself and hands it back in out.
  EXPECT_TRUE(host_->CallDeclared("KitQZX", MemberKind::Method, "Constructor(start As Integer)", Value(), {&child40},
                                  &out, &error))
      << error;
  EXPECT_EQ(host_->ClassName(out), "KitQZX");
  EXPECT_EQ(Get(out, "IntField").AsInt32(), 40);
  Value one = Value::Int32(1);
  EXPECT_TRUE(host_->CallDeclared("KitQZX", MemberKind::Method, "Describe(x As Integer) As String", child, {&one}, &out,
                                  &error))
      << "a subclass's object: " << error;

  // Each row breaks one condition: the declared types must match a member, the kind must match
  // too, the receiver must be present and of the class, the argument must fit the parameter, and
  // the kind must be callable. An instance method asked for as a shared one counts as not
  // declared.
  const struct {
    MemberKind kind;
    const char *declaration;
    Value self;
    Value arg;
    const char *error;
  } kRefused[] = {
      {MemberKind::Method, "Describe(x As Boolean) As String", kit, Value::Boolean(true),
       "KitQZX has no member declared Describe(x As Boolean) As String"},
      {MemberKind::SharedMethod, "Describe(x As Integer) As String", kit, Value::Int32(1),
       "KitQZX has no member declared Describe(x As Integer) As String"},
      {MemberKind::Method, "Describe(x As Integer) As String", Value(), Value::Int32(1), "Nil receiver"},
      {MemberKind::Method, "Describe(x As Integer) As String", New("MemoryBlock", {Value::Int32(4)}), Value::Int32(1),
       "the receiver is a MemoryBlock, not a KitQZX"},
      {MemberKind::Method, "Describe(x As Integer) As String", kit, Value::Str("x"),
       "argument 1 (x): a String does not fit Int32"},
      {MemberKind::Property, "IntField As Integer", kit, Value(),
       "only methods and shared methods are called by declaration"},
  };
  for (const auto &c : kRefused) {
    Value arg = c.arg;
    // The string is shared with the calls above and with earlier rows, so it is cleared to keep an
    // old message from being taken for this one.
    error.clear();
    EXPECT_FALSE(host_->CallDeclared("KitQZX", c.kind, c.declaration, c.self, {&arg}, &out, &error)) << c.declaration;
    EXPECT_EQ(error, c.error);
  }
}

// IntField tells which constructor ran: 1 without arguments, the number itself for an Integer, and
// 3 for text, which also lands in StringField.
TEST_P(LevelTest, ConstructorsRunByNewWithOverloads) {
  EXPECT_EQ(Get(New("KitQZX"), "IntField").AsInt32(), 1);
  EXPECT_EQ(Get(New("KitQZX", {Value::Int32(40)}), "IntField").AsInt32(), 40);
  Value text = New("KitQZX", {Value::Str("named")});
  EXPECT_EQ(Get(text, "IntField").AsInt32(), 3);
  EXPECT_EQ(Get(text, "StringField").ToUTF8(), "named");
  Value out, flag = Value::Boolean(true);
  std::string error;
  // A Boolean fits neither the Integer nor the String constructor, so no object is made. The error
  // compared below is that of the next call, for the unknown class.
  EXPECT_FALSE(host_->New("KitQZX", {&flag}, &out, &error));
  EXPECT_FALSE(host_->New("NoSuchQZX", {}, &out, &error));
  EXPECT_EQ(error, "unknown class NoSuchQZX");
}

TEST_P(LevelTest, PropertiesThroughStandardAndFunctionAccessors) {
  Value kit = New("KitQZX");
  std::string error;
  const struct {
    const char *name;
    Value value;
  } kCases[] = {
      {"IntField", Value::Int32(-9)},
      {"DoubleField", Value::Double(1e-3)},
      {"StringField", Value::Str("text")},
      {"BoolField", Value::Boolean(true)},
      {"LongField", Value::Int64(-1099511627776LL)},
  };
  for (const auto &c : kCases) {
    ASSERT_TRUE(host_->SetProperty(kit, c.name, c.value, &error)) << c.name << ": " << error;
    Value back = Get(kit, c.name);
    // Values are compared as text so that one loop serves all five types. LongField gets minus 2
    // to the 40th, which does not fit in 32 bits.
    EXPECT_EQ(back.ToUTF8(), c.value.ToUTF8()) << c.name;
  }
  Value other = New("KitQZX", {Value::Int32(5)});
  ASSERT_TRUE(host_->SetProperty(kit, "ObjectField", other, &error)) << error;
  EXPECT_EQ(Get(kit, "ObjectField").Object(), other.Object());
  EXPECT_EQ(host_->RefCount(other), 2);  // the field holds its own reference
  // The standard getter reads the field itself.
  auto *data = reinterpret_cast<char *>(kit.Object()) + qzx_host::kObjectHeaderSize;
  // IntField occupies the first four bytes of the instance data. Copying them out avoids reading
  // char storage through an int32_t pointer, and -9 is the value set by the loop above.
  int32_t i;
  std::memcpy(&i, data, 4);
  EXPECT_EQ(i, -9);
  // Computed has no separate value here: setting 42 leaves 42 / 2 = 21 in IntField, and reading it
  // gives 21 * 2 = 42 again. It overwrites the -9, so the direct read has to come before it.
  ASSERT_TRUE(host_->SetProperty(kit, "Computed", Value::Int32(42), &error));
  EXPECT_EQ(Get(kit, "IntField").AsInt32(), 21);  // the setter got param 2
  EXPECT_EQ(Get(kit, "Computed").AsInt32(), 42);
  EXPECT_FALSE(host_->SetProperty(kit, "ReadOnly", Value::Int32(1), &error));
  EXPECT_EQ(error, "property ReadOnly is read-only");
  Value out;
  EXPECT_FALSE(host_->GetProperty(kit, "OutOfData", &out, &error));
  EXPECT_FALSE(host_->GetProperty(kit, "Missing", &out, &error));
  // Text is refused for an Integer property even when it is a digit, the same rule as for method
  // arguments.
  EXPECT_FALSE(host_->SetProperty(kit, "IntField", Value::Str("1"), &error));
}

TEST_P(LevelTest, SharedMembersAndConstants) {
  Value made = Shared("KitQZX", "Make", {Value::Int32(12)});
  EXPECT_EQ(host_->ClassName(made), "KitQZX");
  EXPECT_EQ(Get(made, "IntField").AsInt32(), 12);
  std::string error;
  ASSERT_TRUE(host_->SetSharedProperty("KitQZX", "SharedValue", Value::Int32(77), &error)) << error;
  Value v;
  ASSERT_TRUE(host_->GetSharedProperty("KitQZX", "SharedValue", &v, &error)) << error;
  EXPECT_EQ(v.AsInt32(), 77);
  Value c;
  ASSERT_TRUE(host_->Constant("KitQZX", "kAnswer", &c));
  EXPECT_EQ(c.AsInt32(), 42);
  // Constant names are looked up without case: KNAME finds the constant that gives "kit".
  ASSERT_TRUE(host_->Constant("KitQZX", "KNAME", &c));
  EXPECT_EQ(c.ToUTF8(), "kit");
  ASSERT_TRUE(host_->Constant("KitQZX", "kHalf", &c));
  EXPECT_EQ(c.AsDouble(), 0.5);
  ASSERT_TRUE(host_->Constant("ChildKitQZX", "kMask", &c));  // inherited
  EXPECT_EQ(c.AsInt32(), 16);
  // The declaration of kBad was refused at registration, so the lookup finds nothing although the
  // class has other constants.
  EXPECT_FALSE(host_->Constant("KitQZX", "kBad", &c));
}

TEST_P(LevelTest, ByrefArgumentsAreWrittenBack) {
  Value kit = New("KitQZX", {Value::Int32(8)});
  Value a = Value::Int32(1), b = Value::Int32(2);
  Value out;
  std::string error;
  // The host gets pointers to the variables and writes the plug-in's results back into them, so a
  // and b themselves change places.
  ASSERT_TRUE(host_->Call(kit, "Swap", {&a, &b}, &out, &error)) << error;
  EXPECT_EQ(a.AsInt32(), 2);
  EXPECT_EQ(b.AsInt32(), 1);
  Value s = Value::Str("old"), d = Value::Int32(0), o, f = Value::Boolean(false);
  ASSERT_TRUE(host_->Call(kit, "Fill", {&s, &d, &o, &f}, &out, &error)) << error;
  EXPECT_EQ(s.ToUTF8(), "filled");
  // The variable went in as an Int32 and takes the type of the byref parameter when it is written
  // back, so it leaves as a Double.
  EXPECT_EQ(d.kind(), Value::Kind::Double);
  EXPECT_EQ(d.AsDouble(), 6.25);
  EXPECT_EQ(o.Object(), kit.Object());
  EXPECT_TRUE(f.AsBoolean());
  // The two references are kit and o, which now hold the same object. The new string in s has just
  // the one reference of its variable.
  EXPECT_EQ(host_->RefCount(kit), 2);
  EXPECT_EQ(host_->RefCount(s), 1);
  // A byref argument needs a variable to write to, so a null pointer makes the call fail.
  EXPECT_FALSE(host_->Call(kit, "Swap", {&a, nullptr}, &out, &error));
  kit = o = s = Value();
  ExpectNoLeaks();
}

// A function that replaces a byref string or object gives up the variable's reference itself;
// the host takes no second one, so values that other variables hold stay alive.
TEST_P(LevelTest, ByrefReplacementsKeepOtherHoldersAlive) {
  Value kit = New("KitQZX");
  Value other = New("KitQZX", {Value::Int32(2)}), text = Value::Str("kept");
  // The variables o and s share the object and string of other and text, which gives each two
  // references before the call. The count of 1 afterwards shows that exactly the replaced
  // variable's reference was given up.
  Value o = other, s = text, d = Value::Double(0), f = Value::Boolean(false), out;
  std::string error;
  ASSERT_TRUE(host_->Call(kit, "Fill", {&s, &d, &o, &f}, &out, &error)) << error;
  EXPECT_EQ(o.Object(), kit.Object());
  EXPECT_EQ(host_->RefCount(other), 1);
  EXPECT_EQ(host_->RefCount(text), 1);
  EXPECT_EQ(Get(other, "IntField").AsInt32(), 2);
  // Puts the shared values back into the variables, so that Clear starts from two references each,
  // as Fill did.
  o = other;
  s = text;
  ASSERT_TRUE(host_->Call(kit, "Clear", {&o, &s}, &out, &error)) << error;  // set to nil
  EXPECT_TRUE(o.IsNil());
  EXPECT_TRUE(s.IsNil());
  EXPECT_EQ(host_->RefCount(other), 1);
  EXPECT_EQ(host_->RefCount(text), 1);
  EXPECT_EQ(text.ToUTF8(), "kept");
  kit = other = text = Value();
  ExpectNoLeaks();
  EXPECT_TRUE(qzxtest::TakeMisuse().empty());  // no reference was given back twice
}

TEST_P(LevelTest, InheritanceOverridesAndIsA) {
  Value child = New("ChildKitQZX", {Value::Int32(4)});
  // The child overrides AddInt: 1 + 2 gives 1003 here, where a KitQZX would give 3. The
  // constructor with an Integer is inherited and still sets IntField.
  EXPECT_EQ(Call(child, "AddInt", {Value::Int32(1), Value::Int32(2)}).AsInt32(), 1003);
  EXPECT_EQ(Call(child, "Extra").AsInt32(), 7);
  EXPECT_EQ(Get(child, "IntField").AsInt32(), 4);  // the superclass's constructor and property
  EXPECT_TRUE(host_->IsA(child, "KitQZX"));
  EXPECT_TRUE(host_->IsA(child, "childkitqzx"));
  EXPECT_FALSE(host_->IsA(New("KitQZX"), "ChildKitQZX"));
  EXPECT_FALSE(host_->IsA(Value(), "KitQZX"));
  // These are the functions a plug-in itself would look up by name, so the class check is tested
  // from its side as well. An unknown class gives null, and a null object or null class gives
  // false and no crash.
  auto classRef = Entry<void *(*)(const char *)>("pluginObjectType");
  auto isa = Entry<bool (*)(REALobject, void *)>("RuntimeObjectIsa");
  EXPECT_TRUE(isa(child.Object(), classRef("KitQZX")));
  EXPECT_FALSE(isa(child.Object(), classRef("Dictionary")));
  EXPECT_FALSE(isa(nullptr, classRef("KitQZX")));
  EXPECT_FALSE(isa(child.Object(), nullptr));
  EXPECT_EQ(classRef("NoSuchQZX"), nullptr);
  // A Kit argument accepts a child but not another class.
  Value kit = New("KitQZX");
  std::string error;
  EXPECT_TRUE(host_->SetProperty(kit, "ObjectField", child, &error)) << error;
  // The Dictionary is an object too, but not a KitQZX or a subclass of it, so the property refuses
  // it.
  EXPECT_FALSE(host_->SetProperty(kit, "ObjectField", host_->NewDictionary(), &error));
}

TEST_P(LevelTest, DestructionAtTheLastUnlockInOrder) {
  // Constructors and finalizers append to a log that all instances share, so it is emptied first
  // to hold only what this test does.
  Shared("KitQZX", "ResetOrder");
  {
    Value child = New("ChildKitQZX", {Value::Int32(6)});
    // Copies the reference, not the object, so Alive stays at 1 while the count is 2. Setting
    // child to nil leaves the object to copy, and the end of the block lets it go.
    Value copy = child;
    EXPECT_EQ(host_->RefCount(child), 2);
    EXPECT_EQ(Shared("KitQZX", "Alive").AsInt32(), 1);
    child = Value();
    EXPECT_EQ(Shared("KitQZX", "Alive").AsInt32(), 1);
  }
  EXPECT_EQ(Shared("KitQZX", "Alive").AsInt32(), 0);
  // The superclass is set up first and taken down last. The 6 shows that the superclass's data was
  // still intact when its finalizer ran.
  EXPECT_EQ(Shared("KitQZX", "Order").ToUTF8(), "init;child init;child final;final 6;");
  // An object held by another's field goes with it.
  Shared("KitQZX", "ResetOrder");
  {
    Value outer = New("KitQZX", {Value::Int32(1)});
    std::string error;
    // The inner object is a temporary, so after this statement the field holds the only reference
    // to it. The outer object's finalizer runs first, then releasing the field ends the inner one:
    // "final 1;final 2;".
    ASSERT_TRUE(host_->SetProperty(outer, "ObjectField", New("KitQZX", {Value::Int32(2)}), &error));
  }
  EXPECT_EQ(Shared("KitQZX", "Order").ToUTF8(), "init;init;final 1;final 2;");
  ExpectNoLeaks();
}

TEST_P(LevelTest, ExceptionsRaisedByThePluginArePendingAfterTheCall) {
  Value kit = New("KitQZX");
  EXPECT_TRUE(host_->TakeException().IsNil());
  Value out, message = Value::Str("Rectangle is nil");
  std::string error;
  // The call itself succeeds: an exception raised by the plug-in is not a host error and leaves
  // its trace in ExceptionPending alone.
  ASSERT_TRUE(host_->Call(kit, "Fail", {&message}, &out, &error)) << error;
  EXPECT_TRUE(host_->ExceptionPending());
  // Taking the exception also clears it. From here on e owns the object, so it has to be set to
  // nil before the leak check.
  Value e = host_->TakeException();
  EXPECT_EQ(host_->ClassName(e), "NilObjectException");
  EXPECT_TRUE(host_->IsA(e, "RuntimeException"));
  EXPECT_EQ(host_->ExceptionMessage(e), "Rectangle is nil");
  EXPECT_FALSE(host_->ExceptionPending());
  e = message = kit = Value();
  ExpectNoLeaks();
}

TEST_P(LevelTest, EventsReachHandlersThroughClosures) {
  Value kit = New("KitQZX");
  EXPECT_EQ(Call(kit, "Fire", {Value::Int32(5)}).AsInt32(), -1);  // no handler: null
  std::vector<std::string> seen;
  // The handler gets the instance as args[0] and the event's own parameters after it. Its result
  // travels back through the plug-in to the caller of Fire: 5 * 10 = 50. It captures kit by
  // reference and so adds no count to the object.
  int id = host_->AddHandlerWithResult(kit, "Changed", [&](std::vector<Value> &args) {
    seen.push_back(host_->ClassName(args[0]) + " " + args[1].ToUTF8());
    EXPECT_EQ(args[0].Object(), kit.Object());
    return Value::Int32(args[1].AsInt32() * 10);
  });
  ASSERT_NE(id, 0);
  EXPECT_EQ(Call(kit, "Fire", {Value::Int32(5)}).AsInt32(), 50);
  // Event names are matched without case: a handler added for "ping" runs when the method Ping is
  // called. This event has no result, so the plain AddHandler is used.
  int ping = host_->AddHandler(
      kit, "ping", [&](std::vector<Value> &args) { seen.push_back(args[1].ToUTF8() + " " + args[2].ToUTF8()); });
  Call(kit, "Ping", {Value::Str("display"), Value::Double(2.5)});
  EXPECT_EQ(seen, (std::vector<std::string>{"KitQZX 5", "display 2.5"}));
  Value other = New("KitQZX");
  EXPECT_EQ(Call(other, "Fire", {Value::Int32(1)}).AsInt32(), -1);  // handlers belong to one instance
  host_->RemoveHandler(id);
  EXPECT_EQ(Call(kit, "Fire", {Value::Int32(5)}).AsInt32(), -1);
  // An id of 0 means that no handler was added, which is why the ids above are checked against 0.
  EXPECT_EQ(host_->AddHandler(kit, "NoSuchEvent", [](std::vector<Value> &) {}), 0);
  host_->RemoveHandler(ping);
  kit = other = Value();
  ExpectNoLeaks();
}

// A handler may remove itself, and drop the last variable of its instance, while it runs.
TEST_P(LevelTest, AHandlerMayRemoveItselfWhileItRuns) {
  Value kit = New("KitQZX");
  // Declared before the handler is added, because the closure captures it by reference and reads
  // it when the event fires, by which time the id has been assigned.
  int id = 0;
  id = host_->AddHandlerWithResult(kit, "Changed", [&](std::vector<Value> &args) {
    host_->RemoveHandler(id);
    kit = Value();
    // The arguments are read after the handler has been removed and kit dropped, so the closure
    // and its arguments must outlive both steps until it returns.
    return Value::Int32(args[1].AsInt32() + 1);
  });
  ASSERT_NE(id, 0);
  // Keeps the object alive beyond the handler, which sets kit to nil, so that the second Fire can
  // show that no handler is left: it gives -1.
  Value self = kit;
  EXPECT_EQ(Call(self, "Fire", {Value::Int32(1)}).AsInt32(), 2);
  EXPECT_EQ(Call(self, "Fire", {Value::Int32(1)}).AsInt32(), -1);
  self = Value();
  ExpectNoLeaks();
}

TEST_P(LevelTest, ArraysAndVariantsComeBackFromThePlugin) {
  Value kit = New("KitQZX");
  Value squares = Call(kit, "Numbers", {Value::Int32(4)});
  ASSERT_TRUE(host_->IsArray(squares));
  // The bound is the last index, not the length: four squares 0, 1, 4 and 9 have an upper bound of
  // 3, and index 3 holds 9.
  EXPECT_EQ(host_->ArrayUBound(squares), 3);
  Value v;
  ASSERT_TRUE(host_->ArrayGet(squares, 3, &v));
  EXPECT_EQ(v.AsInt32(), 9);
  // The type of an array is the array code plus the code of its elements, here Integer. The checks
  // below pass single values through a Variant parameter, nil included.
  EXPECT_EQ(host_->VarType(squares), qzx_host::kVarArray + qzx_host::kVarInteger);
  EXPECT_EQ(Call(kit, "TypeOf", {Value::Double(1)}).AsInt32(), qzx_host::kVarDouble);
  EXPECT_EQ(Call(kit, "TypeOf", {Value::Str("s")}).AsInt32(), qzx_host::kVarString);
  EXPECT_EQ(Call(kit, "TypeOf", {kit}).AsInt32(), qzx_host::kVarObject);
  EXPECT_EQ(Call(kit, "TypeOf", {Value()}).AsInt32(), qzx_host::kVarNil);
  kit = squares = Value();
  ExpectNoLeaks();
}

TEST_P(LevelTest, NilReceiversAndUnknownMembersAreErrors) {
  Value out;
  std::string error;
  EXPECT_FALSE(host_->Call(Value(), "AddInt", {}, &out, &error));
  EXPECT_EQ(error, "Nil receiver");
  // A number is no object either, so it cannot be a receiver and the call fails.
  EXPECT_FALSE(host_->Call(Value::Int32(3), "AddInt", {}, &out, &error));
  Value kit = New("KitQZX");
  EXPECT_FALSE(host_->Call(kit, "Nope", {}, &out, &error));
  EXPECT_EQ(error, "KitQZX has no method Nope");
  EXPECT_FALSE(host_->CallShared("KitQZX", "Nope", {}, &out, &error));
  // Reports which kind of member a name belongs to, searching the superclass as well: IntField is
  // found through ChildKitQZX. An unknown name gives an empty optional, so no kind has to stand
  // for "none".
  EXPECT_EQ(host_->FindMember("KitQZX", "Make"), qzx_host::MemberKind::SharedMethod);
  EXPECT_EQ(host_->FindMember("ChildKitQZX", "IntField"), qzx_host::MemberKind::Property);
  EXPECT_EQ(host_->FindMember("KitQZX", "Changed"), qzx_host::MemberKind::Event);
  EXPECT_EQ(host_->FindMember("KitQZX", "kAnswer"), qzx_host::MemberKind::Constant);
  EXPECT_FALSE(host_->FindMember("KitQZX", "Nope").has_value());
}

// The lambda names the runs Level9 to Level12 instead of by index. Test names may hold only
// letters, digits and underscores, so a new name has to keep to these.
INSTANTIATE_TEST_SUITE_P(Levels, LevelTest, ::testing::Values(9, 10, 11, 12),
                         [](const ::testing::TestParamInfo<int> &i) { return "Level" + std::to_string(i.param); });

}  // namespace
}  // namespace hosttest
