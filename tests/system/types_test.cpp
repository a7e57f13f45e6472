// The CoreGraphics CF types: type IDs, retain and release with null, accessors, and the
// live object count back at its start.
#include "sim_fixture.h"

TEST_F(SimTest, TypesAreDistinctCFTypes) {
  const CFTypeID ids[] = {CGImageGetTypeID(), CGContextGetTypeID(),      CGColorSpaceGetTypeID(),  CGColorGetTypeID(),
                          CGLayerGetTypeID(), CGDataProviderGetTypeID(), CGDataConsumerGetTypeID()};
  // Compares each pair once: 7 types make 21 pairs.
  for (size_t i = 0; i < sizeof ids / sizeof ids[0]; ++i)
    for (size_t j = i + 1; j < sizeof ids / sizeof ids[0]; ++j) EXPECT_NE(ids[i], ids[j]);
  // Unlike CFRetain and CFRelease, these typed calls accept null: retain hands the null back and
  // release does nothing. TearDown also requires that none of them leaves a misuse record.
  EXPECT_EQ(nullptr, CGImageRetain(nullptr));
  EXPECT_EQ(nullptr, CGContextRetain(nullptr));
  EXPECT_EQ(nullptr, CGColorSpaceRetain(nullptr));
  EXPECT_EQ(nullptr, CGColorRetain(nullptr));
  EXPECT_EQ(nullptr, CGLayerRetain(nullptr));
  EXPECT_EQ(nullptr, CGDataProviderRetain(nullptr));
  EXPECT_EQ(nullptr, CGDataConsumerRetain(nullptr));
  CGImageRelease(nullptr);
  CGContextRelease(nullptr);
  CGColorSpaceRelease(nullptr);
  CGColorRelease(nullptr);
  CGLayerRelease(nullptr);
  CGDataProviderRelease(nullptr);
  CGDataConsumerRelease(nullptr);
}

