// Conversions of item names between the POSIX file system and the File Manager's records.
#include "fs_names.h"
#include "fs_table.h"
#include "internal.h"

#include <algorithm>
#include <cstring>

namespace qzx_cf {
namespace {

// A normalized copy of a string as UTF-8; empty on failure.
std::string NormalizedUTF8(CFStringRef str, CFStringNormalizationForm form) {
  // A maximum length of 0 means no limit, which decomposition needs because it can lengthen the
  // string.
  CFMutableStringRef copy = CFStringCreateMutableCopy(nullptr, 0, str);
  std::string out;
  if (!copy) return out;
  CFStringNormalize(copy, form);
  StringToUTF8(copy, &out);
  CFRelease(copy);
  return out;
}

bool ValidName(const std::string &name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

// The record is cleared first, so a failed conversion leaves a name of length 0. Decomposing comes
// before the cut, so a composed "é" takes two of the 255 units.
void UnicodeName(const std::string &posixName, HFSUniStr255 *out) {
  memset(out, 0, sizeof *out);
  CFStringRef name = NewStringFromUTF8(SwapSeparators(posixName));
  if (!name) return;
  CFMutableStringRef decomposed = CFStringCreateMutableCopy(nullptr, 0, name);
  CFRelease(name);
  if (!decomposed) return;
  CFStringNormalize(decomposed, kCFStringNormalizationFormD);
  CFIndex length = std::min<CFIndex>(CFStringGetLength(decomposed), 255);
  out->length = (UInt16)length;
  CFStringGetCharacters(decomposed, CFRangeMake(0, length), out->unicode);
  CFRelease(decomposed);
}

bool PascalName(const std::string &posixName, Str63 out) {
  memset(out, 0, sizeof(Str63));
  CFStringRef name = NewStringFromUTF8(SwapSeparators(posixName));
  if (!name) return false;
  CFMutableStringRef composed = CFStringCreateMutableCopy(nullptr, 0, name);
  CFRelease(name);
  if (!composed) return false;
  // Mac OS Roman has a single byte for "é" but none for a combining accent, so a decomposed name
  // has to be composed first or its accents would turn into "?".
  CFStringNormalize(composed, kCFStringNormalizationFormC);
  UInt8 bytes[256];
  CFIndex used = 0;
  CFIndex length = CFStringGetLength(composed);
  CFIndex converted = CFStringGetBytes(composed, CFRangeMake(0, length), kCFStringEncodingMacRoman, '?', false, bytes,
                                       sizeof bytes, &used);
  CFRelease(composed);
  // converted counts UTF-16 units and falls short of length when the 256-byte buffer fills up;
  // used counts bytes. A 100-letter name converts completely but is refused for its 100 bytes.
  if (converted != length || used > 63) return false;
  out[0] = (UInt8)used;
  memcpy(out + 1, bytes, (size_t)used);
  return true;
}

bool PosixNameOfPascal(ConstStr255Param name, std::string *posixName) {
  CFStringRef str = CFStringCreateWithBytes(nullptr, name + 1, name[0], kCFStringEncodingMacRoman, false);
  if (!str) return false;
  std::string utf8;
  bool ok = StringToUTF8(str, &utf8);
  CFRelease(str);
  *posixName = SwapSeparators(utf8);
  // The check follows the swap, so it sees the POSIX form: "a/b" has become "a:b" and passes,
  // while "a:b" has become "a/b" and fails. posixName is overwritten even when the result is
  // false.
  return ok && ValidName(*posixName);
}

std::vector<std::string> PosixNamesOfUnicode(const UniChar *name, UniCharCount length) {
  std::vector<std::string> names;
  CFStringRef str = CFStringCreateWithCharacters(nullptr, name, (CFIndex)length);
  if (!str) return names;
  std::string asGiven;
  if (StringToUTF8(str, &asGiven)) names.push_back(SwapSeparators(asGiven));
  for (CFStringNormalizationForm form : {kCFStringNormalizationFormC, kCFStringNormalizationFormD}) {
    std::string normalized = SwapSeparators(NormalizedUTF8(str, form));
    // Skips repeats: a plain ASCII name is the same in all forms and gives one candidate, a
    // composed "é" gives two.
    if (std::find(names.begin(), names.end(), normalized) == names.end()) names.push_back(normalized);
  }
  CFRelease(str);
  // Also removes the empty strings that NormalizedUTF8 returns on failure, so callers never join
  // an empty name to a folder.
  names.erase(std::remove_if(names.begin(), names.end(), [](const std::string &n) { return !ValidName(n); }),
              names.end());
  return names;
}

}  // namespace qzx_cf
