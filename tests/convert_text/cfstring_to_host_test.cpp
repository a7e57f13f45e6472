// CFString2RBString: the UTF-8 host string of a CFString, through a stack buffer under 100
// UTF-16 units and a heap buffer of six bytes a unit from 100, freed on every path.
#include "TextBridge.h"
#include "text_test.h"

#include <cctype>

namespace {

struct ToHostCase {
  const char *name;
  std::u16string units;
  bool nil;          // the conversion gives nil
  std::string utf8;  // else the host string's bytes
};

std::u16string WithNul(const std::u16string &before, const std::u16string &after) {
  return before + std::u16string(1, u'\0') + after;
}

const ToHostCase kToHostCases[] = {
    {"empty", u"", true, ""},
    {"one unit", u"a", false, "a"},
    {"99 units of three bytes each", Repeat<std::u16string>(u"\u20AC", 99), false, Repeat<std::string>("\u20AC", 99)},
    {"100 units", Repeat<std::u16string>(u"\u20AC", 100), false, Repeat<std::string>("\u20AC", 100)},
    {"1000 units", Repeat<std::u16string>(u"ab\u00E9", 333) + u"z", false, Repeat<std::string>("ab\u00E9", 333) + "z"},
    {"U+0000 inside", WithNul(u"ab", u"cd"), false, "ab"},
    {"U+0000 first", WithNul(u"", u"cd"), true, ""},
    {"U+0000 inside, 150 units", WithNul(Repeat<std::u16string>(u"x", 140), u"123456789"), false,
     Repeat<std::string>("x", 140)},
    {"outside the BMP, 98 units", Repeat<std::u16string>(u"\U0001F600", 49), false,
     Repeat<std::string>("\U0001F600", 49)},
    {"outside the BMP, 100 units", Repeat<std::u16string>(u"\U0001F600", 50), false,
     Repeat<std::string>("\U0001F600", 50)},
    {"unpaired surrogate",
     u"a\xD800"
     u"b",
     true, ""},
    {"unpaired surrogate, 121 units", Repeat<std::u16string>(u"a", 120) + u"\xDC00", true, ""},
};

class CFString2RBStringTest : public TextTest, public testing::WithParamInterface<ToHostCase> {};

TEST_P(CFString2RBStringTest, ConvertsThroughTheBufferOfItsLength) {
  const ToHostCase &c = GetParam();
  CFStringRef cf = NewCFString(c.units);
  ASSERT_NE(cf, nullptr);
  qzx_host::Value s = qzx_host::Value::AdoptString(CFString2RBString(cf));
  CFRelease(cf);

  if (c.nil) {
    EXPECT_TRUE(s.IsNil());
  } else {
    ASSERT_FALSE(s.IsNil());
    EXPECT_EQ(host().StringBytes(s), c.utf8);
    EXPECT_EQ(host().StringEncoding(s), qzx_host::kEncodingUTF8);
  }
  const int64_t n = int64_t(c.units.size());
  if (n == 0) {
    EXPECT_TRUE(CStringCapacities().empty());
    EXPECT_TRUE(Scratch().requested.empty());
  } else if (n < 100) {
    EXPECT_EQ(CStringCapacities(), std::vector<CFIndex>{600});
    EXPECT_TRUE(Scratch().requested.empty()) << "no heap buffer under 100 units";
  } else {
    EXPECT_EQ(CStringCapacities(), std::vector<CFIndex>{CFIndex(n * 6)});
    EXPECT_EQ(Scratch().requested, std::vector<int64_t>{n * 6});
    EXPECT_EQ(Scratch().allocated, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, CFString2RBStringTest, testing::ValuesIn(kToHostCases),
                         [](const testing::TestParamInfo<ToHostCase> &info) {
                           std::string name;
                           for (const char *p = info.param.name; *p; p++)
                             name += std::isalnum((unsigned char)*p) ? *p : '_';
                           return name;
                         });

using CFString2RBStringEdges = TextTest;

TEST_F(CFString2RBStringEdges, NullGivesNil) {
  EXPECT_EQ(CFString2RBString(nullptr), nullptr);
  EXPECT_TRUE(CStringCapacities().empty());
}

TEST_F(CFString2RBStringEdges, HeapBufferThatCannotBeAllocatedGivesNil) {
  CFStringRef cf = NewCFString(Repeat<std::u16string>(u"q", 100));
  FailNextScratch();
  EXPECT_EQ(CFString2RBString(cf), nullptr);
  EXPECT_EQ(Scratch().requested, std::vector<int64_t>{600});
  EXPECT_TRUE(CStringCapacities().empty());
  CFRelease(cf);
}

// Six bytes a unit is computed in 64 bits: a length whose buffer does not fit 32 bits (or
// cannot be had) gives nil, never a buffer of the wrapped size.
TEST_F(CFString2RBStringEdges, LengthWhoseBufferDoesNotFitGivesNil) {
  const CFIndex lengths[] = {
      357913941,   // 2147483646 bytes: fits, but cannot be had here
      357913942,   // 2147483652 bytes: above 32-bit signed
      715827883,   // 4294967298 bytes: 2 in 32 bits
      2147483647,  // the longest CFString
  };
  CFStringRef cf = NewCFString(u"abc");
  for (CFIndex units : lengths) {
    ResetScratch();
    ReportNextStringLength(units);
    EXPECT_EQ(CFString2RBString(cf), nullptr) << units;
    EXPECT_EQ(Scratch().requested, std::vector<int64_t>{int64_t(units) * 6}) << units;
    EXPECT_TRUE(CStringCapacities().empty()) << units << ": converted into a short buffer";
  }
  CFRelease(cf);
}

}  // namespace
