// Shared helpers of the CoreFoundation tests: a fixture that checks every test leaves no CF
// object behind and no misuse in the log, and small conversions.
#pragma once

#include <CoreFoundation/CFRuntimeQZX.h>
#include <CoreServices/CoreServices.h>
#include <gtest/gtest.h>

#include "misuse_guard.h"
#include "simulator.h"

#include <string>
#include <vector>

class CFTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SimClearMisuse();
    liveBefore_ = QZXCFLiveObjectCount();
  }
  void TearDown() override {
    EXPECT_EQ(QZXCFLiveObjectCount(), liveBefore_) << "a CF object leaked";
    if (QZXCFLiveObjectCount() != liveBefore_) QZXCFPrintLiveObjects(stderr);
    qzxtest::ExpectNoMisuse("in the case");
  }

 private:
  CFIndex liveBefore_ = 0;
};

// The UTF-8 text of a CFString ("<null>" for null).
inline std::string Text(CFStringRef str) {
  if (!str) return "<null>";
  char buffer[4096];
  return CFStringGetCString(str, buffer, sizeof buffer, kCFStringEncodingUTF8) ? buffer : "<unconvertible>";
}

// The UTF-8 text of a CFString, releasing it.
inline std::string TakeText(CFStringRef str) {
  std::string text = Text(str);
  if (str) CFRelease(str);
  return text;
}

// A CFString from UTF-8; the caller releases it.
inline CFStringRef MakeString(const char *utf8) {
  return CFStringCreateWithCString(nullptr, utf8, kCFStringEncodingUTF8);
}

using Records = std::vector<std::string>;

using qzxtest::Misuse;
using qzxtest::TakeMisuse;
inline std::string NullGiven(const char *function) { return Misuse("NULL for a CF object", function, nullptr); }
