// Encoding tables and converters: ASCII, ISO Latin 1, Windows Latin 1, Mac OS Roman, UTF-8,
// UTF-16 and UTF-32 in either byte order.
#include "encoding.h"

#include <cstring>

namespace qzx_cf {
namespace {

// Mac OS Roman, bytes 0x80-0xFF.
const UniChar kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7};

// Windows Latin 1 (code page 1252), bytes 0x80-0x9F; 0 marks a byte with no character.
const UniChar kWindowsLatin1High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The plain Unicode constant names no byte order, so code that uses it must choose one. The BE and
// LE constants fix it.
bool IsUTF16(CFStringEncoding e) {
  return e == kCFStringEncodingUnicode || e == kCFStringEncodingUTF16BE || e == kCFStringEncodingUTF16LE;
}
bool IsUTF32(CFStringEncoding e) {
  return e == kCFStringEncodingUTF32 || e == kCFStringEncodingUTF32BE || e == kCFStringEncodingUTF32LE;
}

// The character of one byte in an 8-bit encoding; -1 when the byte has none.
long DecodeByte(UInt8 byte, CFStringEncoding encoding) {
  // The four 8-bit encodings agree on ASCII below 0x80, so only the upper half needs a case of its
  // own.
  if (byte < 0x80) return byte;
  switch (encoding) {
    case kCFStringEncodingASCII: return -1;
    // ISO Latin 1 bytes equal their code points, which is why no table is needed.
    case kCFStringEncodingISOLatin1: return byte;
    case kCFStringEncodingMacRoman: return kMacRomanHigh[byte - 0x80];
    case kCFStringEncodingWindowsLatin1:
      // Code page 1252 departs from Latin 1 only in 0x80-0x9F, so the table covers just those 32
      // bytes.
      if (byte >= 0xA0) return byte;
      // A zero entry becomes -1, so byte 0x81 is an error and not a NUL character.
      return kWindowsLatin1High[byte - 0x80] ? kWindowsLatin1High[byte - 0x80] : -1;
    default: return -1;
  }
}

// The byte of a character in an 8-bit encoding; -1 when it has none.
int EncodeByte(UniChar c, CFStringEncoding encoding) {
  // Returning early for ASCII also keeps NUL from matching the zero entries that mark holes in the
  // Windows table.
  if (c < 0x80) return c;
  switch (encoding) {
    case kCFStringEncodingISOLatin1: return c <= 0xFF ? c : -1;
    case kCFStringEncodingWindowsLatin1:
      // U+0080-U+009F must fall through to the search, because in this encoding those byte values
      // stand for other characters.
      if (c >= 0xA0 && c <= 0xFF) return c;
      // The index gives the byte back: U+20AC sits at index 0 and encodes as 0x80.
      for (int i = 0; i < 32; ++i)
        if (kWindowsLatin1High[i] == c) return 0x80 + i;
      return -1;
    case kCFStringEncodingMacRoman:
      for (int i = 0; i < 128; ++i)
        if (kMacRomanHigh[i] == c) return 0x80 + i;
      return -1;
    // ASCII has no case above, so a character from 0x80 up ends here as unencodable.
    default: return -1;
  }
}

bool HostIsLittleEndian() {
  const uint16_t probe = 1;
  // The byte at the lowest address holds the 1 only when the low-order byte is stored first.
  return *reinterpret_cast<const uint8_t *>(&probe) == 1;
}

// Appends a code point as UTF-16.
void AppendCodePoint(uint32_t cp, std::u16string *out) {
  // Callers rule out values above U+10FFFF first; a larger one would overflow the surrogate ranges
  // below.
  if (cp < 0x10000) {
    out->push_back((char16_t)cp);
  } else {
    // Twenty bits remain after the subtraction, ten for each surrogate. U+1F600 leaves 0xF600,
    // whose halves 0x3D and 0x200 give D83D DE00.
    cp -= 0x10000;
    out->push_back((char16_t)(0xD800 + (cp >> 10)));
    out->push_back((char16_t)(0xDC00 + (cp & 0x3FF)));
  }
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool DecodeUTF8(const UInt8 *s, size_t n, std::u16string *out) {
  // Output is appended as decoding goes, so a false return leaves the characters before the bad
  // sequence in out. Callers clear it first.
  size_t i = 0;
  while (i < n) {
    uint32_t c = s[i];
    size_t extra;
    uint32_t min;
    if (c < 0x80) {
      out->push_back((char16_t)c);
      ++i;
      continue;
    }
    // A lead of 0xC0 or 0xC1 could only start an overlong form, and 0x80-0xBF are continuation
    // bytes; both reach the final else and fail.
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
      min = 0x80;
      c &= 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      min = 0x800;
      c &= 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      // Leads from 0xF5 up would encode values beyond U+10FFFF.
      extra = 3;
      min = 0x10000;
      c &= 0x07;
    } else return false;
    // The lead byte and its extra bytes must all be present. Since i < n, the subtraction cannot
    // wrap.
    if (n - i <= extra) return false;
    for (size_t k = 1; k <= extra; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      c = (c << 6) | (s[i + k] & 0x3F);
    }
    // The lead byte alone cannot exclude every bad value: E0 80 80 falls below min, ED A0 80 gives
    // the surrogate D800, and F4 90 80 80 gives 0x110000.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    AppendCodePoint(c, out);
    i += extra + 1;
  }
  return true;
}

// Builds the value arithmetically from single bytes, so p needs no alignment. Bytes FF FE read as
// 0xFEFF when little and as 0xFFFE otherwise.
uint32_t ReadUnit(const UInt8 *p, size_t size, bool little) {
  uint32_t v = 0;
  for (size_t k = 0; k < size; ++k) v |= (uint32_t)p[little ? k : size - 1 - k] << (8 * k);
  return v;
}

// UTF-16 or UTF-32 bytes; a BOM decides the order for the host-order encodings.
bool DecodeWide(const UInt8 *s, size_t n, CFStringEncoding encoding, std::u16string *out) {
  const size_t size = IsUTF16(encoding) ? 2 : 4;
  // A trailing partial unit makes the whole input invalid, and the check keeps the reads below
  // inside the buffer.
  if (n % size) return false;
  // Host order is the default; an explicit BE or LE encoding overrides it here, and a BOM may do
  // so below.
  bool little = HostIsLittleEndian();
  if (encoding == kCFStringEncodingUTF16BE || encoding == kCFStringEncodingUTF32BE) little = false;
  if (encoding == kCFStringEncodingUTF16LE || encoding == kCFStringEncodingUTF32LE) little = true;
  size_t i = 0;
  // With an explicit byte order a leading U+FEFF is kept as an ordinary character; only the
  // encodings without a fixed order consume it.
  if ((encoding == kCFStringEncodingUnicode || encoding == kCFStringEncodingUTF32) && n >= size) {
    if (ReadUnit(s, size, true) == 0xFEFF) {
      little = true;
      i = size;
    } else if (ReadUnit(s, size, false) == 0xFEFF) {
      little = false;
      i = size;
    }
  }
  for (; i < n; i += size) {
    uint32_t unit = ReadUnit(s + i, size, little);
    if (size == 2) {
      // UTF-16 units are copied without checking pairs, so a lone surrogate survives decoding. The
      // UTF-32 path below rejects surrogate values.
      out->push_back((char16_t)unit);
      continue;
    }
    if (unit > 0x10FFFF || (unit >= 0xD800 && unit <= 0xDFFF)) return false;
    AppendCodePoint(unit, out);
  }
  return true;
}

// The inverse of ReadUnit; out must have room for size bytes.
void WriteUnit(uint32_t v, size_t size, bool little, UInt8 *out) {
  for (size_t k = 0; k < size; ++k) out[little ? k : size - 1 - k] = (UInt8)(v >> (8 * k));
}

}  // namespace

