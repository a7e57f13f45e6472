// Object Variants, by class in the order of the object rows: Dictionaries, the geometry
// classes as bytes, the wrappers handing out their own reference, memory blocks, folder items,
// and the CF wrapper family; any other object gives NULL.
#include "host2cf_test.h"

#include <cstring>
#include <functional>
#include <string>

#include <ApplicationServices/ApplicationServices.h>
#include <unistd.h>

#include "HostToCF.h"
#include "instance_data.h"
#include "object_helpers.h"

using qzx_host::Value;

namespace {

class Objects : public Host2CFTest {
 protected:
  // A new object of `cls` whose first instance word holds a retain of `ref`.
  Value Wrapping(const char *cls, CFTypeRef ref) {
    Value object = New(cls);
    if (!object.IsNil()) *static_cast<CFTypeRef *>(GetInstanceData(object.Object())) = CFRetain(ref);
    return object;
  }
};

struct ObjectCase {
  const char *name;
  bool needsSiblings;
  std::function<Value(Objects &)> make;
  const char *expected;
};

TEST_F(Objects, EachRowGivesItsCFValue) {
  const ObjectCase cases[] = {
      {"memory block", false,
       [](Objects &t) {
         Value block = t.host().NewMemoryBlock(4);
         std::memcpy(t.host().MemoryBlockPtr(block), "abcd", 4);
         return block;
       },
       "<61626364>"},
      {"empty memory block", false, [](Objects &t) { return t.host().NewMemoryBlock(0); }, "<>"},
      {"Dictionary", false,
       [](Objects &t) {
         return t.Dictionary({{Value::Str("a"), Value::Int32(1)}});
       },
       "{\"a\" = 1 (SInt32)}"},
      {"rectangle (1, 2, 3, 4)", true,
       [](Objects &t) {
         return t.New("CGRectQZX", {Value::Double(1), Value::Double(2), Value::Double(3), Value::Double(4)});
       },
       "<0000803f 00000040 00004040 00008040>"},
      {"size (5, 6)", true,
       [](Objects &t) {
         return t.New("CGSizeQZX", {Value::Double(5), Value::Double(6)});
       },
       "<0000a040 0000c040>"},
      {"point (-1, 0.5)", true,
       [](Objects &t) {
         return t.New("CGPointQZX", {Value::Double(-1), Value::Double(0.5)});
       },
       "<000080bf 0000003f>"},
      {"colour wrapper", true,
       [](Objects &t) {
         return t.New("CGColorQZX", {Value::Double(1), Value::Double(0.5), Value::Double(0), Value::Double(1)});
       },
       "color(1, 0.5, 0, 1)"},
      {"empty colour wrapper", true, [](Objects &t) { return t.New("CGColorQZX"); }, "NULL"},
      {"data provider wrapper", true, [](Objects &t) { return t.New("CGDataProviderQZX", {Value::Str("xyz")}); },
       "CGDataProvider"},
      {"exception object", false, [](Objects &t) { return t.host().NewException("RuntimeException", "no CF value"); },
       "NULL"},
  };
  for (const ObjectCase &c : cases) {
    if (c.needsSiblings && !TheRun().siblings) continue;
    EXPECT_EQ(Converted(c.make(*this)), c.expected) << c.name;
  }
}

// The rows of wrappers hand out another reference to the very value the object holds.
TEST_F(Objects, WrappersGiveTheirOwnReferenceRetained) {
  if (!TheRun().siblings) GTEST_SKIP() << "the wrapper classes come with the sibling plug-in";
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  CFTypeRef uuid = CFUUIDCreate(NULL);
  CGImageRef image = CGDisplayCreateImage ? CGDisplayCreateImage(CGMainDisplayID()) : NULL;
  Value provider = New("CGDataProviderQZX", {Value::Str("xyz")});
  Value consumer = New("CGDataConsumerQZX", {Value::Int32(16)});
  auto firstWord = [](const Value &o) { return *(CFTypeRef *)GetInstanceData(o.Object()); };
  struct {
    const char *name;
    Value object;
    CFTypeRef wrapped;
  } cases[] = {
      {"colour space", Value::AdoptObject(NewCGColorSpaceQZX(space)), space},
      {"data provider", provider, firstWord(provider)},
      {"data consumer", consumer, firstWord(consumer)},
      {"keychain", Wrapping("KeychainQZX", uuid), uuid},
      {"keychain item", Wrapping("KeychainItemQZX", uuid), uuid},
      {"CF wrapper", Wrapping("CFObjectQZX", uuid), uuid},
      {"CF wrapper subclass", Wrapping("CFUUIDQZX", uuid), uuid},
  };
  for (auto &c : cases) {
    ASSERT_FALSE(c.object.IsNil()) << c.name;
    ASSERT_NE(c.wrapped, nullptr) << c.name;
    CFIndex before = CFGetRetainCount(c.wrapped);
    CFHolder converted = Convert(c.object);
    EXPECT_EQ(converted.get(), c.wrapped) << c.name;
    EXPECT_EQ(CFGetRetainCount(c.wrapped), before + 1) << c.name;
  }
  // Images of the screen come with 10.6.
  if (image) {
    Value wrapper = Value::AdoptObject(NewCGImageQZX(image));
    CFHolder converted = Convert(wrapper);
    EXPECT_EQ(converted.get(), (CFTypeRef)image) << "image";
    CGImageRelease(image);
  }
  for (auto &c : cases) c.object = Value();
  provider = Value();
  consumer = Value();
  CFRelease(space);
  CFRelease(uuid);
}

// An object of the CF wrapper class without the family's tag is not taken as a member.
TEST_F(Objects, UntaggedWrapperGivesNull) {
  if (!TheRun().siblings) GTEST_SKIP() << "the wrapper classes come with the sibling plug-in";
  CFTypeRef uuid = CFUUIDCreate(NULL);
  Value object = Wrapping("CFObjectQZX", uuid);
  uint32_t *words = static_cast<uint32_t *>(GetInstanceData(object.Object()));
  uint32_t tag = words[2];
  words[2] = 0;
  EXPECT_EQ(Converted(object), "NULL");
  words[2] = tag;
  object = Value();
  CFRelease(uuid);
}

class FolderItems : public Host2CFTest {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/host2cf-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    std::string file = folder_ + "/present.txt";
    FILE *f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    Host2CFTest::SetUp();
  }
  void TearDown() override {
    Host2CFTest::TearDown();
    std::remove((folder_ + "/present.txt").c_str());
    rmdir(folder_.c_str());
  }
  std::string folder_;
};

