// The variable-length numbers of the compressed dyld information (rebase and bind opcodes,
// the export trie): ULEB128 and SLEB128, read from [*p, end) and moving *p past them.
#ifndef QZX_MACHO_LEB128_H
#define QZX_MACHO_LEB128_H

#include <cstdint>

namespace macho {

// How a read ended: a whole number, the stream ending inside one, or more than 64 bits.
enum class LebRead {
  kOk,
  kTruncated,
  kOverlong,
};

inline LebRead ReadUleb(const uint8_t *&p, const uint8_t *end, uint64_t *value) {
  *value = 0;
  for (unsigned shift = 0;; shift += 7) {
    if (p >= end) return LebRead::kTruncated;
    uint8_t byte = *p++;
    if (shift >= 64 || (shift == 63 && (byte & 0x7E))) return LebRead::kOverlong;  // bits past the 64th
    *value |= uint64_t(byte & 0x7F) << shift;
    if (!(byte & 0x80)) return LebRead::kOk;
  }
}

// The bits are gathered unsigned: a shift into or past the sign bit of a signed number is
// undefined.
inline LebRead ReadSleb(const uint8_t *&p, const uint8_t *end, int64_t *value) {
  uint64_t bits = 0;
  unsigned shift = 0;
  uint8_t byte;
  do {
    if (p >= end) return LebRead::kTruncated;
    byte = *p++;
    if (shift >= 64) return LebRead::kOverlong;
    bits |= uint64_t(byte & 0x7F) << shift;
    shift += 7;
  } while (byte & 0x80);
  if (shift < 64 && (byte & 0x40)) bits |= ~uint64_t(0) << shift;
  *value = int64_t(bits);
  return LebRead::kOk;
}

}  // namespace macho

#endif
