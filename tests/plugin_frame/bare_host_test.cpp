// A host that answers no resolver name: every host operation asks for its own entry once,
// by its host name, remembers that it is missing, and then does nothing and gives 0, false
// or nil. Start treats the host as an old one (level 9) and registers nothing.
#include <cstring>
#include <functional>

#include "fixture_classes.h"
#include "frame_test.h"
#include "host_interface.h"
#include "object_helpers.h"
#include "plugin_state.h"

namespace {

using qzx_host::Value;

// Each test skips itself unless the process was started bare. The frame keeps its bound entries
// for the whole process, so a test cannot switch an ordinary run to a host without entries.
class Bare : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // The base class sets up first because the run's options are read after it. A skip raised in
    // SetUp also keeps the test body from running, so the bodies below can rely on a bare host.
    if (!TheRun().bare) GTEST_SKIP() << "needs a host without entries (--bare=1)";
  }
};

// The callables capture locals of the test body by reference, so a case must not outlive the body
// that builds it.
struct BareCase {
  const char *entry;                // the host name the operation asks the resolver for
  std::function<bool()> doNothing;  // calls the operation; true when it gave 0, false or nil
};

TEST_F(Bare, StartTreatsTheHostAsOld) {
  // No version entry answers, so the version reads 0.0, and the start settles on level 9 from
  // that.
  EXPECT_EQ(rbversion_rbversion, 0.0);
  EXPECT_EQ(CurrentREALControlVersion, 9);
  EXPECT_TRUE(host().Registrations().empty());
  // The fixtures' LoadCGDisplayModeFunctions raises this counter, so 0 shows that the start did
  // not call it.
  EXPECT_EQ(gFixtureLateBindingRuns, 0) << "no REALinRuntime counts as the development environment";
  // A count of 1 says two things: the start did ask for the entry, and it did not ask again after
  // the null answer.
  for (const char *name : {"RegisterPluginVersion", "REALGetRBVersion", "REALinRuntime", "PluginRegisterClass"})
    EXPECT_EQ(host().LookupCount(name), 1) << name;
}