// An existing item gives its own URL; a missing one in an existing folder the folder's URL
// with the name appended, decomposed; one in a missing folder gives NULL. A host without
// FSRefs of folder items is served through the item's FSSpec, which names existing items only.
TEST_F(FolderItems, ConvertToFileURLs) {
  const bool throughFSSpec = Withheld("REALFSRefFromFolderItem");
  const std::string none = "NULL";
  const struct {
    const char *name;
    std::string path;
    std::string expected;
    std::string throughFSSpec;
  } cases[] = {
      {"volume root", "/", "url file:///", "url file:///"},
      {"existing folder", folder_, "url file://" + folder_ + "/", "url file://" + folder_ + "/"},
      {"existing file", folder_ + "/present.txt", "url file://" + folder_ + "/present.txt",
       "url file://" + folder_ + "/present.txt"},
      {"missing file, precomposed name", folder_ + "/caf\xC3\xA9.txt", "url file://" + folder_ + "/cafe%CC%81.txt",
       none},
      {"missing file in a missing folder", folder_ + "/absent/file.txt", none, none},
  };
  for (const auto &c : cases) {
    const std::string &expected = throughFSSpec ? c.throughFSSpec : c.expected;
    Value item = host().FolderItemForPath(c.path);
    if (item.IsNil()) {
      EXPECT_EQ(none, expected) << c.name << ": the host gives no FolderItem";
      continue;
    }
    EXPECT_EQ(Converted(item), expected) << c.name;
  }
}

TEST_F(FolderItems, NilGivesNull) {
  EXPECT_EQ(MakeCFURLfromFolderItem(nullptr), nullptr);
  EXPECT_EQ(RBMemory2CFData(nullptr), nullptr);
  EXPECT_EQ(RBDate2CFDate(nullptr), nullptr);
  EXPECT_EQ(NewCFDictionary(nullptr), nullptr);
}

// A class that another plug-in registers after a conversion has looked for it in vain is
// found from then on: a class the host has not found is asked for again at the next object.
// Shown with the keychain row on a host without the sibling plug-in.
// A memory block teaches the plug-in its class; after that a memory block is matched by class
// without a method lookup, and the data consumer wrapper, which declares a constructor the
// host takes for the memory block's, still gives its own reference, whichever comes first.
TEST_F(Objects, ALearnedMemoryBlockClassKeepsTheRowsApart) {
  if (!TheRun().siblings) GTEST_SKIP() << "the data consumer wrapper comes with the sibling plug-in";
  const char kConstructor[] = "Constructor(bytes as Integer)";
  Value consumer = New("CGDataConsumerQZX", {Value::Int32(16)});
  ASSERT_FALSE(consumer.IsNil());
  CFTypeRef wrapped = *static_cast<CFTypeRef *>(GetInstanceData(consumer.Object()));
  for (int round = 0; round < 2; round++) {
    SCOPED_TRACE(round == 0 ? "the class may still be unknown" : "the class learned");
    CFHolder converted = Convert(consumer);
    EXPECT_EQ(converted.get(), wrapped);
    long lookups = host().LookupCount(kConstructor);
    EXPECT_EQ(Converted(host().NewMemoryBlock(2)), "<0000>");
    if (round == 1) { EXPECT_EQ(host().LookupCount(kConstructor), lookups) << "matched by its class"; }
  }
  EXPECT_GT(host().LookupCount(kConstructor), 0) << "the class was learned by its method";
}

REALclassDefinition gLateKeychainClass = {12,
                                          "KeychainQZX",
                                          nullptr,
                                          sizeof(CFTypeRef),
                                          0,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          0,
                                          nullptr,
                                          0,
                                          nullptr,
                                          0,
                                          nullptr,
                                          0,
                                          nullptr,
                                          nullptr,
                                          0,
                                          nullptr,
                                          0,
                                          REALconsoleSafe,
                                          nullptr,
                                          0,
                                          nullptr,
                                          0,
                                          nullptr,
                                          0,
                                          nullptr,
                                          0};

TEST_F(Objects, AClassRegisteredLaterIsFound) {
  if (host().HasClass("KeychainQZX")) GTEST_SKIP() << "the sibling plug-in registered the class at start";
  // An object of no row's class, while no keychain class exists: every named row misses.
  EXPECT_EQ(Converted(host().NewDictionary()), "{}");
  EXPECT_EQ(Converted(host().NewMemoryBlock(1)), "<00>");
  std::string error;
  ASSERT_TRUE(host().RegisterClass(&gLateKeychainClass, &error)) << error;
  Value keychain = Wrapping("KeychainQZX", CFSTR("late"));
  ASSERT_FALSE(keychain.IsNil());
  EXPECT_EQ(Converted(keychain), "\"late\"");
  CFRelease(*static_cast<CFTypeRef *>(GetInstanceData(keychain.Object())));
}

}  // namespace
