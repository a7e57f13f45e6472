// Values without a host counterpart: the Quartz wrappers of the sibling plug-in, the CF
// wrapper family (one class per CF type, else "CFObjectQZX", else nil) and the reader of the
// wrapped value.
#include <functional>
#include <string>

#include <ApplicationServices/ApplicationServices.h>

#include "CFToHost.h"
#include "cf2host_test.h"
#include "host_render.h"
#include "instance_data.h"

using qzx_host::Value;

namespace {

struct WrapperCase {
  const char *className;  // the class made where the sibling plug-in registers it
  std::function<CFTypeRef()> make;
};

CFTypeRef NewSet() {
  const void *values[] = {CFSTR("a")};
  return CFSetCreate(kCFAllocatorDefault, values, 1, &kCFTypeSetCallBacks);
}

CFTypeRef NewBag() {
  const void *values[] = {CFSTR("a"), CFSTR("a")};
  return CFBagCreate(kCFAllocatorDefault, values, 2, &kCFTypeBagCallBacks);
}

// Values that GetCFTypeAsVariant hands to the wrapper family.
const WrapperCase kUnconvertedCases[] = {
    {"CFUUIDQZX", [] { return (CFTypeRef)CFUUIDCreate(kCFAllocatorDefault); }},
    {"CFSetQZX", NewSet},
    {"CFBagQZX", NewBag},
    {"CFCharacterSetQZX", [] { return CFRetain(CFCharacterSetGetPredefined(kCFCharacterSetWhitespace)); }},
    {"CFTimeZoneQZX", [] { return (CFTypeRef)CFTimeZoneCreateWithTimeIntervalFromGMT(kCFAllocatorDefault, 3600); }},
    {"CFAttributedStringQZX",
     [] { return (CFTypeRef)CFAttributedStringCreate(kCFAllocatorDefault, CFSTR("x"), nullptr); }},
    {"CFErrorQZX",
     [] {
       return CFErrorCreate ? (CFTypeRef)CFErrorCreate(kCFAllocatorDefault, CFSTR("Domain"), 7, nullptr) : nullptr;
     }},
};

// Values that GetCFTypeAsVariant converts, wrapped directly.
const WrapperCase kDirectCases[] = {
    {"CFURLQZX", [] { return (CFTypeRef)CFURLCreateWithString(kCFAllocatorDefault, CFSTR("http://a/"), nullptr); }},
    {"CFDictionaryQZX", [] { return (CFTypeRef)NewMutableCFDictionary(); }},
    {"CFStringQZX", [] { return (CFTypeRef)NewCFString("s"); }},
    {"CFNumberQZX",
     [] {
       int32_t n = 1;
       return (CFTypeRef)NewCFNumber(kCFNumberSInt32Type, &n);
     }},
    {"CFArrayQZX", [] { return (CFTypeRef)NewMutableCFArray(); }},
    {"CFBooleanQZX", [] { return CFRetain(kCFBooleanTrue); }},
    {"CFBinaryDataQZX", [] { return (CFTypeRef)CFDataCreate(kCFAllocatorDefault, (const UInt8 *)"d", 1); }},
    {"CFDateQZX", [] { return (CFTypeRef)CFDateCreate(kCFAllocatorDefault, 0.0); }},
    {"CFObjectQZX", [] { return (CFTypeRef)CGColorSpaceCreateDeviceRGB(); }},
};

// The class a value's wrapper has: its own, else "CFObjectQZX" where the host refuses to make
// its own, else nil. A member of the family is an instance of "CFObjectQZX", so without that
// class there is none.
std::string ExpectedWrapper(const std::string &className) {
  if (!TheRun().siblings || Refused("CFObjectQZX")) return "nil";
  return Refused(className) ? "CFObjectQZX" : className;
}

}  // namespace

// Each wrapper holds its own reference, given back by its destructor: the fixture's CF count
// shows a missing or extra retain.
using CFWrappers = Cf2HostTest;

TEST_F(CFWrappers, UnconvertedValuesAreWrappedByType) {
  for (const WrapperCase &c : kUnconvertedCases) {
    SCOPED_TRACE(c.className);
    CFHold cf(c.make());
    if (!cf) continue;  // a type the release lacks (CFError before 10.5)
    Value wrapper = Value::AdoptObject(GetCFTypeAsVariant(cf));
    std::string expected = ExpectedWrapper(c.className);
    EXPECT_EQ(Render(wrapper), expected);
    EXPECT_EQ(GetCFTypeRef(wrapper.Object()), expected == "nil" ? nullptr : cf.get());
  }
}

TEST_F(CFWrappers, AnyValueCanBeWrappedDirectly) {
  for (const WrapperCase &c : kDirectCases) {
    SCOPED_TRACE(c.className);
    CFHold cf(c.make());
    Value wrapper = Value::AdoptObject(NewCFObjectQZX(cf));
    std::string expected = ExpectedWrapper(c.className);
    EXPECT_EQ(Render(wrapper), expected);
    EXPECT_EQ(GetCFTypeRef(wrapper.Object()), expected == "nil" ? nullptr : cf.get());
  }
  EXPECT_EQ(NewCFObjectQZX(nullptr), nullptr);
}

// Each Quartz type becomes its own wrapper, holding the very value. A layer needs a drawing
// context, which only a captured display has; images of the screen come with 10.6.
TEST_F(CFWrappers, QuartzValuesBecomeTheirWrappers) {
  CGDirectDisplayID main = CGMainDisplayID();
  ASSERT_EQ(CGDisplayCapture(main), kCGErrorSuccess);
  CFHold space(CGColorSpaceCreateDeviceRGB());
  const CGFloat rgba[4] = {1.0f, 0.5f, 0.0f, 1.0f};
  CFHold color(CGColorCreate((CGColorSpaceRef)space.get(), rgba));
  CFHold image(CGDisplayCreateImage ? CGDisplayCreateImage(main) : nullptr);
  CFHold layer(CGLayerCreateWithContext(CGDisplayGetDrawingContext(main), CGSizeMake(4, 4), nullptr));
  const struct {
    const char *className;
    CFTypeRef value;
  } cases[] = {
      {"CGColorSpaceQZX", space},
      {"CGColorQZX", color},
      {"CGImageQZX", image},
      {"CGLayerQZX", layer},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.className);
    if (c.value == nullptr) {
      EXPECT_STREQ(c.className, "CGImageQZX") << "only images may be missing";
      continue;
    }
    Value wrapper = Value::AdoptObject(GetCFTypeAsVariant(c.value));
    EXPECT_EQ(Render(wrapper), siblings() ? c.className : "nil");
    if (siblings()) { EXPECT_EQ(*static_cast<CFTypeRef *>(GetInstanceData(wrapper.Object())), c.value); }
  }
  CGDisplayRelease(main);
}

// Objects outside the family have no wrapped value, however small their instance data; the
// reader never looks past it.
TEST_F(CFWrappers, OnlyFamilyMembersHoldAValue) {
  Value dictionary = host().NewDictionary();
  Value date;
  std::string error;
  ASSERT_TRUE(host().New("Date", {}, &date, &error)) << error;
  Value fixture;
  ASSERT_TRUE(host().New("EmptyEventQZX", {}, &fixture, &error)) << error;
  EXPECT_EQ(GetCFTypeRef(nullptr), nullptr);
  EXPECT_EQ(GetCFTypeRef(dictionary.Object()), nullptr);
  EXPECT_EQ(GetCFTypeRef(date.Object()), nullptr);
  EXPECT_EQ(GetCFTypeRef(fixture.Object()), nullptr);
}
