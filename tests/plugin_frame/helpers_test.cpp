// Host object helpers: wrapper makers and readers, filling object arrays, class tests,
// strings from bytes, exceptions, scratch memory and framework bundles.
#include <cstring>

#include "frame_test.h"
#include "host_interface.h"
#include "instance_data.h"
#include "object_helpers.h"

namespace {

using qzx_host::Value;
using Helpers = FrameTest;

// Wrapper objects need both the sibling classes and the host entry that makes instances; with
// either one absent the makers are expected to return nil.
bool CanMakeSiblings() { return TheRun().siblings && !Withheld("PluginNewInstance"); }

// The first instance-data field of a wrapper object.
const void *FirstField(REALobject object) {
  // Copies one pointer's worth of bytes from the start of the instance data, which is where a
  // wrapper keeps its Quartz reference.
  const void *ref = nullptr;
  std::memcpy(&ref, GetInstanceData(object), sizeof ref);
  return ref;
}

TEST_F(Helpers, MakersOfNullReferencesMakeNothing) {
  // Counting live objects also catches a maker that creates a wrapper and then returns nil without
  // releasing it.
  long objects = host().LiveObjects();
  EXPECT_EQ(NewCGImageQZX(nullptr), nullptr);
  EXPECT_EQ(NewCGContextQZX(nullptr), nullptr);
  EXPECT_EQ(NewCGColorSpaceQZX(nullptr), nullptr);
  EXPECT_EQ(NewCGColorQZX(nullptr), nullptr);
  EXPECT_EQ(NewCGLayerQZX(nullptr), nullptr);
  EXPECT_EQ(host().LiveObjects(), objects);
}

// Wraps a Quartz value and checks the retain count and the first field; without the
// sibling classes the maker gives nil and retains nothing.
void CheckMaker(CFTypeRef value, REALobject (*make)(CFTypeRef), const char *cls, CFTypeRef (*read)(REALobject)) {
  SCOPED_TRACE(cls);
  ASSERT_NE(value, nullptr);
  // The check is on the difference from this count, as the system may hold references of its own
  // to a shared value such as a colour space.
  CFIndex before = CFGetRetainCount(value);
  REALobject object = make(value);
  // A maker must not retain before it knows that it has an object; otherwise this path would leak
  // one reference per call.
  if (!CanMakeSiblings()) {
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(CFGetRetainCount(value), before);
    return;
  }
  ASSERT_NE(object, nullptr);
  Value held = Value::AdoptObject(object);
  EXPECT_EQ(TheHost().ClassName(held), cls);
  EXPECT_EQ(FirstField(object), value);
  EXPECT_EQ(CFGetRetainCount(value), before + 1);
  if (read) { EXPECT_EQ(read(object), value); }
  // Assigning an empty Value drops the last reference to the wrapper, which runs its destructor.
  // This has to happen before the final count is read.
  held = Value();
  EXPECT_EQ(CFGetRetainCount(value), before) << "the wrapper's destructor releases it";
}

TEST_F(Helpers, MakersRetainIntoTheWrapper) {
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  // The lambdas capture nothing, so they convert to the plain function pointers CheckMaker takes;
  // they bridge the typed Quartz references and CFTypeRef.
  CheckMaker(
      space, [](CFTypeRef v) { return NewCGColorSpaceQZX((CGColorSpaceRef)v); }, "CGColorSpaceQZX",
      [](REALobject o) { return (CFTypeRef)GetCGColorSpaceRef(o); });
  CGColorSpaceRelease(space);
  // Tests the function's address, which is null where the running system lacks the symbol. The
  // value is then not tested at all.
  if (CGColorCreateGenericRGB) {
    CGColorRef color = CGColorCreateGenericRGB(1, 0.5f, 0, 1);
    CheckMaker(
        color, [](CFTypeRef v) { return NewCGColorQZX((CGColorRef)v); }, "CGColorQZX",
        [](REALobject o) { return (CFTypeRef)GetCGColorRef(o); });
    CGColorRelease(color);
  }
  if (CGDisplayCreateImage && CGMainDisplayID) {
    CGImageRef image = CGDisplayCreateImage(CGMainDisplayID());
    CheckMaker(
        image, [](CFTypeRef v) { return NewCGImageQZX((CGImageRef)v); }, "CGImageQZX",
        [](REALobject o) { return (CFTypeRef)GetCGImageRef(o); });
    // CheckMaker's fatal assertions leave only CheckMaker, so the release here still runs after a
    // failure. CGImageRelease accepts null if no image was made.
    CGImageRelease(image);
  }
}

TEST_F(Helpers, ReadersOfNilGiveNull) {
  EXPECT_EQ(GetCGImageRef(nullptr), nullptr);
  EXPECT_EQ(GetCGColorSpaceRef(nullptr), nullptr);
  EXPECT_EQ(GetCGColorRef(nullptr), nullptr);
  EXPECT_EQ(GetCGDataProviderRef(nullptr), nullptr);
  EXPECT_EQ(GetCGDataConsumerRef(nullptr), nullptr);
  EXPECT_EQ(GetCGDisplayModeRef(nullptr), nullptr);
}

// Nil is left out and the next object takes its place; each appended object's new reference
// passes to the array (the fixture checks that nothing is left alive).
TEST_F(Helpers, AppendObjectToArrayFillsInOrderAndConsumesTheReference) {
  if (Withheld("PluginNewInstance")) GTEST_SKIP() << "instances cannot be made";
  // An upper bound of -1 makes an empty array.
  REALarray array = REALCreateArrayObject(-1);
  ASSERT_NE(array, nullptr);
  Value held = Value::AdoptObject(reinterpret_cast<REALobject>(array));
  REALobject first = REALnewInstance("Dictionary");
  REALobject second = REALnewInstance("Date");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // A second reference keeps the object countable after the append. The count is 2 before, for the
  // caller and this Value, and 2 after, for the array and this Value.
  Value watched = Value::RetainObject(second);
  long before = host().RefCount(watched);
  // Serves as both the count and the next index. It goes 0 to 1 for the first object, stays 1 for
  // nil, then reaches 2, so the second object lands at index 1 without a gap.
  int32_t filled = 0;
  AppendObjectToArray(array, &filled, first);
  AppendObjectToArray(array, &filled, nullptr);
  AppendObjectToArray(array, &filled, second);
  EXPECT_EQ(filled, 2);
  EXPECT_EQ(REALGetArrayUBound(array), 1);
  EXPECT_EQ(host().RefCount(watched), before) << "the array's reference replaces the caller's";
  REALobject read = nullptr;
  REALGetArrayValueObject(array, 1, &read);
  EXPECT_EQ(read, second);
  // Reading an element hands out a new reference, which the caller has to give back.
  REALUnlockObject(read);
}

TEST_F(Helpers, ClassTestsByName) {
  Value dictionary = host().NewDictionary();
  Value block = host().NewMemoryBlock(4);
  Value folder = host().FolderItemForPath("/");
  EXPECT_FALSE(REALObjectIsA(nullptr, "Dictionary"));
  EXPECT_FALSE(REALObjectIsA(dictionary.Object(), "NoSuchClassQZX"));
  // The cast selects the overload taking a class name; a bare nullptr would not say whether a name
  // or a class reference is meant.
  EXPECT_FALSE(REALObjectIsA(dictionary.Object(), (const char *)nullptr));
  EXPECT_TRUE(REALObjectIsA(dictionary.Object(), "Dictionary"));
  EXPECT_FALSE(REALObjectIsA(block.Object(), "Dictionary"));

  EXPECT_TRUE(IsMemoryBlock(block.Object()));
  EXPECT_FALSE(IsMemoryBlock(dictionary.Object()));
  EXPECT_FALSE(IsMemoryBlock(nullptr));
  ASSERT_FALSE(folder.IsNil());
  EXPECT_TRUE(IsFolderItem(folder.Object()));
  EXPECT_FALSE(IsFolderItem(block.Object()));
  EXPECT_FALSE(IsFolderItem(nullptr));
}

// A requested byte count, and whether it should get as far as the host's string builder.
struct LengthCase {
  int64_t length;
  bool asksHost;
};

TEST_F(Helpers, BuildUnicodeStringBounds) {
  const char text[] = "Color LCD";
  // Accepted lengths run from 1 to 2147483646. The range must be checked on the 64-bit value: cut
  // to 32 bits, 2^32 + 5 would become 5 and pass as a short string.
  const LengthCase cases[] = {
      {0, false},
      {-1, false},
      {1, true},
      {9, true},
      {2147483646, true},
      {2147483647, false},
      {int64_t(1) << 32, false},
      {(int64_t(1) << 32) + 5, false},
      {INT64_MIN, false},
  };
  for (const LengthCase &c : cases) {
    SCOPED_TRACE(c.length);
    // The recorder appends to this list, so it is emptied to leave just the current case's call.
    TheRun().buildStringLengths.clear();
    REALstring s = REALBuildUnicodeString(text, c.length, 0x08000100);
    if (!c.asksHost) {
      EXPECT_EQ(s, nullptr);
      EXPECT_TRUE(TheRun().buildStringLengths.empty()) << "the host is not asked";
      continue;
    }
    ASSERT_EQ(TheRun().buildStringLengths, std::vector<int64_t>{c.length});
    // The text has 9 bytes, so a longer length must not be read through. TestResolver's recorder
    // returns null above 1048576 before it passes the pointer on.
    if (c.length > 9) {
      EXPECT_EQ(s, nullptr) << "the test's resolver declines huge strings";
      continue;
    }
    ASSERT_NE(s, nullptr);
    Value held = Value::AdoptString(s);
    EXPECT_EQ(host().StringBytes(held), std::string(text, size_t(c.length)));
    EXPECT_EQ(host().StringEncoding(held), 0x08000100u);
  }
  EXPECT_EQ(REALBuildUnicodeString(nullptr, 3, 0x0600), nullptr);
}

TEST_F(Helpers, BuildUnicodeStringKeepsBytesUnconverted) {
  // C3 A9 is a valid UTF-8 pair but FF cannot occur in UTF-8, so a conversion or validation step
  // on the way would show up as changed bytes.
  const char bytes[] = "\xC3\xA9\xFF";
  REALstring s = REALBuildUnicodeString(bytes, 3, 0xFFFF);
  ASSERT_NE(s, nullptr);
  Value held = Value::AdoptString(s);
  EXPECT_EQ(host().StringBytes(held), std::string(bytes, 3));
  EXPECT_EQ(host().StringEncoding(held), 0xFFFFu);
}

// What is asked for and what should arrive; the two class names differ where the fallback applies.
struct ExceptionCase {
  const char *className;
  const char *message;
  const char *expectedClass;
  const char *expectedMessage;
};

TEST_F(Helpers, RaiseExceptionWithFallback) {
  // An unknown or null class name falls back to RuntimeException and keeps the message. A null
  // message arrives as empty text and does not change the class.
  const ExceptionCase cases[] = {
      {"NilObjectException", "Rectangle is nil", "NilObjectException", "Rectangle is nil"},
      {"PlatformNotSupportedException", "CGDisplayCreateImage is not available", "PlatformNotSupportedException",
       "CGDisplayCreateImage is not available"},
      {"NoSuchExceptionQZX", "Rectangle is nil", "RuntimeException", "Rectangle is nil"},
      {nullptr, "no class", "RuntimeException", "no class"},
      {"NilObjectException", "", "NilObjectException", ""},
      {"NilObjectException", nullptr, "NilObjectException", ""},
  };
  for (const ExceptionCase &c : cases) {
    SCOPED_TRACE(c.className ? c.className : "(null)");
    RaiseException(c.className, c.message);
    // Fetched inside the loop, so each case looks at the exception it raised itself.
    Value exception = host().TakeException();
    if (Withheld("PluginNewInstance")) {
      EXPECT_TRUE(exception.IsNil()) << "nothing can be made, nothing is raised";
      continue;
    }
    ASSERT_FALSE(exception.IsNil());
    EXPECT_EQ(host().ClassName(exception), c.expectedClass);
    EXPECT_EQ(host().ExceptionMessage(exception), c.expectedMessage);
    EXPECT_EQ(host().RefCount(exception), 1) << "the plug-in's reference was given up";
  }
}

TEST_F(Helpers, ScratchMemoryBounds) {
  // The first size past the positive int32 range is 0x80000000, or 2147483648. It is refused along
  // with zero and the negatives, so a caller must expect null for an empty request too.
  const int64_t refused[] = {0, -1, INT64_MIN, int64_t(0x80000000), int64_t(1) << 40};
  for (int64_t size : refused) EXPECT_EQ(AllocateClearMemory(size), nullptr) << size;
  unsigned char *memory = static_cast<unsigned char *>(AllocateClearMemory(64));
  ASSERT_NE(memory, nullptr);
  for (int i = 0; i < 64; i++) ASSERT_EQ(memory[i], 0) << i;
  // A non-zero fill makes both edges of the clear visible: starting at 8 for 16 bytes, it must
  // zero indexes 8 to 23 and leave 7 and 24 at 0xAB.
  std::memset(memory, 0xAB, 64);
  ClearMemory(memory + 8, 16);
  for (int i = 0; i < 64; i++) ASSERT_EQ(memory[i], (i >= 8 && i < 24) ? 0 : 0xAB) << i;
  ClearMemory(nullptr, 16);
  FreeMemoryNow(memory);
  FreeMemoryNow(nullptr);
}

// The argument is the framework's directory name with its extension. An unknown name or null gives
// null, and a bundle that is found belongs to the caller, hence the CFRelease.
TEST_F(Helpers, LoadFrameworkBundle) {
  CFBundleRef missing = LoadFrameworkBundle(CFSTR("NoSuchFrameworkQZX.framework"));
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(LoadFrameworkBundle(nullptr), nullptr);
  CFBundleRef bundle = LoadFrameworkBundle(CFSTR("ApplicationServices.framework"));
  ASSERT_NE(bundle, nullptr);
  // Looking up a known function shows that the bundle's code can be used, not merely that its
  // directory was found.
  EXPECT_NE(CFBundleGetFunctionPointerForName(bundle, CFSTR("CGMainDisplayID")), nullptr);
  CFRelease(bundle);
}

}  // namespace
