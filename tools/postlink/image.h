// A 32-bit i386 Mach-O file held in memory: its bytes and the places of its load commands,
// segments and sections. Every read is bounds-checked; a malformed file is an Error.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "macho.h"

namespace postlink {

// Raised for any input that cannot be read or converted; the message says why.
struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct SectionRef {
  uint32_t offset;  // of the section record in the file
  macho::Section record;
  std::string segment, name;
  uint32_t type() const { return record.flags & macho::SECTION_TYPE; }
};

struct SegmentRef {
  uint32_t offset;  // of the segment command in the file
  macho::SegmentCommand record;
  std::string name;
};

struct CommandRef {
  uint32_t offset;
  uint32_t cmd, size;
};

struct Image {
  std::vector<uint8_t> bytes;
  macho::Header header{};
  std::vector<CommandRef> commands;
  std::vector<SegmentRef> segments;
  std::vector<SectionRef> sections;  // in file order: section ordinal i + 1 is sections[i]

  template <typename T>
  T Read(uint64_t offset) const {
    Check(offset, sizeof(T), "record");
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
  }

  template <typename T>
  void Write(uint64_t offset, const T &value) {
    Check(offset, sizeof(T), "record");
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
  }

  void Check(uint64_t offset, uint64_t size, const char *what) const;
  // The command of the given type, or nullptr; an Error if there are several.
  const CommandRef *FindCommand(uint32_t cmd) const;
  // The section holding the address, or nullptr.
  const SectionRef *SectionAt(uint32_t address) const;
  // The file offset of a mapped address (not in a zero-fill section).
  uint32_t FileOffsetOf(uint32_t address, uint32_t size) const;
  // The NUL-terminated string at a file offset, within limit bytes.
  std::string StringAt(uint64_t offset, uint64_t limit) const;
};

using macho::Hex;

// Parses the header, load commands, segments and sections of an i386 Mach-O file.
Image ParseImage(std::vector<uint8_t> bytes);
// Parses again after the bytes changed (commands moved or resized).
void Reparse(Image &image);

std::vector<uint8_t> ReadFile(const std::string &path);
void WriteFile(const std::string &path, const std::vector<uint8_t> &bytes);

}  // namespace postlink
