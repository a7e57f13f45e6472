// Reading an i386 Mach-O file's structure into an Image.
#include "image.h"

#include <fstream>
#include <iterator>

namespace postlink {

void Image::Check(uint64_t offset, uint64_t size, const char *what) const {
  if (offset > bytes.size() || size > bytes.size() - offset)
    throw Error(std::string(what) + " at " + Hex(offset) + " (" + std::to_string(size) +
                " bytes) lies outside the file (" + std::to_string(bytes.size()) + " bytes)");
}

const CommandRef *Image::FindCommand(uint32_t cmd) const {
  const CommandRef *found = nullptr;
  for (const CommandRef &command : commands) {
    if (command.cmd != cmd) continue;
    if (found != nullptr) throw Error("more than one load command " + Hex(cmd));
    found = &command;
  }
  return found;
}

const SectionRef *Image::SectionAt(uint32_t address) const {
  for (const SectionRef &section : sections) {
    if (address >= section.record.addr && address - section.record.addr < section.record.size) return &section;
  }
  return nullptr;
}

uint32_t Image::FileOffsetOf(uint32_t address, uint32_t size) const {
  const SectionRef *section = SectionAt(address);
  if (section == nullptr || section->type() == macho::S_ZEROFILL || section->record.size < size ||
      address - section->record.addr > section->record.size - size)
    throw Error("address " + Hex(address) + " is in no section with contents");
  uint32_t offset = section->record.offset + (address - section->record.addr);
  Check(offset, size, "section contents");
  return offset;
}

std::string Image::StringAt(uint64_t offset, uint64_t limit) const {
  Check(offset, 0, "string");
  const char *start = reinterpret_cast<const char *>(bytes.data() + offset);
  uint64_t room = std::min<uint64_t>(limit, bytes.size() - offset);
  const void *end = std::memchr(start, 0, room);
  if (end == nullptr) throw Error("string at " + Hex(offset) + " is not terminated");
  return std::string(start, static_cast<const char *>(end));
}

static void ParseSegment(Image &image, const CommandRef &command) {
  if (command.size < sizeof(macho::SegmentCommand))
    throw Error("segment command at " + Hex(command.offset) + " is too short");
  SegmentRef segment{command.offset, image.Read<macho::SegmentCommand>(command.offset), {}};
  segment.name = macho::FixedName(segment.record.segname);
  uint64_t needed = sizeof(macho::SegmentCommand) + uint64_t(segment.record.nsects) * sizeof(macho::Section);
  if (needed > command.size) throw Error("segment " + segment.name + " lists more sections than its command holds");
  for (uint32_t i = 0; i < segment.record.nsects; ++i) {
    uint32_t offset = command.offset + sizeof(macho::SegmentCommand) + i * sizeof(macho::Section);
    SectionRef section{offset, image.Read<macho::Section>(offset), {}, {}};
    section.segment = macho::FixedName(section.record.segname);
    section.name = macho::FixedName(section.record.sectname);
    image.sections.push_back(section);
  }
  image.segments.push_back(segment);
}

void Reparse(Image &image) {
  image.commands.clear();
  image.segments.clear();
  image.sections.clear();
  image.header = image.Read<macho::Header>(0);
  const macho::Header &header = image.header;
  if (header.magic != macho::MH_MAGIC)
    throw Error("not a 32-bit little-endian Mach-O file (magic " + Hex(header.magic) + ")");
  if (header.cputype != macho::CPU_TYPE_I386)
    throw Error("not an i386 file (cputype " + std::to_string(header.cputype) + ")");
  image.Check(sizeof(macho::Header), header.sizeofcmds, "load commands");
  uint32_t offset = sizeof(macho::Header);
  uint32_t end = offset + header.sizeofcmds;
  for (uint32_t i = 0; i < header.ncmds; ++i) {
    if (end - offset < sizeof(macho::LoadCommand))
      throw Error("load command " + std::to_string(i) + " runs past the load commands");
    auto command = image.Read<macho::LoadCommand>(offset);
    if (command.cmdsize < sizeof(macho::LoadCommand) || command.cmdsize % 4 != 0 || command.cmdsize > end - offset)
      throw Error("load command " + std::to_string(i) + " has a bad size " + std::to_string(command.cmdsize));
    image.commands.push_back(CommandRef{offset, command.cmd, command.cmdsize});
    offset += command.cmdsize;
  }
  if (offset != end) throw Error("the load commands do not fill sizeofcmds");
  for (const CommandRef &command : image.commands) {
    if (command.cmd == macho::LC_SEGMENT) ParseSegment(image, command);
  }
}

Image ParseImage(std::vector<uint8_t> bytes) {
  Image image;
  image.bytes = std::move(bytes);
  Reparse(image);
  return image;
}

std::vector<uint8_t> ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error("cannot open " + path);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string &path, const std::vector<uint8_t> &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) throw Error("cannot write " + path);
}

}  // namespace postlink
