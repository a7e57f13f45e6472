// Decoding the rebase and bind opcode streams into entries (the rules are in the header).
#include "dyld_opcodes.h"

namespace macho {
namespace {

// The highest 32-bit offset, held in 64 bits so that ULEB operands can be compared with it before
// they are narrowed.
constexpr uint64_t kMaxOffset = 0xFFFFFFFF;

const char *StreamName(OpcodeStream stream) {
  switch (stream) {
    case OpcodeStream::kRebase: return "rebase";
    case OpcodeStream::kBind: return "bind";
    case OpcodeStream::kWeakBind: return "weak bind";
    case OpcodeStream::kLazyBind: return "lazy bind";
  }
  return "";
}

}  // namespace

OpcodeReader::OpcodeReader(OpcodeStream stream, const uint8_t *opcodes, uint32_t size,
                           const std::vector<SegmentRange> &segments)
    : stream_(stream), name_(StreamName(stream)), in_(opcodes, size), segments_(segments) {
  // The rebase stream keeps its running type in bind_ too; a stream that never sets one slides
  // plain pointers.
  if (stream == OpcodeStream::kRebase) bind_.type = REBASE_TYPE_POINTER;
}

// Keeps the first failure, since later ones may only follow from it. Any error makes Pending true,
// which stops the reading of opcodes.
void OpcodeReader::Fail(const std::string &reason) {
  if (error_.empty()) error_ = reason;
}

// Whether an entry waits to be given, or the stream has ended or failed.
bool OpcodeReader::Pending() const { return repeat_ != 0 || strong_ || done_ || !error_.empty() || in_.AtEnd(); }

// Reads opcodes only until an entry is due; later calls drain the same run without reading more. A
// run of count 0 yields nothing and reading goes on. False means either the end or a failure, and
// the caller asks error() which.
bool OpcodeReader::Next(RebaseEntry *entry) {
  while (!Pending()) RebaseOpcode();
  if (!error_.empty() || repeat_ == 0) return false;
  entry->type = bind_.type;
  return Place(&entry->segmentIndex, &entry->segmentOffset, &entry->address);
}

bool OpcodeReader::Next(BindEntry *entry) {
  while (!Pending()) BindOpcode();
  if (!error_.empty()) return false;
  // Handled before the repeat_ test, because a strong definition comes from the symbol opcode
  // alone, with no bind opcode to set repeat_.
  if (strong_) {  // a strong definition of the weak stream: a name and its flags, no place
    strong_ = false;
    *entry = BindEntry{};
    entry->symbol = bind_.symbol, entry->flags = bind_.flags, entry->ordinal = 0;
    return true;
  }
  if (repeat_ == 0) return false;
  // Checked when a place is to be bound, not when the name is read.
  if (bind_.symbol.empty()) {
    Fail(std::string("a ") + name_ + " names no symbol");
    return false;
  }
  *entry = bind_;
  return Place(&entry->segmentIndex, &entry->segmentOffset, &entry->address);
}

// The place of the entry at the running offset, which then moves on by one step.
bool OpcodeReader::Place(uint32_t *segmentIndex, uint32_t *segmentOffset, uint32_t *address) {
  // A lazy stream gets here as well when an entry after a DONE does not set its segment again.
  if (segment_ == kNoSegment) {
    Fail(std::string("a ") + name_ + " comes before any segment is set");
    return false;
  }
  const SegmentRange &segment = segments_[segment_];
  // The first test keeps the subtraction from wrapping. In a segment of 0x1000 bytes, offset 0xFFC
  // is the last that fits; 0xFFD leaves only 3 bytes.
  if (offset_ > segment.vmsize || segment.vmsize - offset_ < kPointerSize) {
    Fail(std::string("a ") + name_ + " at offset " + Hex(offset_) + " points past the end of segment " + segment.name);
    return false;
  }
  // A word may end exactly at 4 GB: vmaddr 0xFFFFF000 with offset 0xFFC is accepted, since its
  // last byte is 0xFFFFFFFF.
  if (segment.vmaddr + offset_ + kPointerSize > kMaxOffset + 1) {
    Fail(std::string("a ") + name_ + " address overflows 32 bits");
    return false;
  }
  // Counted over the whole stream, because a few opcode bytes can ask for a huge run or go over
  // the same places again.
  if (++entries_ > kMaxEntries) {
    Fail(std::string(name_) + " opcodes hold more than " + std::to_string(kMaxEntries) + " entries");
    return false;
  }
  *segmentIndex = segment_;
  *segmentOffset = uint32_t(offset_);
  *address = segment.vmaddr + uint32_t(offset_);
  // The entry is already filled in, so if this step leaves the segment the caller still gets the
  // entry, and the next call to Next reports the error.
  --repeat_;
  Advance(step_);
  return true;
}

// Moves the running offset on; past 32 bits or past the end of its segment is an error at once.
void OpcodeReader::Advance(uint64_t delta) {
  // Written as a subtraction so that a large delta cannot wrap the sum; offset_ never passes
  // kMaxOffset. The offset thus only moves forward, and going back takes a new segment opcode.
  if (delta > kMaxOffset - offset_) {
    Fail(std::string(name_) + " address overflows 32 bits");
    repeat_ = 0;
    return;
  }
  offset_ += delta;
  // An offset equal to vmsize is allowed, since that is where a run ending on the segment's last
  // word leaves it. Place refuses an entry there.
  if (segment_ != kNoSegment && offset_ > segments_[segment_].vmsize) {
    Fail(std::string(name_) + " offset " + Hex(offset_) + " lies past the end of segment " + segments_[segment_].name);
    repeat_ = 0;
  }
}

// `count` entries from the running offset, each `skip` bytes after the end of the one before.
void OpcodeReader::Repeat(uint64_t count, uint64_t skip) {
  repeat_ = count;
  // A skip of 4 gives a step of 8, so a run from offset 0 has its entries at 0, 8 and 16. An
  // oversized skip becomes 2^32, which Advance refuses at any offset, instead of wrapping when the
  // pointer size is added.
  step_ = skip > kMaxOffset ? kMaxOffset + 1 : kPointerSize + skip;
}

void OpcodeReader::SetType(uint8_t type) {
  // The rebase and bind types share their numbers.
  if (type < REBASE_TYPE_POINTER || type > REBASE_TYPE_TEXT_PCREL32)
    Fail(std::string(name_) + " type " + std::to_string(type) + " is not understood");
  bind_.type = type;
}

void OpcodeReader::SetSegment(uint8_t index, uint64_t offset) {
  // Returning here keeps a bad index out of segment_, which Place and Advance use to index
  // segments_.
  if (index >= segments_.size()) {
    Fail(std::string(name_) + " names segment " + std::to_string(index) + ", which does not exist");
    return;
  }
  segment_ = index;
  // Starts from zero so that Advance checks the new offset against the new segment, whatever the
  // old offset was.
  offset_ = 0;
  Advance(offset);
}

void OpcodeReader::SetOrdinal(uint64_t ordinal) {
  // Larger values would turn negative in int32_t, and the negative ordinals are the special ones.
  if (ordinal > 0x7FFFFFFF)
    Fail(std::string(name_) + " library ordinal " + std::to_string(ordinal) + " is out of range");
  bind_.ordinal = int32_t(ordinal);
}

void OpcodeReader::SetSpecialOrdinal(uint8_t immediate) {
  // Extends the sign of the 4-bit immediate by setting the upper four bits: 0xE becomes 0xFE,
  // which is -2. Zero is kept apart because it would otherwise become -16.
  int32_t ordinal = immediate == 0 ? 0 : int32_t(int8_t(BIND_OPCODE_MASK | immediate));
  if (ordinal < BIND_SPECIAL_DYLIB_FLAT_LOOKUP)
    Fail(std::string(name_) + " special library ordinal " + std::to_string(ordinal) + " is not understood");
  bind_.ordinal = ordinal;
}

void OpcodeReader::SetSymbol(uint8_t flags) {
  uint8_t known = BIND_SYMBOL_FLAGS_WEAK_IMPORT;
  // Only the weak stream may mark a strong definition; elsewhere the flag is an error, and strong_
  // then stays false.
  if (stream_ == OpcodeStream::kWeakBind) known |= BIND_SYMBOL_FLAGS_NON_WEAK_DEFINITION;
  if (flags & ~known) Fail(std::string(name_) + " symbol flags " + Hex(flags) + " are not understood");
  bind_.flags = flags;
  bind_.symbol = in_.CString();
  strong_ = (flags & BIND_SYMBOL_FLAGS_NON_WEAK_DEFINITION) && error_.empty() && !in_.failed();
}

void OpcodeReader::SetAddend(int64_t addend) {
  // Compared in 64 bits, before the cast could drop the upper half.
  if (addend < INT32_MIN || addend > INT32_MAX)
    Fail(std::string(name_) + " addend " + std::to_string(addend) + " does not fit 32 bits");
  bind_.addend = int32_t(addend);
}

void OpcodeReader::RebaseOpcode() {
  uint32_t at = in_.position();
  uint8_t byte = in_.Byte();
  uint8_t immediate = byte & REBASE_IMMEDIATE_MASK;
  switch (byte & REBASE_OPCODE_MASK) {
    case REBASE_OPCODE_DONE: done_ = true; break;
    case REBASE_OPCODE_SET_TYPE_IMM: SetType(immediate); break;
    case REBASE_OPCODE_SET_SEGMENT_AND_OFFSET_ULEB: SetSegment(immediate, in_.Uleb()); break;
    case REBASE_OPCODE_ADD_ADDR_ULEB: Advance(in_.Uleb()); break;
    // An immediate of 3 moves the offset by 12 bytes.
    case REBASE_OPCODE_ADD_ADDR_IMM_SCALED: Advance(immediate * kPointerSize); break;
    case REBASE_OPCODE_DO_REBASE_IMM_TIMES: Repeat(immediate, 0); break;
    case REBASE_OPCODE_DO_REBASE_ULEB_TIMES: Repeat(in_.Uleb(), 0); break;
    case REBASE_OPCODE_DO_REBASE_ADD_ADDR_ULEB: Repeat(1, in_.Uleb()); break;
    case REBASE_OPCODE_DO_REBASE_ULEB_TIMES_SKIPPING_ULEB: {
      // The count precedes the skip in the stream. It is read in its own statement because C++
      // does not fix the order in which two arguments of one call are evaluated.
      uint64_t count = in_.Uleb();
      Repeat(count, in_.Uleb());
      break;
    }
    default: Fail(std::string(name_) + " opcode " + Hex(byte) + " at " + Hex(at) + " is not understood");
  }
  // A truncated operand may already have changed the running state, but Next tests the error
  // before it gives an entry.
  if (in_.failed()) Fail(std::string(name_) + " opcodes " + in_.failure());
}

// The opcodes a lazy entry is made of.
bool OpcodeReader::LazyOpcode(uint8_t opcode) const {
  // Type, addend and the advancing or repeating binds are left out, so a lazy entry binds one
  // place at a time.
  switch (opcode) {
    case BIND_OPCODE_DONE:
    case BIND_OPCODE_SET_DYLIB_ORDINAL_IMM:
    case BIND_OPCODE_SET_DYLIB_ORDINAL_ULEB:
    case BIND_OPCODE_SET_DYLIB_SPECIAL_IMM:
    case BIND_OPCODE_SET_SYMBOL_TRAILING_FLAGS_IMM:
    case BIND_OPCODE_SET_SEGMENT_AND_OFFSET_ULEB:
    case BIND_OPCODE_DO_BIND: return true;
    default: return false;
  }
}

void OpcodeReader::BindOpcode() {
  uint32_t at = in_.position();
  uint8_t byte = in_.Byte();
  uint8_t opcode = byte & BIND_OPCODE_MASK, immediate = byte & BIND_IMMEDIATE_MASK;
  bool ordinal = opcode >= BIND_OPCODE_SET_DYLIB_ORDINAL_IMM && opcode <= BIND_OPCODE_SET_DYLIB_SPECIAL_IMM;
  bool misplaced =
      (stream_ == OpcodeStream::kLazyBind && !LazyOpcode(opcode)) || (stream_ == OpcodeStream::kWeakBind && ordinal);
  // Opcodes above the known range pass on to the switch, whose default reports them as not
  // understood rather than misplaced.
  if (misplaced && opcode <= BIND_OPCODE_DO_BIND_ULEB_TIMES_SKIPPING_ULEB) {
    Fail(std::string(name_) + " opcode " + Hex(byte) + " at " + Hex(at) + " does not belong in the " + name_ +
         " opcodes");
    return;
  }
  switch (opcode) {
    case BIND_OPCODE_DONE:
      if (stream_ != OpcodeStream::kLazyBind) {
        done_ = true;
        break;
      }
      // DONE closes one lazy entry, not the stream, which ends with its bytes. Zero padding after
      // an entry just repeats this reset.
      bind_ = BindEntry{};  // the next lazy entry starts afresh
      segment_ = kNoSegment, offset_ = 0;
      break;
    case BIND_OPCODE_SET_DYLIB_ORDINAL_IMM: SetOrdinal(immediate); break;
    case BIND_OPCODE_SET_DYLIB_ORDINAL_ULEB: SetOrdinal(in_.Uleb()); break;
    case BIND_OPCODE_SET_DYLIB_SPECIAL_IMM: SetSpecialOrdinal(immediate); break;
    case BIND_OPCODE_SET_SYMBOL_TRAILING_FLAGS_IMM: SetSymbol(immediate); break;
    case BIND_OPCODE_SET_TYPE_IMM: SetType(immediate); break;
    case BIND_OPCODE_SET_ADDEND_SLEB: SetAddend(in_.Sleb()); break;
    case BIND_OPCODE_SET_SEGMENT_AND_OFFSET_ULEB: SetSegment(immediate, in_.Uleb()); break;
    case BIND_OPCODE_ADD_ADDR_ULEB: Advance(in_.Uleb()); break;
    case BIND_OPCODE_DO_BIND: Repeat(1, 0); break;
    case BIND_OPCODE_DO_BIND_ADD_ADDR_ULEB: Repeat(1, in_.Uleb()); break;
    // An immediate of 2 skips 8 bytes after the 4-byte pointer, so the offset moves by 12.
    case BIND_OPCODE_DO_BIND_ADD_ADDR_IMM_SCALED: Repeat(1, immediate * kPointerSize); break;
    case BIND_OPCODE_DO_BIND_ULEB_TIMES_SKIPPING_ULEB: {
      uint64_t count = in_.Uleb();
      Repeat(count, in_.Uleb());
      break;
    }
    default: Fail(std::string(name_) + " opcode " + Hex(byte) + " at " + Hex(at) + " is not understood");
  }
  if (in_.failed()) Fail(std::string(name_) + " opcodes " + in_.failure());
}

bool DecodeRebases(const uint8_t *opcodes, uint32_t size, const std::vector<SegmentRange> &segments,
                   std::vector<RebaseEntry> *entries, std::string *error) {
  OpcodeReader reader(OpcodeStream::kRebase, opcodes, size, segments);
  // Entries decoded before a failure stay in the vector, so the result has to be checked before
  // they are used.
  for (RebaseEntry entry; reader.Next(&entry);) entries->push_back(entry);
  *error = reader.error();
  return error->empty();
}

bool DecodeBinds(OpcodeStream stream, const uint8_t *opcodes, uint32_t size, const std::vector<SegmentRange> &segments,
                 std::vector<BindEntry> *entries, std::string *error) {
  OpcodeReader reader(stream, opcodes, size, segments);
  // The type of `entry` selects the Next that reads bind opcodes; `stream` only decides which of
  // them are allowed and what DONE means.
  for (BindEntry entry; reader.Next(&entry);) entries->push_back(entry);
  *error = reader.error();
  return error->empty();
}

}  // namespace macho
