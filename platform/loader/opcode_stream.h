// Reading the compressed dyld information: bytes, ULEB128 and SLEB128 numbers and C strings,
// each checked against the end of its stream.
#ifndef QZX_LOADER_OPCODE_STREAM_H
#define QZX_LOADER_OPCODE_STREAM_H

#include <cstdint>
#include <cstring>
#include <string>

#include "leb128.h"

namespace qzxloader {

// Failure is sticky: a read that runs past the end sets failed_, moves p_ to the end and yields 0
// or an empty string. Loops on AtEnd() therefore stop by themselves, but callers must test
// failed(), because those results are also valid data. The bytes are borrowed and must outlive the
// stream.
class OpcodeStream {
 public:
  OpcodeStream(const uint8_t *begin, uint32_t size) : p_(begin), end_(begin + size) {}

  bool AtEnd() const { return p_ >= end_; }
  bool failed() const { return failed_; }
  uint32_t offset(const uint8_t *begin) const { return uint32_t(p_ - begin); }

  uint8_t Byte() {
    if (p_ >= end_) return Fail();
    return *p_++;
  }

  uint64_t Uleb() {
    uint64_t value;
    return macho::ReadUleb(p_, end_, &value) == macho::LebRead::kOk ? value : Fail();
  }

  int64_t Sleb() {
    int64_t value;
    return macho::ReadSleb(p_, end_, &value) == macho::LebRead::kOk ? value : Fail();
  }

  // The search for the terminator stops at end_. Bytes 5F 61 00 give "_a" and leave p_ just after
  // the zero.
  std::string CString() {
    const void *nul = std::memchr(p_, 0, end_ - p_);
    if (!nul) {
      Fail();
      return "";
    }
    std::string text(reinterpret_cast<const char *>(p_), static_cast<const uint8_t *>(nul) - p_);
    p_ = static_cast<const uint8_t *>(nul) + 1;
    return text;
  }

 private:
  uint8_t Fail() {
    failed_ = true;
    p_ = end_;
    return 0;
  }
  const uint8_t *p_;
  const uint8_t *end_;
  bool failed_ = false;
};

}  // namespace qzxloader

#endif
