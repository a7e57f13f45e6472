// A cursor over one stream of the compressed dyld information (rebase and bind opcodes, the
// export trie): bytes, ULEB128 and SLEB128 numbers and C strings, each checked against the
// stream's end. A failed read gives 0 (or ""), moves to the end and is remembered.
#ifndef QZX_MACHO_OPCODE_CURSOR_H
#define QZX_MACHO_OPCODE_CURSOR_H

#include <cstdint>
#include <cstring>
#include <string>

#include "leb128.h"

namespace macho {

class OpcodeCursor {
 public:
  OpcodeCursor(const uint8_t *begin, uint32_t size) : begin_(begin), p_(begin), end_(begin + size) {}

  bool AtEnd() const { return p_ >= end_; }
  bool failed() const { return failure_ != nullptr; }
  // Why the first failed read failed, or null.
  const char *failure() const { return failure_; }
  // Bytes read so far.
  uint32_t position() const { return uint32_t(p_ - begin_); }

  uint8_t Byte() {
    if (p_ >= end_) return Fail(LebRead::kTruncated);
    return *p_++;
  }

  uint64_t Uleb() {
    uint64_t value;
    LebRead read = ReadUleb(p_, end_, &value);
    return read == LebRead::kOk ? value : Fail(read);
  }

  int64_t Sleb() {
    int64_t value;
    LebRead read = ReadSleb(p_, end_, &value);
    return read == LebRead::kOk ? value : Fail(read);
  }

  std::string CString() {
    const void *nul = AtEnd() ? nullptr : std::memchr(p_, 0, end_ - p_);
    if (!nul) {
      Fail(LebRead::kTruncated);
      return "";
    }
    std::string text(reinterpret_cast<const char *>(p_), static_cast<const uint8_t *>(nul) - p_);
    p_ = static_cast<const uint8_t *>(nul) + 1;
    return text;
  }

 private:
  uint8_t Fail(LebRead read) {
    if (!failure_)
      failure_ = read == LebRead::kOverlong ? "hold an overlong number" : "end in the middle of an operand";
    p_ = end_;
    return 0;
  }
  const uint8_t *begin_;
  const uint8_t *p_;
  const uint8_t *end_;
  const char *failure_ = nullptr;
};

}  // namespace macho

#endif