bool EncodingSupported(CFStringEncoding e) {
  switch (e) {
    case kCFStringEncodingMacRoman:
    case kCFStringEncodingWindowsLatin1:
    case kCFStringEncodingISOLatin1:
    case kCFStringEncodingASCII:
    case kCFStringEncodingUTF8: return true;
    default: return IsUTF16(e) || IsUTF32(e);
  }
}

// An empty input succeeds even with a null pointer, because the length is tested first. On failure
// out may hold the part decoded so far, so callers should use it only after true.
bool DecodeBytes(const UInt8 *bytes, size_t length, CFStringEncoding encoding, bool isExternal, std::u16string *out) {
  out->clear();
  if (!EncodingSupported(encoding)) return false;
  if (length == 0) return true;
  if (!bytes) return false;
  if (encoding == kCFStringEncodingUTF8) {
    // The UTF-8 signature is dropped only for external data; otherwise it decodes to U+FEFF. The
    // wide decoder handles its own BOM whatever this flag says.
    if (isExternal && length >= 3 && memcmp(bytes, "\xEF\xBB\xBF", 3) == 0) {
      bytes += 3;
      length -= 3;
    }
    return DecodeUTF8(bytes, length, out);
  }
  if (IsUTF16(encoding) || IsUTF32(encoding)) return DecodeWide(bytes, length, encoding, out);
  // Every byte of an 8-bit encoding yields exactly one UTF-16 unit.
  out->reserve(length);
  for (size_t i = 0; i < length; ++i) {
    long c = DecodeByte(bytes[i], encoding);
    if (c < 0) return false;
    out->push_back((char16_t)c);
  }
  return true;
}

