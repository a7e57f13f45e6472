// CFData2RBString (every byte, without text encoding) and CFURL2RBString (the text of the
// absolute URL, base resolved).
#include "TextBridge.h"
#include "text_test.h"

namespace {

using qzx_host::Value;

using CFData2RBStringTest = TextTest;

TEST_F(CFData2RBStringTest, KeepsEveryByteUntagged) {
  // The explicit lengths keep the zero bytes: from the bare literal, the second string would end
  // before its first byte. A conversion that stopped at a zero byte would lose data in every row
  // but the first.
  const std::string datas[] = {
      "x",
      std::string("\0a\0\0b\0", 6),
      std::string("\xFF\xFE\x00\x80", 4),
      std::string(5000, '\0'),
  };
  for (const std::string &bytes : datas) {
    CFDataRef d =
        CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8 *>(bytes.data()), CFIndex(bytes.size()));
    Value s = Value::AdoptString(CFData2RBString(d));
    // Released before the string is read, so the string's bytes must not depend on the CFData
    // still being there.
    CFRelease(d);
    ASSERT_FALSE(s.IsNil()) << bytes.size() << " bytes";
    EXPECT_EQ(host().StringBytes(s), bytes);
    EXPECT_EQ(host().StringEncoding(s), qzx_host::kEncodingNone);
  }
}

TEST_F(CFData2RBStringTest, EmptyOrNullDataGivesNil) {
  // An empty CFData is a real object of length 0, unlike the null below. Both give a null string,
  // so a caller cannot tell them apart by the result.
  CFDataRef empty = CFDataCreate(kCFAllocatorDefault, nullptr, 0);
  EXPECT_EQ(CFData2RBString(empty), nullptr);
  CFRelease(empty);
  EXPECT_EQ(CFData2RBString(nullptr), nullptr);
}

using CFURL2RBStringTest = TextTest;

TEST_F(CFURL2RBStringTest, GivesTheAbsoluteText) {
  // A relative text is resolved against its base: "../up.txt" under "/a/b/" drops "b/" and gives
  // "/a/up.txt". Percent escapes stay as written, so "%20" does not turn into a space.
  struct {
    const char *base;  // null: no base
    const char *url;
    const char *text;
  } cases[] = {
      {nullptr, "http://example.com/a%20b?q=1", "http://example.com/a%20b?q=1"},
      {nullptr, "file:///Volumes/Disk/Read%20Me.txt", "file:///Volumes/Disk/Read%20Me.txt"},
      {"http://example.com/dir/", "page.html?q=a%20b", "http://example.com/dir/page.html?q=a%20b"},
      {"http://example.com/a/b/", "../up.txt", "http://example.com/a/up.txt"},
      {"file:///Users/me/", "Pictures/", "file:///Users/me/Pictures/"},
  };
  for (const auto &c : cases) {
    CFURLRef base = nullptr;
    if (c.base) {
      CFStringRef baseText = CFStringCreateWithCString(kCFAllocatorDefault, c.base, kCFStringEncodingUTF8);
      base = CFURLCreateWithString(kCFAllocatorDefault, baseText, nullptr);
      CFRelease(baseText);
    }
    CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, c.url, kCFStringEncodingUTF8);
    CFURLRef url = CFURLCreateWithString(kCFAllocatorDefault, text, base);
    CFRelease(text);
    ASSERT_NE(url, nullptr) << c.url;
    // Counted once the URL exists and its text is released, so the base and the URL are already in
    // the number and only an object left over by the conversion can raise it.
    long urls = SimLiveCFObjects();

    Value s = Value::AdoptString(CFURL2RBString(url));
    EXPECT_EQ(SimLiveCFObjects(), urls) << "the absolute URL is released";
    EXPECT_EQ(s.ToUTF8(), c.text);
    EXPECT_EQ(host().StringEncoding(s), qzx_host::kEncodingUTF8);
    CFRelease(url);
    if (base) CFRelease(base);
  }
}

TEST_F(CFURL2RBStringTest, NullGivesNil) { EXPECT_EQ(CFURL2RBString(nullptr), nullptr); }

}  // namespace
