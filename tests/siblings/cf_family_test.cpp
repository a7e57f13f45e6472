// The CF wrapper family: the kind tag from the constructor, the class tree, and exactly one
// release of the wrapped reference when an object goes (the host runs the destructor of the
// subclass and of CFObjectQZX).
#include "siblings_fixture.h"

#include <functional>

namespace siblings_test {
namespace {

constexpr uint32_t kKindTag = 0x52424346;  // "RBCF"

CFStringRef Text(const char *s) { return CFStringCreateWithCString(kCFAllocatorDefault, s, kCFStringEncodingUTF8); }

struct FamilyCase {
  const char *cls;
  std::function<CFTypeRef()> make;  // a new value of the class's type, owned by the caller
  CFTypeID (*typeID)();
};

std::vector<FamilyCase> FamilyCases() {
  return {
      {"CFObjectQZX", [] { return (CFTypeRef)CFUUIDCreate(kCFAllocatorDefault); }, CFUUIDGetTypeID},
      {"CFURLQZX",
       [] {
         CFStringRef s = Text("file:///tmp/x");
         CFTypeRef u = CFURLCreateWithString(kCFAllocatorDefault, s, nullptr);
         CFRelease(s);
         return u;
       },
       CFURLGetTypeID},
      {"CFDictionaryQZX",
       [] {
         return (CFTypeRef)CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                     &kCFTypeDictionaryValueCallBacks);
       },
       CFDictionaryGetTypeID},
      {"CFStringQZX", [] { return (CFTypeRef)Text("wrapped"); }, CFStringGetTypeID},
      {"CFNumberQZX",
       [] {
         int32_t n = 7;
         return (CFTypeRef)CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &n);
       },
       CFNumberGetTypeID},
      {"CFArrayQZX", [] { return (CFTypeRef)CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks); },
       CFArrayGetTypeID},
      {"CFBooleanQZX", nullptr, nullptr},
      {"CFBinaryDataQZX", [] { return (CFTypeRef)CFDataCreate(kCFAllocatorDefault, (const UInt8 *)"ab", 2); },
       CFDataGetTypeID},
      {"CFCharacterSetQZX", nullptr, nullptr},
      {"CFBundleQZX", nullptr, nullptr},
      {"CFSetQZX", [] { return (CFTypeRef)CFSetCreate(kCFAllocatorDefault, nullptr, 0, &kCFTypeSetCallBacks); },
       CFSetGetTypeID},
      {"CFBagQZX", [] { return (CFTypeRef)CFBagCreate(kCFAllocatorDefault, nullptr, 0, &kCFTypeBagCallBacks); },
       CFBagGetTypeID},
      {"CFUUIDQZX", [] { return (CFTypeRef)CFUUIDCreate(kCFAllocatorDefault); }, CFUUIDGetTypeID},
      {"CFTimeZoneQZX", [] { return (CFTypeRef)CFTimeZoneCreateWithTimeIntervalFromGMT(kCFAllocatorDefault, 3600); },
       CFTimeZoneGetTypeID},
      {"CFDateQZX", [] { return (CFTypeRef)CFDateCreate(kCFAllocatorDefault, 30.0); }, CFDateGetTypeID},
      {"CFAttributedStringQZX",
       [] {
         CFStringRef s = Text("a");
         CFTypeRef a = CFAttributedStringCreate(kCFAllocatorDefault, s, nullptr);
         CFRelease(s);
         return a;
       },
       CFAttributedStringGetTypeID},
      {"CFErrorQZX",
       CFErrorCreate ? std::function<CFTypeRef()>([] {
         CFStringRef d = Text("domain");
         CFTypeRef e = CFErrorCreate(kCFAllocatorDefault, d, 5, nullptr);
         CFRelease(d);
         return e;
       })
                     : nullptr,
       CFErrorGetTypeID},  // CFError from 10.5
  };
}

TEST_F(SiblingsTest, EveryFamilyMemberCarriesTheTagAndIsACFObject) {
  for (const FamilyCase &c : FamilyCases()) {
    SCOPED_TRACE(c.cls);
    qzx_host::Value object = New(c.cls);
    EXPECT_EQ(Word(object, 2), kKindTag);
    EXPECT_EQ(Word(object, 0), 0u);
    EXPECT_TRUE(host_->IsA(object, "CFObjectQZX"));
    // Wrapping nothing: the inherited readers give 0 and nil, and dropping it is safe.
    EXPECT_EQ(Call(object, "TypeID").AsInt32(), 0);
    EXPECT_TRUE(Call(object, "Description").IsNil());
  }
}

TEST_F(SiblingsTest, FamilyMembersReleaseTheirValueOnce) {
  for (const FamilyCase &c : FamilyCases()) {
    if (!c.make) continue;
    SCOPED_TRACE(c.cls);
    CFTypeRef value = c.make();
    ASSERT_NE(value, nullptr);
    CFIndex before = CFGetRetainCount(value);
    {
      qzx_host::Value object = New(c.cls);
      SetWord(object, 0, CFRetain(value));
      EXPECT_EQ(Call(object, "TypeID").AsInt32(), static_cast<int32_t>(c.typeID()));
      EXPECT_FALSE(Call(object, "Description").IsNil());
    }
    EXPECT_EQ(CFGetRetainCount(value), before);
    CFRelease(value);
  }
}

// A host object of another class does not answer as a family member even if its third word
// happens to be set: the family is recognised by the tag its own constructor writes.
TEST_F(SiblingsTest, OtherClassesHaveNoTag) {
  qzx_host::Value rect = New("CGRectQZX");
  EXPECT_NE(Word(rect, 2), kKindTag);
  EXPECT_FALSE(host_->IsA(rect, "CFObjectQZX"));
  qzx_host::Value keychain = New("KeychainQZX");
  EXPECT_FALSE(host_->IsA(keychain, "CFObjectQZX"));
}

}  // namespace
}  // namespace siblings_test
