// The compressed form's fixups: the rebase, bind, weak bind and lazy bind opcode streams of
// LC_DYLD_INFO decoded into entries, one per pointer, for the system's loader to apply and the
// post-link step to convert. i386 only: a pointer is 4 bytes.
//
// Both read every stream by the same rules, the stricter choice where the format leaves room:
// - an entry lies wholly inside the segment its opcodes named, and its address below 4 GB;
//   the running offset never wraps and never leaves its segment: an addition that takes it
//   past 32 bits or past the segment's end (the end itself is allowed, where a run of pointers
//   ends) is an error at once, whether or not an entry follows;
// - rebase and bind types are pointer, text absolute 32 or text pc-relative 32; bind symbol
//   flags are BIND_SYMBOL_FLAGS_WEAK_IMPORT (and, in the weak stream only,
//   BIND_SYMBOL_FLAGS_NON_WEAK_DEFINITION); the special ordinals are self, main executable and
//   flat lookup; an addend fits 32 bits; a bind names a symbol; anything else is an error;
// - the lazy stream is a run of entries, each ended by BIND_OPCODE_DONE and read from a fresh
//   state, made only of the opcodes a lazy entry has (library ordinal, symbol, segment and
//   offset, BIND_OPCODE_DO_BIND), as dyld's lazy binder reads one entry on its own;
// - the weak stream names no library (ordinal 0 in its entries); a symbol flagged as a strong
//   definition there is an entry with no place (segmentIndex kNoSegment);
// - a stream of more than kMaxEntries entries is taken for damage.
// An error is a reason without a file name ("rebase opcode 0x90 at 0x0 is not understood",
// positions counting from the stream's start): the loader adds " in PATH" to it, the post-link
// step prints it as "qzx_postlink: FILE: reason".
#ifndef QZX_MACHO_DYLD_OPCODES_H
#define QZX_MACHO_DYLD_OPCODES_H

#include <cstdint>
#include <string>
#include <vector>

#include "macho.h"
#include "opcode_cursor.h"

namespace macho {

constexpr uint32_t kPointerSize = 4;
constexpr uint32_t kMaxEntries = 1 << 22;  // a 16 MB table of pointers
constexpr uint32_t kNoSegment = 0xFFFFFFFF;

// A segment as the opcodes name it: by its index among the LC_SEGMENT commands.
struct SegmentRange {
  std::string name;
  uint32_t vmaddr, vmsize;
};

struct RebaseEntry {
  uint32_t segmentIndex, segmentOffset;
  uint32_t address;  // the segment's vmaddr + segmentOffset
  uint8_t type;      // REBASE_TYPE_*
};

struct BindEntry {
  uint32_t segmentIndex = kNoSegment, segmentOffset = 0;
  uint32_t address = 0;                       // the segment's vmaddr + segmentOffset
  uint8_t type = BIND_TYPE_POINTER;           // BIND_TYPE_*
  int32_t ordinal = BIND_SPECIAL_DYLIB_SELF;  // a library ordinal from 1, or BIND_SPECIAL_DYLIB_*
  std::string symbol;
  uint8_t flags = 0;  // BIND_SYMBOL_FLAGS_*
  int32_t addend = 0;

  bool WeakImport() const { return flags & BIND_SYMBOL_FLAGS_WEAK_IMPORT; }
};

enum class OpcodeStream { kRebase, kBind, kWeakBind, kLazyBind };

// Reads one stream entry by entry. Next gives the next entry, or false at the end of the
// stream or on an error, which error() then names ("" at a clean end).
class OpcodeReader {
 public:
  OpcodeReader(OpcodeStream stream, const uint8_t *opcodes, uint32_t size, const std::vector<SegmentRange> &segments);

  bool Next(RebaseEntry *entry);  // the rebase stream
  bool Next(BindEntry *entry);    // the bind streams
  const std::string &error() const { return error_; }

 private:
  void RebaseOpcode();
  void BindOpcode();
  bool LazyOpcode(uint8_t opcode) const;
  void SetType(uint8_t type);
  void SetSegment(uint8_t index, uint64_t offset);
  void SetOrdinal(uint64_t ordinal);
  void SetSpecialOrdinal(uint8_t immediate);
  void SetSymbol(uint8_t flags);
  void SetAddend(int64_t addend);
  void Advance(uint64_t delta);
  void Repeat(uint64_t count, uint64_t skip);
  bool Place(uint32_t *segmentIndex, uint32_t *segmentOffset, uint32_t *address);
  void Fail(const std::string &reason);
  bool Pending() const;

  OpcodeStream stream_;
  const char *name_;  // "rebase", "bind", "weak bind", "lazy bind"
  OpcodeCursor in_;
  const std::vector<SegmentRange> &segments_;
  uint32_t segment_ = kNoSegment;
  uint64_t offset_ = 0;             // in the segment, kept below 2^32
  uint64_t repeat_ = 0, step_ = 0;  // entries still to give at offset_, and the step between them
  uint32_t entries_ = 0;
  bool done_ = false, strong_ = false;
  BindEntry bind_;  // the bind state; its type field is the rebase type too
  std::string error_;
};

// Every entry of a stream; false with the reason in *error.
bool DecodeRebases(const uint8_t *opcodes, uint32_t size, const std::vector<SegmentRange> &segments,
                   std::vector<RebaseEntry> *entries, std::string *error);
bool DecodeBinds(OpcodeStream stream, const uint8_t *opcodes, uint32_t size, const std::vector<SegmentRange> &segments,
                 std::vector<BindEntry> *entries, std::string *error);

}  // namespace macho

#endif