TEST_F(SimTest, ObjectsWorkAndAreAllGivenBack) {
  CGMainDisplayID();  // the system's own objects exist before the count starts
  long live = SimLiveCFObjects();
  CGColorSpaceRef generic = CGColorSpaceCreateWithName(kCGColorSpaceGenericRGB);
  // These fractions are exact in binary, so the components can be compared for equality whether
  // CGFloat is a float or a double.
  const CGFloat rgba[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  CGColorRef color = CGColorCreate(generic, rgba);
  CGColorSpaceRelease(generic);  // the colour keeps its own reference
  ASSERT_EQ(4u, CGColorGetNumberOfComponents(color));
  const CGFloat *c = CGColorGetComponents(color);
  EXPECT_EQ(0.25f, c[0]);
  EXPECT_EQ(0.75f, c[2]);
  EXPECT_EQ(generic, CGColorGetColorSpace(color));
  EXPECT_EQ(3u, CGColorSpaceGetNumberOfComponents(CGColorGetColorSpace(color)));
  EXPECT_EQ(color, CGColorRetain(color));
  CGColorRelease(color);
  CGColorSpaceRef rgb = CGColorSpaceCreateDeviceRGB();
  EXPECT_EQ(3u, CGColorSpaceGetNumberOfComponents(rgb));
  UInt8 bytes[3] = {1, 2, 3};
  CFDataRef data = CFDataCreate(nullptr, bytes, 3);
  CGDataProviderRef provider = CGDataProviderCreateWithCFData(data);
  CFDataRef back = CGDataProviderCopyData(provider);
  EXPECT_EQ(3, CFDataGetLength(back));
  EXPECT_EQ(nullptr, CGDataProviderCreateWithCFData(nullptr));
  CFMutableDataRef sink = CFDataCreateMutable(nullptr, 0);
  CGDataConsumerRef consumer = CGDataConsumerCreateWithCFData(sink);
  EXPECT_EQ(CGDataConsumerGetTypeID(), CFGetTypeID(consumer));
  // The layer needs a context to be created from, and a captured display lends one. That context
  // stays the system's, so the test does not release it.
  CGDisplayCapture(kLCD);
  CGLayerRef layer = CGLayerCreateWithContext(CGDisplayGetDrawingContext(kLCD), CGSizeMake(10, 20), nullptr);
  ASSERT_NE(nullptr, layer);
  EXPECT_EQ(20, CGLayerGetSize(layer).height);
  EXPECT_EQ(CGContextGetTypeID(), CFGetTypeID(CGLayerGetContext(layer)));
  EXPECT_EQ(nullptr, CGLayerCreateWithContext(nullptr, CGSizeMake(10, 20), nullptr));
  // Ends the capture and is not a CF release. The final count also covers what the system made for
  // the capture, so leaving this out could upset it.
  CGDisplayRelease(kLCD);
  EXPECT_EQ(CGImageGetWidth(nullptr), 0u);
  CGLayerRelease(layer);
  CGDataConsumerRelease(consumer);
  CFRelease(sink);
  CFRelease(back);
  CGDataProviderRelease(provider);
  CFRelease(data);
  CGColorSpaceRelease(rgb);
  CGColorRelease(color);
  EXPECT_EQ(live, SimLiveCFObjects());
  // An absolute count, not a difference from the start: the system may hold no colour of its own
  // either.
  EXPECT_EQ(0, SimLiveCFObjectsOfType(CGColorGetTypeID()));
}

TEST_F(SimTest, ModeQueriesAndCopiesGiveEverythingBack) {
  long live = SimLiveCFObjects();
  for (int i = 0; i < 3; ++i) {
    CFDictionaryRef info = IODisplayCreateInfoDictionary(CGDisplayIOServicePort(kLCD), 0);
    CFRelease(info);
    if (CGDisplayCopyColorSpace) CGColorSpaceRelease(CGDisplayCopyColorSpace(kLCD));
    // One check covers the three mode calls in this block, since all of them arrive with 10.6.
    if (CGDisplayCopyAllDisplayModes) {
      CFRelease(CGDisplayCopyAllDisplayModes(kStudio, nullptr));
      CGDisplayModeRelease(CGDisplayCopyDisplayMode(kStudio));
    }
    // Get results stay the system's, so nothing is released here; repeated calls must not leave
    // new objects behind.
    CGDisplayCurrentMode(kLCD);
    CGDisplayAvailableModes(kLCD);
  }
  EXPECT_EQ(live, SimLiveCFObjects());
}

// The generic RGB colour: from 10.5 in one call, on every release from the named space.
// CGColorCreate keeps the space it is given; a name the system does not know gives no space.
TEST_F(SimTest, GenericRGBColours) {
  long live = SimLiveCFObjects();
  if (CGColorCreateGenericRGB) {
    CGColorRef color = CGColorCreateGenericRGB(1, 0.5f, 0, 1);
    EXPECT_EQ(0.5f, CGColorGetComponents(color)[1]);
    CGColorRelease(color);
  }
  CGColorSpaceRef space = CGColorSpaceCreateWithName(kCGColorSpaceGenericRGB);
  ASSERT_NE(nullptr, space);
  const CGFloat rgba[4] = {1, 0.5f, 0, 1};
  CGColorRef color = CGColorCreate(space, rgba);
  // One reference is the test's and one the colour's. Once the test gives up its own, the count
  // read through the colour is 1, so CGColorCreate retained the space once and nothing else holds
  // it.
  EXPECT_EQ(2, CFGetRetainCount(space));
  CGColorSpaceRelease(space);
  EXPECT_EQ(1, CFGetRetainCount(CGColorGetColorSpace(color)));
  CGColorRelease(color);
  EXPECT_EQ(live, SimLiveCFObjects());

  CFStringRef other = CFStringCreateWithCString(nullptr, "kCGColorSpaceGenericCMYK", kCFStringEncodingUTF8);
  EXPECT_EQ(nullptr, CGColorSpaceCreateWithName(other));
  CFRelease(other);
  // An armed failure is used up by one call: the next CGColorSpaceCreateWithName gives null and
  // the one after it works again.
  SimFailNext("CGColorSpaceCreateWithName", 0);
  EXPECT_EQ(nullptr, CGColorSpaceCreateWithName(kCGColorSpaceGenericRGB));
  space = CGColorSpaceCreateWithName(kCGColorSpaceGenericRGB);
  SimFailNext("CGColorCreate", 0);
  // A failed create must not keep a reference to the space, or the space would outlive its release
  // below and the last count would be too high.
  EXPECT_EQ(nullptr, CGColorCreate(space, rgba));
  CGColorSpaceRelease(space);
  EXPECT_EQ(live, SimLiveCFObjects());
}

// What the real functions would crash on is recorded: no space, no components.
TEST_F(SimTest, GenericRGBColourMisuse) {
  CGColorSpaceRef space = CGColorSpaceCreateWithName(kCGColorSpaceGenericRGB);
  EXPECT_EQ(nullptr, CGColorCreate(space, nullptr));
  // With position 0, rfind can match at the start alone, so this is a prefix test and the rest of
  // the record is left open.
  EXPECT_EQ(0u, std::string(SimMisuseRecord(0)).rfind("NULL components in CGColorCreate", 0)) << SimMisuseRecord(0);
  const CGFloat rgba[4] = {0, 0, 0, 1};
  EXPECT_EQ(nullptr, CGColorCreate(nullptr, rgba));
  EXPECT_EQ(nullptr, CGColorSpaceCreateWithName(nullptr));
  // One record each for the null components, the null space and the null name. They have to be
  // cleared afterwards, because TearDown fails a test that leaves records.
  EXPECT_EQ(3, SimMisuseCount());
  SimClearMisuse();
  CGColorSpaceRelease(space);
}

// CFError arrives with 10.5: before it the family is missing, so weak references stay null.
TEST_F(SimTest, CFErrorArrivesWith105) {
  const bool has = ReleaseAtLeast("10.5");
  EXPECT_EQ(has, CFErrorGetTypeID != nullptr);
  EXPECT_EQ(has, CFErrorCreate != nullptr);
  // For the constant it is the address that is tested: reading its value before 10.5 would go
  // through a null address.
  EXPECT_EQ(has, &kCFErrorDomainPOSIX != nullptr);
  // The calls below would go through null function pointers on an earlier release.
  if (!has) return;
  CFErrorRef error = CFErrorCreate(nullptr, kCFErrorDomainPOSIX, 2, nullptr);
  EXPECT_EQ(CFErrorGetTypeID(), CFGetTypeID(error));
  CFRelease(error);
}
