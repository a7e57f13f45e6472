// CFString operations that need Unicode data: normalization and comparison (through utf8proc).
#include "string_data.h"

#include <utf8proc.h>

#include <cstdlib>
#include <vector>

namespace {

using qzx_cf::StringData;

// The code points of UTF-16 units; a lone surrogate stands for itself.
std::vector<uint32_t> CodePoints(const std::u16string &chars) {
  std::vector<uint32_t> points;
  // Pairs shrink to one entry, so the unit count is an upper bound.
  points.reserve(chars.size());
  for (size_t i = 0; i < chars.size(); ++i) {
    uint32_t c = chars[i];
    // The bounds test comes before the look at the next unit, so a high surrogate at the end is
    // kept as it is.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < chars.size() && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
      ++i;
    }
    points.push_back(c);
  }
  return points;
}

// The utf8proc options of a normalization form; 0 for an unknown form.
int FormOptions(CFStringNormalizationForm form) {
  switch (form) {
    case kCFStringNormalizationFormD: return UTF8PROC_STABLE | UTF8PROC_DECOMPOSE;
    case kCFStringNormalizationFormKD: return UTF8PROC_STABLE | UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT;
    case kCFStringNormalizationFormC: return UTF8PROC_STABLE | UTF8PROC_COMPOSE;
    case kCFStringNormalizationFormKC: return UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_COMPAT;
    // Zero can signal failure because every known form sets at least one option bit.
    default: return 0;
  }
}

// Normalizes UTF-16 text; false when the text is not valid Unicode (lone surrogates).
bool NormalizeChars(const std::u16string &in, int options, std::u16string *out) {
  std::string utf8;
  // Failing here leaves out untouched, which CFStringCompare relies on.
  if (!qzx_cf::UTF16ToUTF8(in, &utf8)) return false;
  utf8proc_uint8_t *result = nullptr;
  // The length is passed explicitly, so embedded NULs do not end the text. On success utf8proc
  // allocates result, and this function has to free it.
  utf8proc_ssize_t n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t *>(utf8.data()),
                                    (utf8proc_ssize_t)utf8.size(), &result, (utf8proc_option_t)options);
  if (n < 0) return false;
  // The bytes are copied into a string before the buffer is released.
  bool ok = qzx_cf::UTF8ToUTF16(std::string(reinterpret_cast<char *>(result), (size_t)n), out);
  free(result);
  return ok;
}

// Lower-case folding of one code point for case-insensitive comparison.
uint32_t Fold(uint32_t c) {
  // Lone surrogates from CodePoints are not valid characters for utf8proc, so they compare by
  // their own value.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return c;
  return (uint32_t)utf8proc_tolower((utf8proc_int32_t)c);
}

}  // namespace

using namespace qzx_cf;

// Changes the string in place. An unknown form, an empty string or text with a lone surrogate
// leaves it as it was.
void CFStringNormalize(CFMutableStringRef theString, CFStringNormalizationForm theForm) {
  StringData *data = MutableStringDataOf(theString);
  int options = FormOptions(theForm);
  if (!data || !options || data->chars.empty()) return;
  std::u16string normalized;
  if (NormalizeChars(data->chars, options, &normalized)) data->chars = std::move(normalized);
}

// Orders by code point value, not by locale. A null sorts before any string, and two nulls are
// equal.
CFComparisonResult CFStringCompare(CFStringRef theString1, CFStringRef theString2,
                                   CFStringCompareFlags compareOptions) {
  StringData *a = StringDataOf(theString1), *b = StringDataOf(theString2);
  if (!a || !b) return a ? kCFCompareGreaterThan : (b ? kCFCompareLessThan : kCFCompareEqualTo);
  // Starting from copies gives a fallback: if normalization fails on a lone surrogate, that side
  // is compared as it stands.
  std::u16string left = a->chars, right = b->chars;
  // Decomposing both sides makes U+00E9 equal to "e" followed by U+0301.
  if (compareOptions & kCFCompareNonliteral) {
    NormalizeChars(a->chars, FormOptions(kCFStringNormalizationFormD), &left);
    NormalizeChars(b->chars, FormOptions(kCFStringNormalizationFormD), &right);
  }
  // Code points and UTF-16 units sort differently: U+FFFD is below U+1F600, yet its unit is above
  // the surrogate D83D.
  std::vector<uint32_t> p = CodePoints(left), q = CodePoints(right);
  bool fold = compareOptions & kCFCompareCaseInsensitive;
  for (size_t i = 0; i < p.size() && i < q.size(); ++i) {
    uint32_t x = fold ? Fold(p[i]) : p[i], y = fold ? Fold(q[i]) : q[i];
    if (x != y) return x < y ? kCFCompareLessThan : kCFCompareGreaterThan;
  }
  // With a common prefix the shorter text comes first, so "ab" is less than "abc".
  if (p.size() == q.size()) return kCFCompareEqualTo;
  return p.size() < q.size() ? kCFCompareLessThan : kCFCompareGreaterThan;
}
