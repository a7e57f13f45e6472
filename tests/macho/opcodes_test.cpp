// The decoder of the rebase and bind opcode streams on hand-written streams, each with its
// exact entries (and the exact reason where the stream is refused). Two segments: __TEXT at 0
// (0x1000 bytes) and __DATA at 0x1000 (0x100 bytes).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dyld_opcodes.h"

namespace {

using macho::OpcodeStream;

// A segment's position in this list is the number the opcodes name it by: 0x21 sets segment 1,
// __DATA, and 0x22 names a third one that does not exist. __DATA is small enough for a two-byte
// ULEB to reach its end: 0x80 0x02 is 0 + (2 << 7) = 0x100, one past the last byte. It starts at
// 0x1000, so an entry that mixed up offset and address would show.
const std::vector<macho::SegmentRange> kSegments = {{"__TEXT", 0x0, 0x1000}, {"__DATA", 0x1000, 0x100}};

// "segment:offset address type", and for a bind "ordinal symbol flags addend" after it; a strong
// definition of the weak stream has no place: "- symbol flags".
std::string Describe(const macho::RebaseEntry &e) {
  // The address is printed beside the offset and so checked by itself: offset 0x8 in __DATA must
  // come with 0x1008. The type is a bare number after t: 1 for a pointer, 2 for text absolute, 3
  // for text pc-relative.
  return std::to_string(e.segmentIndex) + ":" + macho::Hex(e.segmentOffset) + " " + macho::Hex(e.address) + " t" +
         std::to_string(e.type);
}

// Overloaded on the entry type, so that both branches of the test fill the same list of strings
// and share one comparison.
std::string Describe(const macho::BindEntry &e) {
  std::string tail = e.symbol + " f" + std::to_string(e.flags);
  // kNoSegment marks a strong definition. Its type, ordinal and addend are left out of the text
  // along with its place, so the expected strings pin nothing about them.
  if (e.segmentIndex == macho::kNoSegment) return "- " + tail;
  // The ordinal is signed: 0x3F and 0x3E come out as o-1 and o-2. Ordinal and addend stand in
  // decimal, offset and address in hex.
  return std::to_string(e.segmentIndex) + ":" + macho::Hex(e.segmentOffset) + " " + macho::Hex(e.address) + " t" +
         std::to_string(e.type) + " o" + std::to_string(e.ordinal) + " " + tail + " a" + std::to_string(e.addend);
}

// One stream and what decoding it must give. A stream can have both entries and an error, since
// the decoder keeps what it read before the fault: 0x53 at offset 0xf8 asks for three rebases,
// gives 0xf8 and 0xfc, and fails at 0x100.
struct Case {
  const char *name;
  // Chooses the decoder and the rules with it. The same byte 0x51 is one rebase in kRebase, a
  // pointer type in kBind, and refused in kLazyBind.
  OpcodeStream stream;
  std::vector<uint8_t> opcodes;
  std::vector<std::string> entries;  // those given before an error too
  // Left out where the stream must decode: the test reads an empty error as success, so a case
  // that must fail has to give its text.
  std::string error = "";
};

// The symbol opcode for "_a" with flags.
#define SYM(flags) uint8_t(0x40 | (flags)), '_', 'a', 0

// The high four bits of an opcode byte choose the operation and the low four carry a small
// operand; ULEB and SLEB operands follow in bytes of seven bits, lowest first. In the first case
// 0x11 sets type 1, 0x21 0x08 goes to offset 8 of segment 1, and 0x53 rebases three times, 4 bytes
// apart: 0x8, 0xc, 0x10. A skip counts from the end of the pointer, so 0x80 0x03 0x04 advances 4 +
// 4 each time: 0x0, 0x8, 0x10, with the next rebase at 0x18.
const Case kCases[] = {
    // Rebases.
    {"type, segment and offset, immediate times",
     OpcodeStream::kRebase,
     {0x11, 0x21, 0x08, 0x53, 0x00},
     {"1:0x8 0x1008 t1", "1:0xc 0x100c t1", "1:0x10 0x1010 t1"}},
    {"pointer is the type before any is set", OpcodeStream::kRebase, {0x21, 0x00, 0x51}, {"1:0x0 0x1000 t1"}},
    {"ULEB offset of two bytes, ULEB times",
     OpcodeStream::kRebase,
     {0x21, 0x80, 0x01, 0x60, 0x02},
     {"1:0x80 0x1080 t1", "1:0x84 0x1084 t1"}},
    {"add ULEB", OpcodeStream::kRebase, {0x21, 0x00, 0x30, 0x10, 0x51}, {"1:0x10 0x1010 t1"}},
    {"add immediate, scaled by the pointer size", OpcodeStream::kRebase, {0x21, 0x00, 0x43, 0x51}, {"1:0xc 0x100c t1"}},
    {"rebase and add ULEB past the pointer",
     OpcodeStream::kRebase,
     {0x21, 0x00, 0x70, 0x08, 0x51},
     {"1:0x0 0x1000 t1", "1:0xc 0x100c t1"}},
    {"ULEB times skipping ULEB past each pointer",
     OpcodeStream::kRebase,
     {0x21, 0x00, 0x80, 0x03, 0x04, 0x51},
     {"1:0x0 0x1000 t1", "1:0x8 0x1008 t1", "1:0x10 0x1010 t1", "1:0x18 0x1018 t1"}},
    {"text absolute and pc-relative types",
     OpcodeStream::kRebase,
     {0x12, 0x20, 0x10, 0x51, 0x13, 0x51},
     {"0:0x10 0x10 t2", "0:0x14 0x14 t3"}},
    {"zero times", OpcodeStream::kRebase, {0x21, 0x00, 0x50, 0x60, 0x00, 0x51}, {"1:0x0 0x1000 t1"}},
    {"done ends the stream", OpcodeStream::kRebase, {0x21, 0x00, 0x51, 0x00, 0x51}, {"1:0x0 0x1000 t1"}},
    {"the last pointer of a segment", OpcodeStream::kRebase, {0x21, 0xFC, 0x01, 0x51}, {"1:0xfc 0x10fc t1"}},
    {"type 0", OpcodeStream::kRebase, {0x10}, {}, "rebase type 0 is not understood"},
    {"type 4", OpcodeStream::kRebase, {0x14}, {}, "rebase type 4 is not understood"},
    {"unknown opcode", OpcodeStream::kRebase, {0x21, 0x00, 0x90}, {}, "rebase opcode 0x90 at 0x2 is not understood"},
    {"no such segment", OpcodeStream::kRebase, {0x22, 0x00}, {}, "rebase names segment 2, which does not exist"},
    {"before any segment", OpcodeStream::kRebase, {0x51}, {}, "a rebase comes before any segment is set"},
    {"at the end of its segment",
     OpcodeStream::kRebase,
     {0x21, 0x80, 0x02, 0x51},
     {},
     "a rebase at offset 0x100 points past the end of segment __DATA"},
    {"half inside its segment",
     OpcodeStream::kRebase,
     {0x21, 0xFE, 0x01, 0x51},
     {},
     "a rebase at offset 0xfe points past the end of segment __DATA"},
    {"a run that ends at its segment's end",
     OpcodeStream::kRebase,
     {0x21, 0xF8, 0x01, 0x52},
     {"1:0xf8 0x10f8 t1", "1:0xfc 0x10fc t1"}},
    {"an offset set past its segment",
     OpcodeStream::kRebase,
     {0x21, 0x81, 0x02},
     {},
     "rebase offset 0x101 lies past the end of segment __DATA"},
    {"an addition past its segment",
     OpcodeStream::kRebase,
     {0x21, 0xFC, 0x01, 0x30, 0x08},
     {},
     "rebase offset 0x104 lies past the end of segment __DATA"},
    {"a skip past its segment after the last pointer",
     OpcodeStream::kRebase,
     {0x21, 0xF8, 0x01, 0x80, 0x01, 0x08},
     {"1:0xf8 0x10f8 t1"},
     "rebase offset 0x104 lies past the end of segment __DATA"},
    {"repeated past its segment",
     OpcodeStream::kRebase,
     {0x21, 0xF8, 0x01, 0x53},
     {"1:0xf8 0x10f8 t1", "1:0xfc 0x10fc t1"},
     "a rebase at offset 0x100 points past the end of segment __DATA"},
    // A 32-bit offset would wrap back to 4 here; it is refused instead.
    {"an addition past 32 bits",
     OpcodeStream::kRebase,
     {0x21, 0x08, 0x30, 0xFC, 0xFF, 0xFF, 0xFF, 0x0F, 0x51},
     {},
     "rebase address overflows 32 bits"},
    {"a skip past 32 bits",
     OpcodeStream::kRebase,
     {0x21, 0x00, 0x80, 0x02, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01},
     {"1:0x0 0x1000 t1"},
     "rebase address overflows 32 bits"},
    {"ULEB of more than 64 bits",
     OpcodeStream::kRebase,
     {0x30, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x02},
     {},
     "rebase opcodes hold an overlong number"},
    {"truncated ULEB", OpcodeStream::kRebase, {0x21, 0x80}, {}, "rebase opcodes end in the middle of an operand"},
    {"overlong ULEB",
     OpcodeStream::kRebase,
     {0x21, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01},
     {},
     "rebase opcodes hold an overlong number"},

    // Binds.
    {"ordinal immediate, symbol, type, segment and offset, bind",
     OpcodeStream::kBind,
     {0x12, SYM(0), 0x51, 0x71, 0x08, 0x90, 0x00},
     {"1:0x8 0x1008 t1 o2 _a f0 a0"}},
    {"ordinal ULEB",
     OpcodeStream::kBind,
     {0x20, 0x82, 0x01, SYM(0), 0x71, 0x00, 0x90},
     {"1:0x0 0x1000 t1 o130 _a f0 a0"}},
    {"the image itself", OpcodeStream::kBind, {0x30, SYM(0), 0x71, 0x00, 0x90}, {"1:0x0 0x1000 t1 o0 _a f0 a0"}},
    {"the main executable", OpcodeStream::kBind, {0x3F, SYM(0), 0x71, 0x00, 0x90}, {"1:0x0 0x1000 t1 o-1 _a f0 a0"}},
    {"a flat lookup", OpcodeStream::kBind, {0x3E, SYM(0), 0x71, 0x00, 0x90}, {"1:0x0 0x1000 t1 o-2 _a f0 a0"}},
    {"special ordinal -3", OpcodeStream::kBind, {0x3D}, {}, "bind special library ordinal -3 is not understood"},
    {"weak import", OpcodeStream::kBind, {0x11, SYM(1), 0x71, 0x00, 0x90}, {"1:0x0 0x1000 t1 o1 _a f1 a0"}},
    {"negative addend",
     OpcodeStream::kBind,
     {0x11, SYM(0), 0x60, 0x7C, 0x71, 0x00, 0x90},
     {"1:0x0 0x1000 t1 o1 _a f0 a-4"}},
    {"addend of two bytes",
     OpcodeStream::kBind,
     {0x11, SYM(0), 0x60, 0x80, 0x01, 0x71, 0x00, 0x90},
     {"1:0x0 0x1000 t1 o1 _a f0 a128"}},
    {"addend past 32 bits",
     OpcodeStream::kBind,
     {0x60, 0x80, 0x80, 0x80, 0x80, 0x10},
     {},
     "bind addend 4294967296 does not fit 32 bits"},
    {"SLEB of 64 bits",
     OpcodeStream::kBind,
     {0x60, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x7F},
     {},
     "bind addend -9223372036854775808 does not fit 32 bits"},
    {"add ULEB", OpcodeStream::kBind, {0x11, SYM(0), 0x71, 0x00, 0x80, 0x10, 0x90}, {"1:0x10 0x1010 t1 o1 _a f0 a0"}},
    {"bind and add ULEB past the pointer",
     OpcodeStream::kBind,
     {0x11, SYM(0), 0x71, 0x00, 0xA0, 0x08, 0x90},
     {"1:0x0 0x1000 t1 o1 _a f0 a0", "1:0xc 0x100c t1 o1 _a f0 a0"}},
    {"bind and add an immediate, scaled by the pointer size, past the pointer",
     OpcodeStream::kBind,
     {0x11, SYM(0), 0x71, 0x00, 0xB2, 0x90},
     {"1:0x0 0x1000 t1 o1 _a f0 a0", "1:0xc 0x100c t1 o1 _a f0 a0"}},
    {"ULEB times skipping ULEB past each pointer",
     OpcodeStream::kBind,
     {0x11, SYM(0), 0x71, 0x00, 0xC0, 0x03, 0x04},
     {"1:0x0 0x1000 t1 o1 _a f0 a0", "1:0x8 0x1008 t1 o1 _a f0 a0", "1:0x10 0x1010 t1 o1 _a f0 a0"}},
    {"text absolute and pc-relative types",
     OpcodeStream::kBind,
     {0x11, SYM(0), 0x52, 0x70, 0x10, 0x90, 0x53, 0x90},
     {"0:0x10 0x10 t2 o1 _a f0 a0", "0:0x14 0x14 t3 o1 _a f0 a0"}},
    {"the state carries from bind to bind",
     OpcodeStream::kBind,
     {0x11, SYM(1), 0x60, 0x04, 0x71, 0x00, 0x90, 0x40, '_', 'b', 0, 0x90},
     {"1:0x0 0x1000 t1 o1 _a f1 a4", "1:0x4 0x1004 t1 o1 _b f0 a4"}},
    {"bind and add ULEB past its segment",
     OpcodeStream::kBind,
     {0x11, SYM(0), 0x71, 0xFC, 0x01, 0xA0, 0x04},
     {"1:0xfc 0x10fc t1 o1 _a f0 a0"},
     "bind offset 0x104 lies past the end of segment __DATA"},
    {"type 4", OpcodeStream::kBind, {0x54}, {}, "bind type 4 is not understood"},
    {"unknown symbol flags", OpcodeStream::kBind, {SYM(2)}, {}, "bind symbol flags 0x2 are not understood"},
    {"a strong definition outside the weak stream",
     OpcodeStream::kBind,
     {SYM(8)},
     {},
     "bind symbol flags 0x8 are not understood"},
    {"no symbol", OpcodeStream::kBind, {0x11, 0x71, 0x00, 0x90}, {}, "a bind names no symbol"},
    {"unterminated symbol", OpcodeStream::kBind, {0x40, '_', 'a'}, {}, "bind opcodes end in the middle of an operand"},
    {"truncated SLEB", OpcodeStream::kBind, {0x60, 0x80}, {}, "bind opcodes end in the middle of an operand"},
    {"unknown opcode", OpcodeStream::kBind, {0x11, 0xD0}, {}, "bind opcode 0xd0 at 0x1 is not understood"},

    // Lazy binds: entries ended by done, each on its own.
    {"two lazy entries",
     OpcodeStream::kLazyBind,
     {0x71, 0x00, 0x12, SYM(0), 0x90, 0x00, 0x71, 0x04, 0x20, 0x03, 0x40, '_', 'b', 0, 0x90, 0x00, 0x00},
     {"1:0x0 0x1000 t1 o2 _a f0 a0", "1:0x4 0x1004 t1 o3 _b f0 a0"}},
    {"a lazy entry inherits nothing",
     OpcodeStream::kLazyBind,
     {0x71, 0x00, 0x12, SYM(1), 0x90, 0x00, 0x71, 0x04, 0x90, 0x00},
     {"1:0x0 0x1000 t1 o2 _a f1 a0"},
     "a lazy bind names no symbol"},
    {"no segment after done",
     OpcodeStream::kLazyBind,
     {0x71, 0x00, 0x12, SYM(0), 0x90, 0x00, SYM(0), 0x90},
     {"1:0x0 0x1000 t1 o2 _a f0 a0"},
     "a lazy bind comes before any segment is set"},
    {"no type in a lazy entry",
     OpcodeStream::kLazyBind,
     {0x51},
     {},
     "lazy bind opcode 0x51 at 0x0 does not belong in the lazy bind opcodes"},
    {"no addend in a lazy entry",
     OpcodeStream::kLazyBind,
     {0x60, 0x04},
     {},
     "lazy bind opcode 0x60 at 0x0 does not belong in the lazy bind opcodes"},
    {"no repeats in a lazy entry",
     OpcodeStream::kLazyBind,
     {0x71, 0x00, 0x12, SYM(0), 0xB1},
     {},
     "lazy bind opcode 0xb1 at 0x7 does not belong in the lazy bind opcodes"},

    // Weak binds: no library; a strong definition has no place.
    {"weak bind and a strong definition",
     OpcodeStream::kWeakBind,
     {SYM(0), 0x51, 0x71, 0x00, 0x90, 0x48, '_', 's', 0, 0x00},
     {"1:0x0 0x1000 t1 o0 _a f0 a0", "- _s f8"}},
    {"no library in the weak stream",
     OpcodeStream::kWeakBind,
     {0x11},
     {},
     "weak bind opcode 0x11 at 0x0 does not belong in the weak bind opcodes"},
};

// The expectations here do not end the test when they fail, so one run shows all the cases that
// are broken and not just the first.
TEST(DyldOpcodes, EachStreamGivesItsEntriesOrItsReason) {
  for (const Case &c : kCases) {
    // Without the name, a failure below would show two lists and no hint of the case they belong
    // to.
    SCOPED_TRACE(c.name);
    // Made anew for each case, like the error: the strings are appended below, and leftovers of
    // the case before would be compared with this one.
    std::vector<std::string> entries;
    std::string error;
    if (c.stream == OpcodeStream::kRebase) {
      std::vector<macho::RebaseEntry> rebases;
      // The result must agree with the message: true with an empty error, false with a text. A
      // decoder that set the right text and still returned true fails here.
      EXPECT_EQ(macho::DecodeRebases(c.opcodes.data(), uint32_t(c.opcodes.size()), kSegments, &rebases, &error),
                c.error.empty());
      // Runs after a failed decode too, as the entries read before the fault are part of what the
      // case expects.
      for (const macho::RebaseEntry &e : rebases) entries.push_back(Describe(e));
    } else {
      // The three bind streams share this entry type and decoder and differ in their rules. In the
      // lazy stream 0x00 ends one entry, and decoding goes on with the symbol and the segment
      // cleared; in a rebase stream the same byte ends the decoding.
      std::vector<macho::BindEntry> binds;
      EXPECT_EQ(macho::DecodeBinds(c.stream, c.opcodes.data(), uint32_t(c.opcodes.size()), kSegments, &binds, &error),
                c.error.empty());
      for (const macho::BindEntry &e : binds) entries.push_back(Describe(e));
    }
    // Number and order count as well: a repeat that ran once too often fails here even if each
    // entry it gave was well placed.
    EXPECT_EQ(entries, c.entries);
    EXPECT_EQ(error, c.error);
  }
}

// An empty stream has no entries; a stream of more entries than any image of ours holds is
// taken for damage (a 64 MB segment of pointers, rebased twice over).
TEST(DyldOpcodes, EmptyAndEndlessStreams) {
  std::vector<macho::RebaseEntry> rebases;
  std::string error;
  // A null pointer is accepted with a length of 0, so the decoder must find the end before it
  // reads a byte.
  EXPECT_TRUE(macho::DecodeRebases(nullptr, 0, kSegments, &rebases, &error));
  EXPECT_TRUE(rebases.empty());
  // __DATA is segment 0 in this list, hence the 0x20 in the stream below. Its 0x4000000 bytes have
  // room for 16777216 pointers, four times the limit, so the end of the segment cannot be what
  // stops the reader.
  const std::vector<macho::SegmentRange> large = {{"__DATA", 0x1000, 0x4000000}};
  // The same seven bytes twice: go to offset 0 of segment 0, then rebase 0x80 0x80 0x80 0x02
  // times, which is 2 << 21 = 4194304. The first run gives exactly as many entries as are allowed,
  // and the first rebase of the second run is one too many.
  const uint8_t twice[] = {0x20, 0x00, 0x60, 0x80, 0x80, 0x80, 0x02, 0x20, 0x00, 0x60, 0x80, 0x80, 0x80, 0x02};
  // Reading through OpcodeReader hands out one entry at a time, so four million of them are
  // counted without being stored.
  macho::OpcodeReader reader(OpcodeStream::kRebase, twice, sizeof twice, large);
  uint32_t count = 0;
  // The loop ends when Next returns false, which by itself does not say why; error() below gives
  // the reason.
  for (macho::RebaseEntry entry; reader.Next(&entry);) ++count;
  // The limit itself is still allowed: 4194304 entries come out and the one after them is refused.
  EXPECT_EQ(count, macho::kMaxEntries);
  EXPECT_EQ(reader.error(), "rebase opcodes hold more than 4194304 entries");
}

}  // namespace
