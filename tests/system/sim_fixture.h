// A fresh default layout, call log and fault table for each test, a misuse log that must stay
// empty, and the default layout's IDs.
#ifndef QZX_TESTS_SIM_FIXTURE_H_
#define QZX_TESTS_SIM_FIXTURE_H_

#include <ApplicationServices/ApplicationServices.h>
#include <IOKit/IOKitLib.h>
#include <IOKit/graphics/IOGraphicsLib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "misuse_guard.h"
#include "release_order.h"
#include "simulator.h"

constexpr CGDirectDisplayID kLCD = 69733382;
constexpr CGDirectDisplayID kStudio = 2587565061u;
constexpr CGDirectDisplayID kProjector = 992612368;
constexpr CGDirectDisplayID kSpare = 41137;
constexpr CGDirectDisplayID kUnknown = 12345;

class SimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, SimLoadDefaultLayout());
    SimResetCallLog();
    SimClearFaults();
    SimClearMisuse();
  }
  void TearDown() override { qzxtest::ExpectNoMisuse("in the case"); }
};

using qzxtest::Misuse;
using qzxtest::ReleaseAtLeast;
using qzxtest::TakeMisuse;

// The IDs a list function gives, through a buffer of the given capacity.
template <class F>
std::vector<CGDirectDisplayID> List(F call, uint32_t capacity = 32) {
  std::vector<CGDirectDisplayID> ids(capacity + 1, 0xDEADBEEF);
  uint32_t count = 0xFFFF;
  CGError err = call(capacity, ids.data(), &count);
  EXPECT_EQ(kCGErrorSuccess, err);
  EXPECT_EQ(0xDEADBEEFu, ids[capacity]) << "wrote past the capacity";
  ids.resize(count <= capacity ? count : 0);
  return ids;
}

// A new colour in the generic RGB space, made as every release can (CGColorCreateGenericRGB
// arrives with 10.5).
inline CGColorRef GenericColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
  const CGFloat components[4] = {red, green, blue, alpha};
  CGColorSpaceRef space = CGColorSpaceCreateWithName(kCGColorSpaceGenericRGB);
  CGColorRef color = CGColorCreate(space, components);
  CGColorSpaceRelease(space);
  return color;
}

// Text of a CFString, or "(null)".
inline std::string Text(CFStringRef s) {
  if (!s) return "(null)";
  char buf[256];
  return CFStringGetCString(s, buf, sizeof buf, kCFStringEncodingUTF8) ? buf : "(unconvertible)";
}

// An integer of a CF dictionary, or -1 when absent.
inline long long IntOf(CFDictionaryRef dict, const char *key) {
  CFStringRef k = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
  CFTypeRef v = CFDictionaryGetValue(dict, k);
  CFRelease(k);
  long long out = -1;
  if (v && CFGetTypeID(v) == CFNumberGetTypeID()) CFNumberGetValue((CFNumberRef)v, kCFNumberLongLongType, &out);
  return out;
}

// The value of a CF dictionary under a C-string key.
inline CFTypeRef ValueOf(CFDictionaryRef dict, const char *key) {
  CFStringRef k = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
  CFTypeRef v = CFDictionaryGetValue(dict, k);
  CFRelease(k);
  return v;
}

#endif
