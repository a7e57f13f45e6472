// CFUUID: 16 bytes; new ones are random (version 4).
#include "internal.h"

#include <cstdio>
#include <cstring>
#include <random>

namespace qzx_cf {
namespace {

// Stores sixteen raw bytes per UUID and converts them from and to the usual hyphenated hex text.
// Random creation and parsing both fill a plain byte array, then hand it to
// CFUUIDCreateFromUUIDBytes, the one place where an object is made. Equality and hashing work on
// the same bytes, so two objects with equal content count as the same value.
struct UUIDData {
  CFUUIDBytes bytes;
};

Boolean UUIDEqual(CFTypeRef a, CFTypeRef b) {
  return memcmp(&Data<UUIDData>(a)->bytes, &Data<UUIDData>(b)->bytes, sizeof(CFUUIDBytes)) == 0;
}
CFHashCode UUIDHash(CFTypeRef obj) {
  CFHashCode hash;
  // Takes the leading bytes as the hash. Equal UUIDs have equal bytes, so their hashes agree as
  // the runtime requires.
  memcpy(&hash, &Data<UUIDData>(obj)->bytes, sizeof hash);
  return hash;
}

int HexValue(UniChar c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// The null finalizer fits because the bytes own no memory or references.
const ClassInfo kUUIDClass = {"CFUUID", nullptr, UUIDEqual, UUIDHash, nullptr};

}  // namespace qzx_cf

using namespace qzx_cf;

CFTypeID CFUUIDGetTypeID(void) { return kUUIDType; }

CFUUIDRef CFUUIDCreate(CFAllocatorRef alloc) {
  std::random_device source;
  UInt8 raw[16];
  for (int i = 0; i < 16; i += 4) {
    // Four draws of 32 bits fill the 16 bytes.
    uint32_t word = source();
    memcpy(raw + i, &word, 4);
  }
  // The high bits are overwritten after the random fill, leaving 122 random bits. Byte 6 then
  // prints as 4x, and byte 8 lies in 0x80-0xBF.
  raw[6] = (UInt8)((raw[6] & 0x0F) | 0x40);  // version 4
  raw[8] = (UInt8)((raw[8] & 0x3F) | 0x80);  // variant 1
  CFUUIDBytes bytes;
  memcpy(&bytes, raw, 16);
  return CFUUIDCreateFromUUIDBytes(alloc, bytes);
}

CFUUIDRef CFUUIDCreateFromUUIDBytes(CFAllocatorRef, CFUUIDBytes bytes) {
  // The bytes are stored as given, with no check of version or variant.
  return (CFUUIDRef)NewObject<UUIDData>(kUUIDType, UUIDData{bytes});
}

CFUUIDRef CFUUIDCreateFromString(CFAllocatorRef alloc, CFStringRef uuidStr) {
  const std::u16string *chars = StringChars(uuidStr);
  // Only the bare 36-character form passes, 32 digits and 4 hyphens, without braces.
  if (!chars || chars->size() != 36) return nullptr;
  UInt8 raw[16];
  size_t out = 0;
  for (size_t i = 0; i < 36;) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if ((*chars)[i] != '-') return nullptr;
      ++i;
      continue;
    }
    // Every group has an even number of digits, so a pair never spans a hyphen and i + 1 stays
    // below 36. Either letter case is accepted.
    int high = HexValue((*chars)[i]), low = HexValue((*chars)[i + 1]);
    if (high < 0 || low < 0) return nullptr;
    raw[out++] = (UInt8)(high * 16 + low);
    i += 2;
  }
  CFUUIDBytes bytes;
  memcpy(&bytes, raw, 16);
  return CFUUIDCreateFromUUIDBytes(alloc, bytes);
}

CFStringRef CFUUIDCreateString(CFAllocatorRef, CFUUIDRef uuid) {
  const UUIDData *data = DataIf<UUIDData>(uuid, kUUIDType);
  if (!data) return nullptr;
  // The sixteen one-byte fields lie next to each other, so they can be read as an array from the
  // first.
  const UInt8 *b = &data->bytes.byte0;
  // The text needs 36 characters and a terminator, which fits in 40.
  char text[40];
  snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0], b[1], b[2],
           b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return NewStringFromUTF8(text);
}

// A null or an object of another type gives sixteen zero bytes, since a struct result has no null
// of its own.
CFUUIDBytes CFUUIDGetUUIDBytes(CFUUIDRef uuid) {
  const UUIDData *data = DataIf<UUIDData>(uuid, kUUIDType);
  CFUUIDBytes bytes;
  memset(&bytes, 0, sizeof bytes);
  return data ? data->bytes : bytes;
}
