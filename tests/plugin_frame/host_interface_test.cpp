// The host operations: each binds once, answers as the host does, and does nothing without
// its entry.
#include <cstring>

#include "class_registration.h"
#include "fixture_classes.h"
#include "frame_test.h"
#include "host_interface.h"
#include "instance_data.h"

namespace {

using qzx_host::Value;
using HostInterface = FrameTest;

// The size is asked twice but its name may be looked up once, so the bound entry has to be kept
// between calls. The count covers the whole process, which means other tests using the same
// operation must not add to it either.
TEST_F(HostInterface, EntriesAreLookedUpOnce) {
  Value block = host().NewMemoryBlock(12);
  auto *mb = reinterpret_cast<REALmemoryBlock>(block.Object());
  EXPECT_EQ(REALMemoryBlockGetSize(mb), 12);
  EXPECT_EQ(REALMemoryBlockGetSize(mb), 12);
  EXPECT_EQ(REALMemoryBlockGetPtr(mb), host().MemoryBlockPtr(block));
  EXPECT_EQ(host().LookupCount("memoryBlockGetSize"), 1);
  EXPECT_EQ(host().LookupCount("memoryBlockGetPtr"), 1);
}

TEST_F(HostInterface, ObjectsAndClassTests) {
  if (Withheld("PluginNewInstance")) GTEST_SKIP() << "instances cannot be made";
  REALobject dictionary = REALnewInstance("Dictionary");
  ASSERT_NE(dictionary, nullptr);
  // Adds a reference beside the caller's, giving 2. Locking makes 3 and the two unlocks leave 1,
  // which is this Value's own.
  Value held = Value::RetainObject(dictionary);
  EXPECT_EQ(host().RefCount(held), 2);
  REALLockObject(dictionary);
  EXPECT_EQ(host().RefCount(held), 3);
  REALUnlockObject(dictionary);
  REALUnlockObject(dictionary);
  EXPECT_EQ(host().RefCount(held), 1);
  // The caller's reference is already gone here; the pointer stays valid because held still owns
  // the object.
  EXPECT_TRUE(REALObjectIsA(dictionary, REALGetClassRef("Dictionary")));
  EXPECT_FALSE(REALObjectIsA(dictionary, REALGetClassRef("Date")));
  EXPECT_EQ(REALGetClassRef("NoSuchClassQZX"), nullptr);
  // An unknown class or a null name gives null rather than an object of some other class, and
  // locking or unlocking null must do nothing.
  EXPECT_EQ(REALnewInstance("NoSuchClassQZX"), nullptr);
  EXPECT_EQ(REALnewInstance(nullptr), nullptr);
  REALLockObject(nullptr);
  REALUnlockObject(nullptr);
}

TEST_F(HostInterface, PropertiesByName) {
  if (Withheld("PluginNewInstance")) GTEST_SKIP() << "instances cannot be made";
  REALobject date = REALnewInstance("Date");
  ASSERT_NE(date, nullptr);
  EXPECT_TRUE(REALSetPropValueInt32(date, "Year", 2001));
  int32_t year = 0;
  EXPECT_TRUE(REALGetPropValueInt32(date, "Year", &year));
  EXPECT_EQ(year, 2001);
  EXPECT_FALSE(REALGetPropValueInt32(date, "NoSuchProperty", &year));
  EXPECT_FALSE(REALGetPropValueInt32(nullptr, "Year", &year));
  // Without its entry the operation reports failure and leaves the output as it was. The second
  // call must not ask the resolver again, so a failed lookup has to be remembered just like a
  // successful one.
  if (Withheld("REALGetPropValueSingle")) {
    float single = -1;
    EXPECT_FALSE(REALGetPropValueSingle(date, "Year", &single));
    EXPECT_EQ(single, -1.0f) << "nothing written without the entry";
    EXPECT_FALSE(REALGetPropValueSingle(date, "Year", &single));
    EXPECT_EQ(host().LookupCount("REALGetPropValueSingle"), 1) << "a missing entry is asked once";
  }
  if (TheRun().siblings) {
    REALobject point = REALnewInstance("CGPointQZX");
    EXPECT_NE(point, nullptr);
    // Starts at -1 so that the zero read from a new point shows that the getter wrote its output.
    double x = -1;
    EXPECT_TRUE(REALGetPropValueDouble(point, "X", &x));
    EXPECT_EQ(x, 0.0);
    REALUnlockObject(point);
  }
  REALUnlockObject(date);
}

TEST_F(HostInterface, StringsKeepBytesAndTag) {
  REALstring s = REALBuildString("abc", 3);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(REALGetStringEncoding(s), 0xFFFFu);
  // Changes the tag alone; the bytes stay "abc". REALConvertString below returns a separate string
  // instead, with its own reference to release.
  REALSetStringEncoding(s, 0x08000100);
  EXPECT_EQ(REALGetStringEncoding(s), 0x08000100u);
  // The copied CFString belongs to the caller and needs a CFRelease, apart from the host string's
  // own reference.
  CFStringRef cf = REALCopyStringCFString(s);
  ASSERT_NE(cf, nullptr);
  EXPECT_EQ(CFStringGetLength(cf), 3);
  CFRelease(cf);
  REALstring latin = REALConvertString(s, 0x0201);
  ASSERT_NE(latin, nullptr);
  EXPECT_EQ(REALGetStringEncoding(latin), 0x0201u);
  REALstringData data = {};
  // The data has to be handed back, but only after a successful call. A host that returns false
  // leaves nothing to dispose of, and the test accepts that answer.
  if (REALGetStringData(s, 0xFFFF, &data)) {
    EXPECT_EQ(data.length, 3u);
    EXPECT_EQ(std::memcmp(data.data, "abc", 3), 0);
    REALDisposeStringData(&data);
  }
  REALUnlockString(latin);
  REALUnlockString(s);
  EXPECT_EQ(REALConvertString(nullptr, 0x0201), nullptr);
  EXPECT_EQ(REALGetStringCFString(nullptr, false), nullptr);
}

TEST_F(HostInterface, VariantsOfEachKind) {
  struct Case {
    REALobject variant;
    int32_t varType;
  };
  REALstring text = REALBuildString("x", 1);
  // The variants are all created here and adopted one by one in the loop, which releases them. The
  // integer that needs more than 32 bits, 2^40, has to use the 64-bit maker to keep its value.
  const Case cases[] = {
      {REALNewVariantString(text), qzx_host::kVarString},           {REALNewVariantInteger(-7), qzx_host::kVarInteger},
      {REALNewVariantInt64(int64_t(1) << 40), qzx_host::kVarInt64}, {REALNewVariantDouble(2.5), qzx_host::kVarDouble},
      {REALNewVariantBoolean(true), qzx_host::kVarBoolean},
  };
  for (const Case &c : cases) {
    ASSERT_NE(c.variant, nullptr);
    Value v = Value::AdoptObject(c.variant);
    EXPECT_EQ(host().VarType(v), c.varType);
  }
  // The string variant does not take over the caller's reference, so the text is still released
  // here.
  REALUnlockString(text);
}

TEST_F(HostInterface, ObjectArrays) {
  if (Withheld("PluginNewInstance")) GTEST_SKIP() << "instances cannot be made";
  REALarray array = REALCreateArrayObject(-1);
  ASSERT_NE(array, nullptr);
  Value held = Value::AdoptObject(reinterpret_cast<REALobject>(array));
  EXPECT_EQ(REALGetArrayUBound(array), -1);
  REALobject first = REALnewInstance("Dictionary");
  REALobject second = REALnewInstance("Date");
  REALInsertArrayValue(array, 0, second);
  // Inserting at 0 again pushes the earlier object up, so first ends at index 0 and second at
  // index 1.
  REALInsertArrayValue(array, 0, first);
  EXPECT_EQ(REALGetArrayUBound(array), 1);
  REALobject read = nullptr;
  REALGetArrayValueObject(array, 1, &read);
  EXPECT_EQ(read, second);
  REALUnlockObject(read);
  // The index comes last here, unlike in the insert and get calls. This replaces second, leaving
  // first in both places.
  REALSetArrayValueObject(array, first, 1);
  REALGetArrayValueObject(array, 1, &read);
  EXPECT_EQ(read, first);
  REALUnlockObject(read);
  // Inserting and setting leave the caller's references with the caller, so both are released
  // here. AppendObjectToArray differs in that it consumes the reference it is given.
  REALUnlockObject(first);
  REALUnlockObject(second);

  // The argument is an upper bound, so 2 means three elements.
  REALarray dictionaries = REALCreateArrayDictionary(2);
  ASSERT_NE(dictionaries, nullptr);
  EXPECT_EQ(REALGetArrayUBound(dictionaries), 2);
  // The temporary Value takes its own reference and drops it at the end of the statement; the
  // creation reference is left for the unlock that follows.
  EXPECT_EQ(host().ArrayElementType(Value::RetainObject(reinterpret_cast<REALobject>(dictionaries))),
            qzx_host::kArrayObject);
  REALUnlockObject(reinterpret_cast<REALobject>(dictionaries));
  // A null array reports -1, the same as an empty one, so a loop from 0 to the bound runs zero
  // times.
  EXPECT_EQ(REALGetArrayUBound(nullptr), -1);
}

TEST_F(HostInterface, NumberArrays) {
  Value ints = host().NewArray(qzx_host::kArrayInteger, 1);
  host().ArraySet(ints, 1, Value::Int32(-5));
  // Starts at a value the array does not hold, so a getter that wrote nothing would fail the
  // check.
  int32_t value = 99;
  REALGetArrayValueInt32(reinterpret_cast<REALarray>(ints.Object()), 1, &value);
  EXPECT_EQ(value, -5);
  Value doubles = host().NewArray(qzx_host::kArrayDouble, 0);
  host().ArraySet(doubles, 0, Value::Double(0.25));
  double d = 0;
  REALGetArrayValueDouble(reinterpret_cast<REALarray>(doubles.Object()), 0, &d);
  EXPECT_EQ(d, 0.25);
}

TEST_F(HostInterface, EventHandlerFollowsTheLevelsLink) {
  if (Withheld("PluginRegisterClass") || Withheld("PluginNewInstance")) GTEST_SKIP() << "no registration or instances";
  std::string err;
  Value object;
  ASSERT_TRUE(host().New("FixtureEventQZX", {}, &object, &err)) << err;
  EXPECT_EQ(REALGetEventInstance(object.Object(), &gFixtureEvents[0]), nullptr) << "no handler attached yet";
  int32_t received = 0;
  int id = host().AddHandler(object, "Changed", [&](std::vector<Value> &args) { received = args.at(1).AsInt32(); });
  // Drops the word recorded by the lookup above, which found no handler, so that the comparison
  // below sees a single lookup.
  TheRun().eventWords.clear();
  // The returned pointer is called with the object first and then the event's declared integer.
  // This type must match the declaration "Changed(code as integer)".
  auto handler =
      reinterpret_cast<void (*)(REALobject, int32_t)>(REALGetEventInstance(object.Object(), &gFixtureEvents[0]));
  ASSERT_NE(handler, nullptr);
  // The host is handed its own word from the record it received: at level 9 the legacy
  // copy that the static record links to, above it the static record itself.
  uint32_t hostWord = gFixtureEvents[0].forSystemUse;
  // At level 9 the static record's 32-bit word is itself the address of the legacy copy, so it can
  // be followed only where addresses fit in 32 bits.
  if (level() == 9) hostWord = reinterpret_cast<const LegacyEvent *>(uintptr_t(hostWord))->forSystemUse;
  EXPECT_EQ(TheRun().eventWords, std::vector<uint32_t>{hostWord});
  EXPECT_NE(hostWord, 0u);
  handler(object.Object(), 7);
  EXPECT_EQ(received, 7);
  EXPECT_EQ(REALGetEventInstance(nullptr, &gFixtureEvents[0]), nullptr);
  EXPECT_EQ(REALGetEventInstance(object.Object(), nullptr), nullptr);
  // The handler's lambda refers to the local variable received, so it must be detached before this
  // function returns.
  host().RemoveHandler(id);
}

TEST_F(HostInterface, InstanceDataStartsAfterTheHeader) {
  if (Withheld("PluginRegisterClass") || Withheld("PluginNewInstance")) GTEST_SKIP() << "no registration or instances";
  std::string err;
  Value object;
  ASSERT_TRUE(host().New("FixtureDisplayQZX", {}, &object, &err)) << err;
  // Written straight into the instance data and read back through the host's property. The two
  // agree only if GetInstanceData and the host use the same offset past the object header.
  int32_t handle = 0x5A5A1234;
  std::memcpy(GetInstanceData(object.Object()), &handle, sizeof handle);
  Value out;
  ASSERT_TRUE(host().GetProperty(object, "Handle", &out, &err)) << err;
  EXPECT_EQ(out.AsInt32(), handle);
}

}  // namespace
