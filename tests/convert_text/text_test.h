// The fixture every text bridge test uses: live host objects, host strings and CF objects
// (qzxtest::HostCase) and host string data must be back to their start when a case ends, and
// every scratch buffer the case allocated must be freed. Also small helpers between CFStrings
// and UTF-16 text.
#ifndef TEXT_TEST_H
#define TEXT_TEST_H

#include <gtest/gtest.h>

#include <string>

#include "host_case.h"
#include "simulator.h"
#include "text_env.h"

class TextTest : public qzxtest::HostCase {
 protected:
  void SetUp() override {
    qzxtest::HostCase::SetUp();
    startStringData_ = TheHost().LiveStringData();
    ResetEntryCalls();
    ResetScratch();
  }
  void TearDown() override {
    qzxtest::HostCase::TearDown();
    EXPECT_EQ(TheHost().LiveStringData(), startStringData_) << "string data not given back";
    EXPECT_EQ(Scratch().freed, Scratch().allocated) << "scratch memory not freed";
  }
  // The host's routes for this run.
  static bool HostCopiesCFStringFirst() { return TheRun().version >= 2012.0; }
  static bool HostCopiesStringData() { return TheRun().version >= 2013.0; }

 private:
  long startStringData_ = 0;
};

// A new CFString of UTF-16 units (the caller releases it).
inline CFStringRef NewCFString(const std::u16string &units) {
  return CFStringCreateWithCharacters(kCFAllocatorDefault, reinterpret_cast<const UniChar *>(units.data()),
                                      CFIndex(units.size()));
}

// The UTF-16 units of `cf`.
inline std::u16string UnitsOf(CFStringRef cf) {
  std::u16string units(size_t(CFStringGetLength(cf)), u'\0');
  CFStringGetCharacters(cf, CFRangeMake(0, CFIndex(units.size())), reinterpret_cast<UniChar *>(&units[0]));
  return units;
}

// `count` copies of `piece`.
template <typename S>
S Repeat(const S &piece, size_t count) {
  S out;
  for (size_t i = 0; i < count; i++) out += piece;
  return out;
}

#endif
