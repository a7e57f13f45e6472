// Text encodings of the stand-in CFString: decoding bytes into UTF-16 and encoding UTF-16 units.
#pragma once

#include "internal.h"

namespace qzx_cf {

// True for the encodings this CFString converts.
bool EncodingSupported(CFStringEncoding encoding);

// Decodes bytes into UTF-16; false when a byte sequence is invalid in the encoding or the
// encoding is not supported. A byte-order mark is honoured for UTF-16 and UTF-32 in host order,
// and for UTF-8 when isExternal.
bool DecodeBytes(const UInt8 *bytes, size_t length, CFStringEncoding encoding, bool isExternal, std::u16string *out);

// Encodes the character at chars[0] (a surrogate pair counts as one for UTF-8 and UTF-32) into
// out (at least 4 bytes); gives the byte count and sets *consumed to the units used, or gives
// -1 when the character cannot be encoded.
int EncodeCharacter(const UniChar *chars, size_t available, CFStringEncoding encoding, UInt8 *out, size_t *consumed);

// The byte-order mark written for an external representation (empty for most encodings).
std::string ByteOrderMark(CFStringEncoding encoding);

}  // namespace qzx_cf
