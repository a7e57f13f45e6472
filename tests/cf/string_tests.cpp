// CFString: the five byte encodings both ways, characters that cannot be encoded, buffers that
// are too small, normalization and comparison.
#include "cf_test_support.h"

#include <cstring>
#include <vector>

namespace {

// Checks CFString mostly through tables, with UTF-16 units as the common middle: bytes are decoded
// to units, compared, and encoded again. Two counts run through the conversion tests and must not
// be mixed up, since CFStringGetBytes returns the characters converted and reports the bytes used
// through its last argument. Strings from Create calls and MakeString are released by the test
// that made them, while CFSTR constants are not. Failed conversions are ordinary results, and the
// one misuse record expected here comes from a null string.
class StringTest : public CFTest {};

// Both vectors must spell the same text, though their lengths may differ: the UTF-8 row has 10
// bytes but 5 units, because its last four bytes become a surrogate pair.
struct EncodingCase {
  const char *name;
  CFStringEncoding encoding;
  std::vector<UInt8> bytes;    // the text in the encoding
  std::vector<UniChar> chars;  // the same text as UTF-16
};

// The rows favour bytes on which the encodings disagree: 0x80 is U+0080 in ISO Latin 1 but U+20AC
// in Windows Latin 1. No row may hold a zero byte, since the way back is measured with strlen.
const EncodingCase kEncodingCases[] = {
    {"ASCII", kCFStringEncodingASCII, {'A', 'z', '~'}, {'A', 'z', '~'}},
    {"UTF-8",
     kCFStringEncodingUTF8,
     {'a', 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80},
     {'a', 0x00E9, 0x20AC, 0xD83D, 0xDE00}},
    {"MacRoman", kCFStringEncodingMacRoman, {0x8E, 0xA5, 0xDB, 0xF0, 0xCA}, {0x00E9, 0x2022, 0x20AC, 0xF8FF, 0x00A0}},
    {"ISO Latin 1", kCFStringEncodingISOLatin1, {0xE9, 0x80, 0xFF}, {0x00E9, 0x0080, 0x00FF}},
    {"Windows Latin 1", kCFStringEncodingWindowsLatin1, {0xE9, 0x80, 0x99, 0x9F}, {0x00E9, 0x20AC, 0x2122, 0x0178}},
};

TEST_F(StringTest, EncodingsDecodeAndEncodeBothWays) {
  for (const EncodingCase &c : kEncodingCases) {
    CFStringRef str = CFStringCreateWithBytes(nullptr, c.bytes.data(), (CFIndex)c.bytes.size(), c.encoding, false);
    ASSERT_NE(str, nullptr) << c.name;
    // Must hold before the characters are fetched, because the range below is built from the
    // expected length and could otherwise reach past the string.
    ASSERT_EQ(CFStringGetLength(str), (CFIndex)c.chars.size()) << c.name;
    std::vector<UniChar> chars(c.chars.size());
    CFStringGetCharacters(str, CFRangeMake(0, (CFIndex)chars.size()), chars.data());
    EXPECT_EQ(chars, c.chars) << c.name;

    char buffer[64];
    ASSERT_TRUE(CFStringGetCString(str, buffer, sizeof buffer, c.encoding)) << c.name;
    EXPECT_EQ(std::vector<UInt8>(buffer, buffer + strlen(buffer)), c.bytes) << c.name;

    // Exactly text plus NUL fits; one byte less does not.
    EXPECT_TRUE(CFStringGetCString(str, buffer, (CFIndex)c.bytes.size() + 1, c.encoding)) << c.name;
    EXPECT_FALSE(CFStringGetCString(str, buffer, (CFIndex)c.bytes.size(), c.encoding)) << c.name;
    CFRelease(str);
  }
}

// One bad sequence rejects the whole input, even after a valid 'a'; nothing is replaced or cut
// short. The overlong row would spell '/' in two bytes, and the surrogate row would give U+D800.
TEST_F(StringTest, BytesInvalidInTheEncodingGiveNull) {
  struct Case {
    const char *name;
    CFStringEncoding encoding;
    std::vector<UInt8> bytes;
  } cases[] = {
      {"ASCII high byte", kCFStringEncodingASCII, {'a', 0x80}},
      {"UTF-8 truncated", kCFStringEncodingUTF8, {'a', 0xC3}},
      {"UTF-8 overlong", kCFStringEncodingUTF8, {0xC0, 0xAF}},
      {"UTF-8 surrogate", kCFStringEncodingUTF8, {0xED, 0xA0, 0x80}},
      {"UTF-8 stray continuation", kCFStringEncodingUTF8, {0x80}},
      {"Windows Latin 1 unassigned", kCFStringEncodingWindowsLatin1, {0x81}},
      {"UTF-16 odd length", kCFStringEncodingUnicode, {'a', 0, 'b'}},
      {"unknown encoding", 0x7777, {'a'}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(CFStringCreateWithBytes(nullptr, c.bytes.data(), (CFIndex)c.bytes.size(), c.encoding, false), nullptr)
        << c.name;
}

TEST_F(StringTest, CharactersThatCannotBeEncodedFail) {
  struct Case {
    UniChar c;
    CFStringEncoding encoding;
  } cases[] = {
      {0x00E9, kCFStringEncodingASCII},         {0x20AC, kCFStringEncodingISOLatin1},
      {0x0100, kCFStringEncodingWindowsLatin1}, {0x00A4, kCFStringEncodingMacRoman},
      {0xD800, kCFStringEncodingUTF8},
  };
  for (const Case &c : cases) {
    // The leading 'a' can be encoded in all the encodings listed, so a result of 1 tells a stop at
    // the second character from a failure at the first.
    UniChar chars[2] = {'a', c.c};
    CFStringRef str = CFStringCreateWithCharacters(nullptr, chars, 2);
    char buffer[16] = "unchanged";
    // CFStringGetCString takes no loss byte, so one character that does not fit the encoding fails
    // the whole call.
    EXPECT_FALSE(CFStringGetCString(str, buffer, sizeof buffer, c.encoding)) << std::hex << c.c;
    CFIndex used = -1;
    // A loss byte of 0 means no substitute: conversion ends at the first character it cannot
    // encode and returns how many it converted.
    EXPECT_EQ(CFStringGetBytes(str, CFRangeMake(0, 2), c.encoding, 0, false, (UInt8 *)buffer, 16, &used), 1);
    EXPECT_EQ(used, 1) << "conversion stops before the character";
    EXPECT_EQ(CFStringGetBytes(str, CFRangeMake(0, 2), c.encoding, '?', false, (UInt8 *)buffer, 16, &used), 2);
    EXPECT_EQ(buffer[1], '?') << "the loss byte stands in";
    CFRelease(str);
  }
}

TEST_F(StringTest, CStringsUTF16AndConstants) {
  // The literal is split because a hex escape takes in as many hex digits as follow, and the final
  // 'e' would be read as part of \x9F.
  CFStringRef str = CFStringCreateWithCString(nullptr,
                                              "Gr\xC3\xBC\xC3\x9F"
                                              "e",
                                              kCFStringEncodingUTF8);
  EXPECT_EQ(CFStringGetLength(str), 5);
  EXPECT_EQ(CFStringGetCharacterAtIndex(str, 3), 0x00DF);
  // An index past the end gives 0 here.
  EXPECT_EQ(CFStringGetCharacterAtIndex(str, 99), 0);
  // The bound is 3 bytes per UTF-16 unit, so 5 units give 15. A surrogate pair needs 4 bytes for
  // its two units, which stays within it.
  EXPECT_EQ(CFStringGetMaximumSizeForEncoding(5, kCFStringEncodingUTF8), 15);
  UInt8 utf16[16];
  CFIndex used = 0;
  // Returns 5 characters while used becomes 10 bytes, two for each unit. In big-endian order 'G'
  // is stored as 0 and then 'G'.
  EXPECT_EQ(CFStringGetBytes(str, CFRangeMake(0, 5), kCFStringEncodingUTF16BE, 0, false, utf16, sizeof utf16, &used),
            5);
  EXPECT_EQ(used, 10);
  EXPECT_EQ(utf16[0], 0);
  EXPECT_EQ(utf16[1], 'G');
  EXPECT_EQ(CFStringGetBytes(str, CFRangeMake(0, 5), kCFStringEncodingUTF8, 0, false, nullptr, 0, &used), 5);
  EXPECT_EQ(used, 7) << "a null buffer only measures";
  CFRelease(str);
  EXPECT_STREQ(CFStringGetCStringPtr(CFSTR("plain"), kCFStringEncodingASCII), "plain");
  EXPECT_EQ(CFStringCreateWithCString(nullptr, nullptr, kCFStringEncodingUTF8), nullptr);
  char buffer[4];
  EXPECT_FALSE(CFStringGetCString(nullptr, buffer, 4, kCFStringEncodingUTF8));
  // Only the second call is recorded: the null C string given to CFStringCreateWithCString is not
  // a CF object and just gives null.
  EXPECT_EQ(TakeMisuse(), Records{NullGiven("CFStringGetCString")});
  // A size of 0 leaves no room even for the closing NUL.
  EXPECT_FALSE(CFStringGetCString(CFSTR("a"), buffer, 0, kCFStringEncodingUTF8));
}

TEST_F(StringTest, ByteOrderMarks) {
  const UInt8 big[] = {0xFE, 0xFF, 0x00, 'A'}, little[] = {0xFF, 0xFE, 'A', 0x00};
  for (const UInt8 *bytes : {big, little}) {
    CFStringRef str = CFStringCreateWithBytes(nullptr, bytes, 4, kCFStringEncodingUnicode, true);
    EXPECT_EQ(Text(str), "A") << "the mark decides the order and is dropped";
    CFRelease(str);
  }
  UInt8 out[8];
  CFIndex used = 0;
  // The true argument asks for a byte order mark: 2 bytes for the mark and 2 for 'A' make 4, while
  // the returned count of 1 leaves the mark out.
  EXPECT_EQ(CFStringGetBytes(CFSTR("A"), CFRangeMake(0, 1), kCFStringEncodingUnicode, 0, true, out, sizeof out, &used),
            1);
  EXPECT_EQ(used, 4);
  // The mark just written tells the reader the order, so the round trip holds on a machine of
  // either byte order.
  CFStringRef back = CFStringCreateWithBytes(nullptr, out, used, kCFStringEncodingUnicode, true);
  EXPECT_EQ(Text(back), "A");
  CFRelease(back);
  const UInt8 utf8[] = {0xEF, 0xBB, 0xBF, 'x'};
  CFStringRef external = CFStringCreateWithBytes(nullptr, utf8, 4, kCFStringEncodingUTF8, true);
  EXPECT_EQ(CFStringGetLength(external), 1);
  CFStringRef internal = CFStringCreateWithBytes(nullptr, utf8, 4, kCFStringEncodingUTF8, false);
  EXPECT_EQ(CFStringGetLength(internal), 2) << "without the external flag the mark is a character";
  CFRelease(external);
  CFRelease(internal);
}

// Forms D and C use canonical mappings only, so D leaves the ligature U+FB01 alone, while the
// compatibility form KD splits it into 'f' and 'i'.
TEST_F(StringTest, NormalizationForms) {
  struct Case {
    CFStringNormalizationForm form;
    std::vector<UniChar> in, out;
  } cases[] = {
      {kCFStringNormalizationFormD, {0x00E9, 'x'}, {'e', 0x0301, 'x'}},
      {kCFStringNormalizationFormD, {0x00C5}, {'A', 0x030A}},
      {kCFStringNormalizationFormD, {0xFB01}, {0xFB01}},
      {kCFStringNormalizationFormKD, {0xFB01}, {'f', 'i'}},
      {kCFStringNormalizationFormC, {'e', 0x0301}, {0x00E9}},
      {kCFStringNormalizationFormKC, {0x2460}, {'1'}},
  };
  for (const Case &c : cases) {
    CFStringRef in = CFStringCreateWithCharacters(nullptr, c.in.data(), (CFIndex)c.in.size());
    // Normalization works in place and so needs a mutable string; a maximum length of 0 sets no
    // limit, which matters when decomposition makes the text longer.
    CFMutableStringRef str = CFStringCreateMutableCopy(nullptr, 0, in);
    CFStringNormalize(str, c.form);
    // Sized after normalizing, because the length can change: U+00E9 and 'x' go in as 2 units and
    // come out of form D as 3.
    std::vector<UniChar> out((size_t)CFStringGetLength(str));
    CFStringGetCharacters(str, CFRangeMake(0, (CFIndex)out.size()), out.data());
    EXPECT_EQ(out, c.out) << "form " << c.form;
    CFRelease(str);
    CFRelease(in);
  }
  CFStringNormalize((CFMutableStringRef)CFSTR("immutable"), kCFStringNormalizationFormD);  // ignored
}

TEST_F(StringTest, MutationAndCopies) {
  CFMutableStringRef str = CFStringCreateMutable(nullptr, 0);
  CFStringAppend(str, CFSTR("ab"));
  // Source and target are the same object, so the append must take the text as it was before
  // growing: "ab" becomes "abab".
  CFStringAppend(str, str);
  CFStringAppendCString(str, "\xC3\xA9", kCFStringEncodingUTF8);
  EXPECT_EQ(Text(str), "abab\xC3\xA9");
  // Copying a mutable string must give a separate object, otherwise the "!" appended below would
  // show up in the copy.
  CFStringRef copy = CFStringCreateCopy(nullptr, str);
  EXPECT_NE(copy, (CFStringRef)str);
  CFStringAppend(str, CFSTR("!"));
  EXPECT_EQ(Text(copy), "abab\xC3\xA9");
  CFStringRef copyOfCopy = CFStringCreateCopy(nullptr, copy);
  // The same pointer comes back, yet the call still gives the caller a reference, so both releases
  // below are needed.
  EXPECT_EQ(copyOfCopy, copy) << "an immutable string's copy is the string";
  // The cast changes only the static type; the object stays immutable and the append has no
  // effect.
  CFStringAppend((CFMutableStringRef)copy, CFSTR("x"));
  EXPECT_EQ(Text(copy), "abab\xC3\xA9") << "immutable strings do not change";
  CFRelease(copyOfCopy);
  CFRelease(copy);
  CFRelease(str);
}

// Without flags the order follows character values, so "ABC" comes before "abc" ('A' is 0x41, 'a'
// is 0x61), and a prefix comes before the longer text. The nonliteral flag makes 'e' plus a
// combining accent equal to the single accented character.
TEST_F(StringTest, Comparison) {
  struct Case {
    const char *a, *b;
    CFStringCompareFlags flags;
    CFComparisonResult expected;
  } cases[] = {
      {"abc", "abc", 0, kCFCompareEqualTo},
      {"abc", "abd", 0, kCFCompareLessThan},
      {"abc", "ab", 0, kCFCompareGreaterThan},
      {"ABC", "abc", 0, kCFCompareLessThan},
      {"ABC", "abc", kCFCompareCaseInsensitive, kCFCompareEqualTo},
      {"\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9", kCFCompareCaseInsensitive, kCFCompareEqualTo},
      {"e\xCC\x81", "\xC3\xA9", kCFCompareNonliteral, kCFCompareEqualTo},
  };
  for (const Case &c : cases) {
    CFStringRef a = MakeString(c.a), b = MakeString(c.b);
    EXPECT_EQ(CFStringCompare(a, b, c.flags), c.expected) << c.a << " vs " << c.b;
    CFRelease(a);
    CFRelease(b);
  }
  // Two strings built separately from the same text must be equal and share a hash, as lookup in a
  // hashed collection requires.
  CFStringRef a = MakeString("same"), b = MakeString("same");
  EXPECT_TRUE(CFEqual(a, b));
  EXPECT_EQ(CFHash(a), CFHash(b));
  CFRelease(a);
  CFRelease(b);
}

}  // namespace