TEST_F(Bare, EveryOperationDoesNothingAndAsksOnce) {
  // These values come from the test host directly and not through the resolver, so they are real
  // objects even on a bare host. A nil result below therefore comes from the missing entry, not
  // from a nil argument.
  Value dictionary = host().NewDictionary();
  Value block = host().NewMemoryBlock(8);
  Value folder = host().FolderItemForPath("/");
  Value text = Value::Str("text");
  REALobject object = dictionary.Object();
  REALstring string = text.String();
  // The dictionary's address serves as the array argument. That works only while the array entries
  // are missing, because a host that has them would be handed an object of the wrong kind.
  REALarray array = reinterpret_cast<REALarray>(object);
  REALmemoryBlock memory = reinterpret_cast<REALmemoryBlock>(block.Object());
  REALfolderItem item = reinterpret_cast<REALfolderItem>(folder.Object());
  // Counts are taken once the values exist. A lock or unlock that took effect would move them by
  // one, and the cases compare against these numbers.
  long objectRefs = host().RefCount(dictionary), stringRefs = host().RefCount(text);
  // The 7 is a marker in forSystemUse, checked again at the end, so that a lookup without a host
  // entry is seen to leave the event record alone.
  REALevent event = {"Changed(code as integer)", 7, 0, nullptr};
  FSSpec spec = {};
  FSRef ref = {};
  HFSUniStr255 name = {};
  REALstringData data = {};
  // The outputs start at 5, not 0, so that a getter which fails but still writes a zero is caught.
  int32_t i32 = 5;
  int64_t i64 = 5;
  float f = 5;
  double d = 5;
  REALstring s = nullptr;
  REALobject o = nullptr;
  uint8_t u8 = 5;

  // Each case runs twice and shares its locals with the others, so a callable has to leave
  // objects, counts and outputs as it found them.
  const BareCase cases[] = {
      {"PluginNewInstance", [&] { return REALnewInstance("Dictionary") == nullptr; }},
      {"REALLockObject",
       [&] {
         REALLockObject(object);
         return host().RefCount(dictionary) == objectRefs;
       }},
      {"REALUnlockObject",
       [&] {
         REALUnlockObject(object);
         return host().RefCount(dictionary) == objectRefs;
       }},
      {"pluginObjectType", [&] { return REALGetClassRef("Dictionary") == nullptr; }},
      {"RuntimeObjectIsa", [&] { return !REALObjectIsA(object, reinterpret_cast<REALclassRef>(object)); }},
      {"RuntimeRaiseException",
       [&] {
         REALRaiseException(object);
         return !host().ExceptionPending();
       }},
      {"REALLoadObjectMethod", [&] { return REALLoadObjectMethod(object, "Count() as integer") == nullptr; }},
      {"REALLoadGlobalMethod",
       [&] { return REALLoadFrameworkMethod("VarType(value As Variant) As Int32") == nullptr; }},
      {"REALGetPropValueInt", [&] { return !REALGetPropValueInt32(object, "Count", &i32) && i32 == 5; }},
      {"REALGetPropValueInt64", [&] { return !REALGetPropValueInt64(object, "Count", &i64) && i64 == 5; }},
      {"REALGetPropValueSingle", [&] { return !REALGetPropValueSingle(object, "Count", &f) && f == 5; }},
      {"REALGetPropValueDouble", [&] { return !REALGetPropValueDouble(object, "Count", &d) && d == 5; }},
      {"REALGetPropValueString", [&] { return !REALGetPropValueString(object, "Count", &s) && s == nullptr; }},
      {"REALSetPropValueInt", [&] { return !REALSetPropValueInt32(object, "Count", 1); }},
      {"REALSetPropValueString", [&] { return !REALSetPropValueString(object, "Count", string); }},
      {"REALBuildString", [&] { return REALBuildString("abc", 3) == nullptr; }},
      {"REALLockString",
       [&] {
         REALLockString(string);
         return host().RefCount(text) == stringRefs;
       }},
      {"REALUnlockString",
       [&] {
         REALUnlockString(string);
         return host().RefCount(text) == stringRefs;
       }},
      {"REALGetStringEncoding", [&] { return REALGetStringEncoding(string) == 0; }},
      {"REALSetStringEncoding",
       [&] {
         // The text starts with encoding 0x08000100. The call asks for a different one, 0x0600, so
         // a change that got through would show in the comparison.
         REALSetStringEncoding(string, 0x0600);
         return host().StringEncoding(text) == 0x08000100u;
       }},
      {"REALConvertString", [&] { return REALConvertString(string, 0x0600) == nullptr; }},
      {"REALGetStringCFString",
       [&] { return REALGetStringCFString(string, false) == nullptr && REALCopyStringCFString(string) == nullptr; }},
      {"PluginGetStringData", [&] { return !REALGetStringData(string, 0x0600, &data) && data.data == nullptr; }},
      {"PluginDisposeStringData",
       [&] {
         // There is no result to compare, so the case returns true. What it checks is that the
         // call comes back and that the loop below counts one lookup for the name. The record is
         // still zeroed, as the failed REALGetStringData just above left it.
         REALDisposeStringData(&data);
         return true;
       }},
      {"StringToVariant", [&] { return REALNewVariantString(string) == nullptr; }},
      {"Int32ToVariant", [&] { return REALNewVariantInteger(1) == nullptr; }},
      {"Int64ToVariant", [&] { return REALNewVariantInt64(1) == nullptr; }},
      {"DoubleToVariant", [&] { return REALNewVariantDouble(1) == nullptr; }},
      {"BooleanToVariant", [&] { return REALNewVariantBoolean(true) == nullptr; }},
      {"RuntimeArrayCreateSingleDimBoundedArray",
       [&] { return REALCreateArrayObject(-1) == nullptr && REALCreateArrayDictionary(2) == nullptr; }},
      // An upper bound of -1, not 0, so that a loop over a missing array runs no step.
      {"RuntimeUBound", [&] { return REALGetArrayUBound(array) == -1; }},
      {"RuntimeArrayDirectGetGetProc",
       [&] {
         // Getters for three element types share one entry. Two rounds make six calls, and the
         // lookup count must still be 1.
         REALGetArrayValueObject(array, 0, &o);
         REALGetArrayValueInt32(array, 0, &i32);
         REALGetArrayValueUInt8(array, 0, &u8);
         return o == nullptr && i32 == 5 && u8 == 5;
       }},
      {"RuntimeArrayDirectGetSetProc",
       [&] {
         REALSetArrayValueObject(array, object, 0);
         return host().RefCount(dictionary) == objectRefs;
       }},
      {"RuntimeArrayDirectGetInsertProc",
       [&] {
         REALInsertArrayValue(array, 0, object);
         return host().RefCount(dictionary) == objectRefs;
       }},
      {"memoryBlockGetPtr", [&] { return REALMemoryBlockGetPtr(memory) == nullptr; }},
      {"memoryBlockGetSize", [&] { return REALMemoryBlockGetSize(memory) == 0; }},
      {"FolderItemFromFSSpec", [&] { return REALFolderItemFromFSSpec(&spec) == nullptr; }},
      {"REALFSSpecFromFolderItem", [&] { return !REALFSSpecFromFolderItem(&spec, item); }},
      {"REALFSRefFromFolderItem", [&] { return !REALFSRefFromFolderItem(item, &ref, &name); }},
      {"REALFolderItemFromParentFSRef", [&] { return REALFolderItemFromParentFSRef(&ref, &name) == nullptr; }},
      {"GetEventInstance", [&] { return REALGetEventInstance(object, &event) == nullptr; }},
  };
  // The first call meets the missing entry and the second relies on the remembered miss. A lookup
  // count of 0 would mean the operation asked under another name, and 2 would mean it forgot the
  // miss.
  for (const BareCase &c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_TRUE(c.doNothing());
    EXPECT_TRUE(c.doNothing()) << "the second call, with the missing entry remembered";
    EXPECT_EQ(host().LookupCount(c.entry), 1) << "asked for once, by this name";
  }
  EXPECT_EQ(event.forSystemUse, 7u);
}

// The helpers built on the host operations give nil and raise nothing.
TEST_F(Bare, HelpersGiveNil) {
  RaiseException("NilObjectException", "Rectangle is nil");
  EXPECT_FALSE(host().ExceptionPending());
  EXPECT_EQ(REALBuildUnicodeString("abc", 3, 0x0600), nullptr);
  Value dictionary = host().NewDictionary();
  // This overload takes a class name. REALGetClassRef gives nil on this host, so even a real
  // dictionary is not recognised as a Dictionary.
  EXPECT_FALSE(REALObjectIsA(dictionary.Object(), "Dictionary"));
  // The temporary memory block lives until the end of the full expression, so the pointer is valid
  // during the call.
  EXPECT_FALSE(IsMemoryBlock(host().NewMemoryBlock(4).Object()));
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  // With no object created to own the colour space, a reference kept by the helper could not be
  // given back. The count must therefore end where it started.
  CFIndex retains = CFGetRetainCount(space);
  EXPECT_EQ(NewCGColorSpaceQZX(space), nullptr);
  EXPECT_EQ(CFGetRetainCount(space), retains);
  // Gives back the test's own reference from the Create call, which the helper must not have
  // consumed.
  CGColorSpaceRelease(space);
}

}  // namespace