// Encodes the one character at chars and returns its byte count, or -1 when it cannot be
// represented. At least one unit must be available and out must hold four bytes. Callers advance
// by consumed, which is 2 only when a surrogate pair was joined.
int EncodeCharacter(const UniChar *chars, size_t available, CFStringEncoding encoding, UInt8 *out, size_t *consumed) {
  *consumed = 1;
  UniChar c = chars[0];
  uint32_t cp = c;
  bool highSurrogate = c >= 0xD800 && c <= 0xDBFF;
  bool lowSurrogate = c >= 0xDC00 && c <= 0xDFFF;
  // UTF-16 output goes unit by unit, so each half of a pair is written by its own call and a lone
  // surrogate passes through.
  if (IsUTF16(encoding)) {
    bool little =
        encoding == kCFStringEncodingUTF16LE || (encoding == kCFStringEncodingUnicode && HostIsLittleEndian());
    WriteUnit(c, 2, little, out);
    return 2;
  }
  if (encoding == kCFStringEncodingUTF8 || IsUTF32(encoding)) {
    // A low surrogate seen first has no partner before it, since a valid pair is consumed whole
    // from its high half.
    if (lowSurrogate) return -1;
    if (highSurrogate) {
      if (available < 2 || chars[1] < 0xDC00 || chars[1] > 0xDFFF) return -1;
      // Reverses the split in AppendCodePoint: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      cp = 0x10000 + (((uint32_t)c - 0xD800) << 10) + (chars[1] - 0xDC00);
      *consumed = 2;
    }
  }
  if (IsUTF32(encoding)) {
    bool little = encoding == kCFStringEncodingUTF32LE || (encoding == kCFStringEncodingUTF32 && HostIsLittleEndian());
    WriteUnit(cp, 4, little, out);
    return 4;
  }
  if (encoding == kCFStringEncodingUTF8) {
    if (cp < 0x80) {
      out[0] = (UInt8)cp;
      return 1;
    }
    // Two bytes carry 5 + 6 bits: U+00E9 becomes C3 A9.
    if (cp < 0x800) {
      out[0] = (UInt8)(0xC0 | (cp >> 6));
      out[1] = (UInt8)(0x80 | (cp & 0x3F));
      return 2;
    }
    // Three bytes carry 4 + 6 + 6 bits: U+20AC becomes E2 82 AC. Surrogates cannot arrive here, as
    // they were joined or refused above.
    if (cp < 0x10000) {
      out[0] = (UInt8)(0xE0 | (cp >> 12));
      out[1] = (UInt8)(0x80 | ((cp >> 6) & 0x3F));
      out[2] = (UInt8)(0x80 | (cp & 0x3F));
      return 3;
    }
    // Four bytes carry the pairs joined above: U+1F600 becomes F0 9F 98 80.
    out[0] = (UInt8)(0xF0 | (cp >> 18));
    out[1] = (UInt8)(0x80 | ((cp >> 12) & 0x3F));
    out[2] = (UInt8)(0x80 | ((cp >> 6) & 0x3F));
    out[3] = (UInt8)(0x80 | (cp & 0x3F));
    return 4;
  }
  // Surrogates match nothing in the 8-bit encodings, so characters beyond the BMP fail here with
  // -1.
  int byte = EncodeByte(c, encoding);
  if (byte < 0) return -1;
  out[0] = (UInt8)byte;
  return 1;
}

// Only the encodings without a fixed byte order get a mark, written in host order to match what
// EncodeCharacter emits. Others, UTF-8 included, get an empty string.
std::string ByteOrderMark(CFStringEncoding encoding) {
  UInt8 bom[4];
  if (encoding == kCFStringEncodingUnicode) {
    WriteUnit(0xFEFF, 2, HostIsLittleEndian(), bom);
    return std::string(reinterpret_cast<char *>(bom), 2);
  }
  if (encoding == kCFStringEncodingUTF32) {
    WriteUnit(0xFEFF, 4, HostIsLittleEndian(), bom);
    // The explicit length is needed because a UTF-32 mark contains zero bytes.
    return std::string(reinterpret_cast<char *>(bom), 4);
  }
  return std::string();
}

bool UTF8ToUTF16(const std::string &in, std::u16string *out) {
  out->clear();
  return DecodeUTF8(reinterpret_cast<const UInt8 *>(in.data()), in.size(), out);
}

bool UTF16ToUTF8(const std::u16string &in, std::string *out) {
  out->clear();
  const UniChar *chars = reinterpret_cast<const UniChar *>(in.data());
  for (size_t i = 0; i < in.size();) {
    UInt8 bytes[4];
    size_t used;
    int n = EncodeCharacter(chars + i, in.size() - i, kCFStringEncodingUTF8, bytes, &used);
    // A lone surrogate stops the conversion; out then keeps the text before it.
    if (n < 0) return false;
    out->append(reinterpret_cast<char *>(bytes), n);
    // A surrogate pair advances two units, so its low half is not encoded again.
    i += used;
  }
  return true;
}

}  // namespace qzx_cf
