// The post-link step refuses, with a message, every input it does not understand: cases made
// by changing one thing in the fixture bundle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <regex>

#include "classic.h"
#include "fixture_files.h"
#include "opcode_writer.h"

namespace {

using postlink::Image;

// Damages a good linked bundle in one way at a time and checks that the conversion stops with the
// message for that damage. A case loads a fresh copy of the fixture, edits its bytes through the
// helpers, parses the image again so that the conversion works from the edited bytes, and compares
// the text of the thrown error. The helpers throw when the fixture lacks the shape a case relies
// on, and they run outside the try block, so a changed fixture is not mistaken for a refusal. The
// last test sends one such input through the program itself.
const postlink::CommandRef &Command(const Image &image, uint32_t cmd) {
  const postlink::CommandRef *command = image.FindCommand(cmd);
  if (command == nullptr) throw std::runtime_error("the fixture has no command " + postlink::Hex(cmd));
  return *command;
}

macho::DyldInfoCommand DyldInfo(const Image &image) {
  return image.Read<macho::DyldInfoCommand>(Command(image, macho::LC_DYLD_INFO_ONLY).offset);
}

const postlink::SectionRef &Section(const Image &image, const char *segment, const char *name) {
  const postlink::SectionRef *section = FindSection(image, segment, name);
  if (section == nullptr) throw std::runtime_error(std::string("the fixture has no section ") + name);
  return *section;
}

void SetSectionType(Image &image, const char *name, uint32_t type) {
  const postlink::SectionRef &section = Section(image, "__DATA", name);
  macho::Section record = section.record;
  // Swaps the type bits and keeps the attribute bits beside them; type has to fit within the
  // SECTION_TYPE mask, or it would set attributes as well.
  record.flags = (record.flags & ~macho::SECTION_TYPE) | type;
  image.Write(section.offset, record);
}

// A byte in the file where the zero-fill section lies inside its segment's file contents.
void FillZeroFill(Image &image) {
  const postlink::SectionRef &bss = Section(image, "__DATA", "__bss");
  const macho::SegmentCommand &data = image.segments[1].record;
  // The byte to be set belongs to the segment only if the section's distance from the segment
  // start is below the file size; otherwise the offset computed below would land elsewhere in the
  // file or past its end.
  if (image.segments[1].name != "__DATA" || bss.record.addr - data.vmaddr >= data.filesize)
    throw std::runtime_error("the fixture's __bss is not inside the file");
  image.bytes[data.fileoff + (bss.record.addr - data.vmaddr)] = 1;
}

// The fixture's rebases with one more, of the first word of __TEXT,__text.
void RebaseText(Image &image) {
  macho::DyldInfoCommand info = DyldInfo(image);
  std::vector<postlink::Rebase> rebases = postlink::DecodeRebases(image, info.rebase_off, info.rebase_size);
  uint32_t text = Section(image, "__TEXT", "__text").record.addr;
  if (image.segments[0].name != "__TEXT") throw std::runtime_error("the fixture's first segment is not __TEXT");
  // The 0 is the segment index of __TEXT, confirmed by the check above; then come the offset
  // within that segment, the full address and the rebase type.
  rebases.push_back({0, text - image.segments[0].record.vmaddr, text, macho::REBASE_TYPE_POINTER});
  Streams streams = OriginalStreams(image);
  streams.rebase = PlainRebases(rebases);
  ReplaceStreams(image, streams);
}

// The fixture's binds, the one into the non-lazy pointer section with an addend.
void BindPointerWithAddend(Image &image) {
  macho::DyldInfoCommand info = DyldInfo(image);
  std::vector<postlink::Bind> binds =
      postlink::DecodeBinds(image, info.bind_off, info.bind_size, macho::OpcodeStream::kBind);
  const postlink::SectionRef &pointers = Section(image, "__DATA", "__nl_symbol_ptr");
  // Takes the first bind that lands in the section. The expected message names its symbol,
  // dyld_stub_binder, so the order of the fixture's binds matters here.
  auto bind = std::find_if(binds.begin(), binds.end(),
                           [&](const postlink::Bind &b) { return image.SectionAt(b.address) == &pointers; });
  if (bind == binds.end()) throw std::runtime_error("the fixture binds nothing in __nl_symbol_ptr");
  bind->addend = 8;
  Streams streams = OriginalStreams(image);
  streams.bind = PlainBinds(binds);
  ReplaceStreams(image, streams);
}

// The file offset of the indirect symbol table entry of a pointer section's slot.
uint32_t IndirectEntry(const Image &image, const char *name, uint32_t slot) {
  auto dysymtab = image.Read<macho::DysymtabCommand>(Command(image, macho::LC_DYSYMTAB).offset);
  // reserved1 is the index of the section's first slot in the indirect symbol table, whose entries
  // take four bytes: with reserved1 at 3, slot 1 is entry 4, 16 bytes past indirectsymoff.
  return dysymtab.indirectsymoff + (Section(image, "__DATA", name).record.reserved1 + slot) * 4;
}

// The fixture's second non-lazy pointer, INDIRECT_SYMBOL_ABS and not rebased, made an
// INDIRECT_SYMBOL_LOCAL slot that is rebased too: the rebases rewritten as the same ones of
// __data and __la_symbol_ptr with that slot among them.
void RebaseLocalPointer(Image &image) {
  const macho::Section &pointers = Section(image, "__DATA", "__nl_symbol_ptr").record;
  const macho::Section &lazy = Section(image, "__DATA", "__la_symbol_ptr").record;
  const macho::SegmentCommand &data = image.segments[1].record;
  uint32_t slot = pointers.addr + 4;
  // The hand-written stream below depends on this layout: __la_symbol_ptr must directly follow the
  // second pointer and hold three four-byte pointers, so that one run of four rebases covers the
  // slot and those three.
  if (image.segments[1].name != "__DATA" || slot + 4 != lazy.addr || lazy.size != 12 ||
      image.Read<uint32_t>(IndirectEntry(image, "__nl_symbol_ptr", 1)) != macho::INDIRECT_SYMBOL_ABS)
    throw std::runtime_error("the fixture's pointer sections are not as this case expects");
  image.Write<uint32_t>(IndirectEntry(image, "__nl_symbol_ptr", 1), macho::INDIRECT_SYMBOL_LOCAL);
  // A rebase moves the address on by four bytes, so after __data's two the position is 8 bytes
  // into the segment and the distance to add is the slot's offset less 8: 12 for a slot at offset
  // 20. It is written as one ULEB128 byte, which holds values up to 127, since a set top bit
  // announces another byte.
  const uint8_t rebases[] = {macho::REBASE_OPCODE_SET_TYPE_IMM | macho::REBASE_TYPE_POINTER,
                             macho::REBASE_OPCODE_SET_SEGMENT_AND_OFFSET_ULEB | 1,
                             0,  // __data's two pointers
                             macho::REBASE_OPCODE_DO_REBASE_IMM_TIMES | 2,
                             macho::REBASE_OPCODE_ADD_ADDR_ULEB,
                             uint8_t(slot - data.vmaddr - 8),
                             macho::REBASE_OPCODE_DO_REBASE_IMM_TIMES | 4,  // the slot and the three lazy pointers
                             macho::REBASE_OPCODE_DONE};
  macho::DyldInfoCommand info = DyldInfo(image);
  // The new stream is written over the old one in place, so a longer one would run into whatever
  // follows it in the file.
  if (info.rebase_size < sizeof rebases)
    throw std::runtime_error("the fixture's rebase information is too short for this case");
  std::memcpy(image.bytes.data() + info.rebase_off, rebases, sizeof rebases);
  info.rebase_size = sizeof rebases;
  image.Write(Command(image, macho::LC_DYLD_INFO_ONLY).offset, info);
}

struct Refusal {
  const char *name;
  std::function<void(Image &)> change;
  std::string message;
};

// The bare offsets in the first rows are fields of the Mach-O header: cputype at 4, file type at
// 12, flags at 24. Clearing the two-level bit 0x80 from flags of 0x85 leaves the 0x5 in the
// message. The unknown load command replaces just the command's first word, so its size still
// leads to the next command.
const Refusal kRefusals[] = {
    {"not a bundle", [](Image &i) { i.Write<uint32_t>(12, macho::MH_DYLIB); }, "not a bundle (file type 6)"},
    {"not i386", [](Image &i) { i.Write<uint32_t>(4, 18); }, "not an i386 file (cputype 18)"},
    {"flat namespace", [](Image &i) { i.Write<uint32_t>(24, i.header.flags & ~macho::MH_TWOLEVEL); },
     "not a two-level namespace image for dyld (flags 0x5)"},
    {"unknown load command",
     [](Image &i) { i.Write<uint32_t>(Command(i, macho::LC_SOURCE_VERSION).offset, 0x80000030); },
     "load command 0x80000030 is not understood"},
    {"unknown section type", [](Image &i) { SetSectionType(i, "__data", 0x13); },
     "section __DATA,__data has type 0x13, which is not understood"},
    {"self-modifying stubs",
     [](Image &i) {
       macho::Section record = Section(i, "__TEXT", "__stubs").record;
       record.flags |= 0x04000000;
       i.Write(Section(i, "__TEXT", "__stubs").offset, record);
     },
     "section __stubs is a self-modifying jump table, which is not understood"},
    {"data in zero-fill", FillZeroFill, "zero-fill section __bss holds data in the file"},
    {"relocations already there",
     [](Image &i) {
       macho::Section record = Section(i, "__DATA", "__data").record;
       record.nreloc = 1;
       i.Write(Section(i, "__DATA", "__data").offset, record);
     },
     "section __data already carries relocations"},
    {"unknown rebase opcode", [](Image &i) { i.bytes[DyldInfo(i).rebase_off] = 0x90; },
     "rebase opcode 0x90 at 0x... is not understood"},
    {"stub that is not an indirect jump",
     [](Image &i) { i.bytes[Section(i, "__TEXT", "__stubs").record.offset] = 0x90; },
     "the stub at 0x... is not an indirect jump"},
    {"bind to a special library",
     [](Image &i) {
       uint32_t at = DyldInfo(i).bind_off;
       if ((i.bytes[at] & 0xF0) != 0x10)
         throw std::runtime_error("the fixture's binds do not start with a library ordinal");
       // 0x3F is operation 0x30, a special library, with the value 0xF, which sign-extended from
       // four bits is the -1 in the message. One byte replaces one byte, so the rest of the stream
       // keeps its place.
       i.bytes[at] = 0x3F;
     },
     "a bind of _CFRelease to the image itself, the main executable or a flat lookup is not understood "
     "(special library ordinal -1)"},
    {"rebase into a read-only segment", RebaseText, "a pointer at 0x... lies in read-only segment __TEXT"},
    {"bind into a pointer section with an addend", BindPointerWithAddend,
     "the bind of dyld_stub_binder at 0x... has an addend, which a pointer section cannot hold"},
    {"weak definitions",
     [](Image &i) {
       macho::DyldInfoCommand info = DyldInfo(i);
       info.weak_bind_size = 4;
       i.Write(Command(i, macho::LC_DYLD_INFO_ONLY).offset, info);
     },
     "weak definition binds are not understood"},
    {"local pointer that is also rebased", RebaseLocalPointer,
     "the local pointer at 0x... is also rebased; the loader slides it itself, so it would be slid twice"},
    {"local absolute pointer",
     [](Image &i) {
       // The two flags are 0x80000000 and 0x40000000, which together give the 0xc0000000 of the
       // message.
       i.Write<uint32_t>(IndirectEntry(i, "__nl_symbol_ptr", 1),
                         macho::INDIRECT_SYMBOL_LOCAL | macho::INDIRECT_SYMBOL_ABS);
     },
     "the pointer at 0x... has the indirect symbol 0xc0000000, which is not understood"},
    {"no room for the UUID",
     [](Image &i) {
       // __text starting 16 bytes after the load commands that the classic form keeps
       macho::Section record = Section(i, "__TEXT", "__text").record;
       // An LC_UUID command takes 24 bytes, 8 of command header and 16 of UUID, so a gap of 16 is
       // 8 too few. The 80 depends on which of the fixture's commands the conversion drops, and
       // has to change with them.
       record.offset = uint32_t(sizeof(macho::Header)) + i.header.sizeofcmds - 80 + 16;
       i.Write(Section(i, "__TEXT", "__text").offset, record);
     },
     "no room for LC_UUID after the load commands"},
    {"truncated", [](Image &i) { i.bytes.resize(i.segments.back().record.fileoff + 8); }, "__LINKEDIT"},
};

// Addresses and file offsets depend on the fixture's layout, so " at 0x..." is compared as such.
std::string Comparable(const std::string &message) {
  // The " at " in the pattern limits the replacement to addresses, so "type 0x13" or "opcode 0x90"
  // is still compared digit for digit. An expected text that already reads "0x..." has no hex
  // digit there to match and stays as it is.
  return std::regex_replace(message, std::regex(" at 0x[0-9a-f]+"), " at 0x...");
}

TEST(PostLinkRefusals, EachInputItDoesNotUnderstandIsAnError) {
  for (const Refusal &refusal : kRefusals) {
    SCOPED_TRACE(refusal.name);
    Image image = LoadFixture("imports.linked");
    refusal.change(image);
    std::string message = "(converted)";
    try {
      // Parsing sits inside the try because a damaged image may be refused here already. If
      // neither call throws, message keeps "(converted)" and the comparison fails.
      postlink::Reparse(image);
      postlink::ConvertToClassic(image);
    } catch (const postlink::Error &error) { message = error.what(); }
    if (std::string(refusal.name) == "truncated")
      EXPECT_NE(message.find(refusal.message), std::string::npos) << message;
    else EXPECT_EQ(Comparable(message), Comparable(refusal.message));
  }
}

// Through the program: exit status 1, the file and the reason on stderr, no output written.
TEST(PostLinkRefusals, TheProgramWritesNoOutputForARefusedInput) {
  Image image = LoadFixture("imports.linked");
  SetSectionType(image, "__data", 0x13);
  const std::string input = testing::TempDir() + "refused.linked";
  const std::string output = testing::TempDir() + "refused.out";
  const std::string log = testing::TempDir() + "refused.log";
  postlink::WriteFile(input, image.bytes);
  std::remove(output.c_str());
  std::string command = std::string(QZX_POSTLINK) + " " + input + " " + output + " 2>" + log;
  int status = std::system(command.c_str());
  // The exit code can be read from the status only if the process ended by itself, so the test
  // stops here otherwise.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_FALSE(std::ifstream(output).good());
  std::ifstream in(log);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "qzx_postlink: " + input + ": section __DATA,__data has type 0x13, which is not understood");
}

}  // namespace
