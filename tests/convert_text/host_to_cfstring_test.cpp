// RBString2CFString: the host's own CFString where it has one (asked twice from 2012.0 on),
// else the string's bytes decoded in its encoding (untagged bytes as Mac OS Roman), read
// through the host's string data from 2013.0 on and from the string record before: UTF-16 as
// whole units, the wide encodings from every byte, any other encoding up to its first zero
// byte, every unit kept.
#include "TextBridge.h"
#include "text_test.h"

#include <cctype>
#include <memory>
#include <optional>

namespace {

using qzx_host::kEncodingMacRoman;
using qzx_host::kEncodingNone;
using qzx_host::kEncodingUTF16;
using qzx_host::kEncodingUTF16BE;
using qzx_host::kEncodingUTF16LE;
using qzx_host::kEncodingUTF8;

struct ToCFCase {
  const char *name;
  std::string bytes;
  uint32_t encoding;
  bool hostMakesIt;                         // the host has a CFString of its own for the string
  bool nil;                                 // no CFString (from the bytes, when the host makes none)
  std::u16string text;                      // the CFString's text
  std::optional<std::u16string> fromBytes;  // decoded from the bytes, where that differs
};

std::string B(const char *bytes, size_t n) { return std::string(bytes, n); }
std::u16string U(const char16_t *units, size_t n) { return std::u16string(units, n); }

// An EDID as Info gives it: 128 bytes that begin with a zero byte.
std::string Edid() {
  std::string edid = B("\0\xFF\xFF\xFF\xFF\xFF\xFF\0", 8);
  for (int i = 8; i < 128; i++) edid.push_back(char(i));
  return edid;
}

// From the bytes, the C-string encodings end at the first zero byte; UTF-16 goes as whole
// units and the wide encodings take every byte; no byte-order mark is read on that route
// (the host reads one in the host-order encodings for CFStrings of its own).
const ToCFCase kToCFCases[] = {
    {"UTF-8", "h\xC3\xA9llo", kEncodingUTF8, true, false, u"h\u00E9llo", {}},
    {"UTF-8 with U+0000 inside", B("ab\0cd", 5), kEncodingUTF8, true, false, U(u"ab\0cd", 5), u"ab"},
    {"UTF-8 empty", "", kEncodingUTF8, true, false, u"", {}},
    {"UTF-8 not valid", "\xFF\xFEok", kEncodingUTF8, false, true, u"", {}},
    {"UTF-8 with a byte-order mark",
     "\xEF\xBB\xBF"
     "A",
     kEncodingUTF8,
     true,
     false,
     u"\uFEFFA",
     {}},
    {"UTF-16", B("A\0\xE9\0", 4), kEncodingUTF16, true, false, u"A\u00E9", {}},
    {"UTF-16 with U+0000 inside", B("A\0\0\0B\0", 6), kEncodingUTF16, true, false, U(u"A\0B", 3), {}},
    {"UTF-16 with a byte-order mark",
     B("\xFF\xFE"
       "A\0",
       4),
     kEncodingUTF16, true, false, u"A", u"\uFEFFA"},
    {"UTF-16 starting with U+FFFE",
     B("\xFE\xFF"
       "A\0",
       4),
     kEncodingUTF16, true, false, u"\u4100", u"\uFFFEA"},
    {"UTF-16 of odd length", B("A\0B\0C", 5), kEncodingUTF16, false, false, u"AB", {}},
    {"UTF-16 of one byte", "A", kEncodingUTF16, false, false, u"", {}},
    {"UTF-16BE", B("\0A\0\xE9", 4), kEncodingUTF16BE, true, false, u"A\u00E9", {}},
    {"UTF-16BE with U+0000 inside", B("\0A\0\0\0B", 6), kEncodingUTF16BE, true, false, U(u"A\0B", 3), {}},
    {"UTF-16BE starting with U+FEFF", B("\xFE\xFF\0A", 4), kEncodingUTF16BE, true, false, u"\uFEFFA", {}},
    {"UTF-16LE", B("A\0\xE9\0", 4), kEncodingUTF16LE, true, false, u"A\u00E9", {}},
    {"UTF-16LE starting with U+FFFE",
     B("\xFE\xFF"
       "A\0",
       4),
     kEncodingUTF16LE,
     true,
     false,
     u"\uFFFEA",
     {}},
    {"UTF-32", B("A\0\0\0\x00\xF6\x01\0", 8), kCFStringEncodingUTF32, true, false, u"A\U0001F600", {}},
    {"UTF-32 with a byte-order mark",
     B("\xFF\xFE\0\0"
       "A\0\0\0",
       8),
     kCFStringEncodingUTF32, true, false, u"A", u"\uFEFFA"},
    {"UTF-32BE", B("\0\0\0A\0\0\0\xE9", 8), kCFStringEncodingUTF32BE, true, false, u"A\u00E9", {}},
    {"UTF-32LE starting with U+FEFF",
     B("\xFF\xFE\0\0"
       "A\0\0\0",
       8),
     kCFStringEncodingUTF32LE,
     true,
     false,
     u"\uFEFFA",
     {}},
    {"UTF-32LE of odd length", B("A\0\0\0B\0", 6), kCFStringEncodingUTF32LE, false, true, u"", {}},
    {"Mac OS Roman", "caf\x8E", kEncodingMacRoman, true, false, u"caf\u00E9", {}},
    {"Mac OS Roman with NUL inside", B("a\0\x8E", 3), kEncodingMacRoman, true, false, U(u"a\0\u00E9", 3), u"a"},
    {"no encoding", "caf\x8E \xA5", kEncodingNone, false, false, u"caf\u00E9 \u2022", {}},
    {"no encoding with NUL inside", B("ab\0cd", 5), kEncodingNone, false, false, u"ab", {}},
    {"no encoding, an EDID", Edid(), kEncodingNone, false, false, u"", {}},
    {"no encoding empty", "", kEncodingNone, false, true, u"", {}},
};

void PrintTo(const ToCFCase &c, std::ostream *out) { *out << c.name; }

class RBString2CFStringTest : public TextTest, public testing::WithParamInterface<ToCFCase> {};

TEST_P(RBString2CFStringTest, TakesTheRouteOfTheHostVersion) {
  const ToCFCase &c = GetParam();
  const bool hostEntry = !Withheld("REALGetStringCFString");
  const bool fromHost = hostEntry && c.hostMakesIt;
  qzx_host::Value s = qzx_host::Value::Bytes(c.bytes, c.encoding);
  long refs = host().RefCount(s);
  ResetEntryCalls();

  CFStringRef cf = RBString2CFString(s.String());
  // From the bytes, an empty string (an empty view) gives no CFString.
  if (!fromHost && (c.nil || c.bytes.empty())) {
    EXPECT_EQ(cf, nullptr);
  } else {
    ASSERT_NE(cf, nullptr);
    EXPECT_EQ(UnitsOf(cf), fromHost ? c.text : c.fromBytes.value_or(c.text));
    CFRelease(cf);
  }
  EXPECT_EQ(host().RefCount(s), refs) << "the argument is not consumed";

  // The host is asked for its CFString once, twice from 2012.0 on when it has none.
  int asked = !hostEntry ? 0 : (c.hostMakesIt || !HostCopiesCFStringFirst() ? 1 : 2);
  EXPECT_EQ(EntryCalls("REALGetStringCFString"), asked);
  // Only a string the host makes no CFString for is read through a view.
  bool viewed = !fromHost;
  bool stringData = viewed && HostCopiesStringData();
  bool record = viewed && !HostCopiesStringData();
  EXPECT_EQ(EntryCalls("PluginGetStringData"), stringData ? 1 : 0);
  EXPECT_EQ(EntryCalls("PluginDisposeStringData"), stringData ? 1 : 0);
  EXPECT_EQ(EntryCalls("REALLockString"), record ? 1 : 0);
  EXPECT_EQ(EntryCalls("REALUnlockString"), record ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Encodings, RBString2CFStringTest, testing::ValuesIn(kToCFCases),
                         [](const testing::TestParamInfo<ToCFCase> &info) {
                           std::string name;
                           for (const char *p = info.param.name; *p; p++)
                             name += std::isalnum((unsigned char)*p) ? *p : '_';
                           return name;
                         });

using RBString2CFStringEdges = TextTest;

TEST_F(RBString2CFStringEdges, NilGivesNullAndAsksNothing) {
  EXPECT_EQ(RBString2CFString(nullptr), nullptr);
  EXPECT_EQ(EntryCalls("REALGetStringCFString"), 0);
  EXPECT_EQ(EntryCalls("REALGetStringEncoding"), 0);
}

// A string record's bytes need not end in a NUL: the text is exactly the record's length of
// bytes, whatever follows them, and nothing past them is read (the exact-fit buffer below is
// caught by the address sanitizer when it is).
TEST_F(RBString2CFStringEdges, RecordBytesWithoutNulEndAtTheRecordLength) {
  struct {
    const char *name;
    std::string buffer;  // what the record's text pointer points one byte before
  } records[] = {
      {"followed by garbage", std::string("\x01", 1) + "NameGARBAGE"},
      {"ending with its allocation", std::string("\x01", 1) + "Name"},
  };
  for (const auto &r : records) {
    qzx_host::Value s = qzx_host::Value::Bytes("    ", kEncodingNone);
    REALstring rec = s.String();
    std::unique_ptr<char[]> buffer(new char[r.buffer.size()]);
    std::copy(r.buffer.begin(), r.buffer.end(), buffer.get());
    const char *own = rec->privateData;
    rec->privateData = buffer.get();
    rec->length = 4;

    CFStringRef cf = RBString2CFString(rec);
    rec->privateData = own;
    ASSERT_NE(cf, nullptr) << r.name;
    EXPECT_EQ(UnitsOf(cf), u"Name") << r.name;
    CFRelease(cf);
  }
}

// Text that the system cannot read where it is (C-string text without a zero byte in the
// view, UTF-16 units at an odd address) is copied: on the stack up to 256 bytes, else into
// scratch memory that is freed again; without room for the copy there is no CFString.
TEST_F(RBString2CFStringEdges, TextWithoutAZeroByteIsCopied) {
  for (size_t length : {1u, 256u, 257u, 100000u}) {
    std::string bytes(length, '\x8E');
    qzx_host::Value s = qzx_host::Value::Bytes(bytes, kEncodingNone);
    ResetScratch();
    CFStringRef cf = RBString2CFString(s.String());
    ASSERT_NE(cf, nullptr) << length;
    EXPECT_EQ(UnitsOf(cf), std::u16string(length, u'\u00E9')) << length;
    CFRelease(cf);
    std::vector<int64_t> heap;
    if (length > 256) heap.push_back(int64_t(length) + 1);
    EXPECT_EQ(Scratch().requested, heap) << length;

    ResetScratch();
    FailNextScratch();
    cf = RBString2CFString(s.String());
    EXPECT_EQ(cf == nullptr, length > 256) << length << " bytes, no room for a copy";
    if (cf != nullptr) CFRelease(cf);
  }
}

// The wide encodings at lengths from one unit to a million: the text comes back whole on
// either route (each run takes the one of its host).
TEST_F(RBString2CFStringEdges, WideTextComesBackWholeAtEveryLength) {
  const struct {
    const char *name;
    uint32_t encoding;
    size_t unitSize;
    bool bigEndian;
  } encodings[] = {
      {"UTF-16", kEncodingUTF16, 2, false},
      {"UTF-16BE", kEncodingUTF16BE, 2, true},
      {"UTF-16LE", kEncodingUTF16LE, 2, false},
      {"UTF-32", kCFStringEncodingUTF32, 4, false},
      {"UTF-32BE", kCFStringEncodingUTF32BE, 4, true},
  };
  for (const auto &e : encodings) {
    for (size_t units : {1u, 2u, 99u, 100u, 101u, 4096u, 1000000u}) {
      std::u16string text;
      std::string bytes;
      for (size_t i = 0; i < units; i++) {
        char16_t unit = char16_t(i % 3 == 2 ? 0 : 0x0041 + i % 0x0500);  // zeros inside
        text.push_back(unit);
        for (size_t b = 0; b < e.unitSize; b++) {
          size_t shift = 8 * (e.bigEndian ? e.unitSize - 1 - b : b);
          bytes.push_back(char(shift < 16 ? (unit >> shift) & 0xFF : 0));
        }
      }
      qzx_host::Value s = qzx_host::Value::Bytes(bytes, e.encoding);
      CFStringRef cf = RBString2CFString(s.String());
      ASSERT_NE(cf, nullptr) << e.name << ", " << units << " units";
      EXPECT_EQ(CFStringGetLength(cf), CFIndex(units)) << e.name;
      EXPECT_TRUE(UnitsOf(cf) == text) << e.name << ", " << units << " units";
      CFRelease(cf);
    }
  }
}

// A host string's text begins one byte after the record's buffer pointer, so its UTF-16 units
// need not be aligned for UniChar: the bridge hands CFStringCreateWithCharacters aligned units
// whatever the text's address, short text and text longer than its stack copy alike.
TEST_F(RBString2CFStringEdges, UTF16TextAtAnyAddress) {
  if (!Withheld("REALGetStringCFString")) GTEST_SKIP() << "the host makes these CFStrings itself";
  for (size_t units : {1u, 2u, 128u, 129u, 300u}) {
    std::u16string text;
    for (size_t i = 0; i < units; i++) text.push_back(char16_t(0x00E0 + i % 32));
    std::string bytes(reinterpret_cast<const char *>(text.data()), units * 2);
    for (int shift = 0; shift < 2; shift++) {
      qzx_host::Value s = qzx_host::Value::Bytes(bytes, kEncodingUTF16);
      REALstring rec = s.String();
      // The record's text at an even and at an odd address.
      std::unique_ptr<char[]> buffer(new char[bytes.size() + 4]);
      char *start = buffer.get() + 2 - reinterpret_cast<uintptr_t>(buffer.get()) % 2 + shift;
      std::copy(bytes.begin(), bytes.end(), start);
      char *before = start - 1;
      const char *own = rec->privateData;
      if (!HostCopiesStringData()) rec->privateData = before;
      ResetScratch();

      CFStringRef cf = RBString2CFString(rec);
      rec->privateData = own;
      ASSERT_NE(cf, nullptr) << units << " units";
      EXPECT_EQ(UnitsOf(cf), text) << units << " units";
      EXPECT_EQ(UnalignedUnitCalls(), 0) << units << " units, shift " << shift;
      CFRelease(cf);
    }
  }
}

}  // namespace
