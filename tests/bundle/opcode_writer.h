// Compressed-form opcode streams written by the tests, for fixtures that use the forms the
// linker's own output never does: the linked fixture's streams are replaced by new ones,
// appended to its __LINKEDIT.
#pragma once

#include <string>
#include <vector>

#include "dyld_info.h"
#include "image.h"

struct Opcodes {
  std::vector<uint8_t> bytes;

  Opcodes &Op(uint8_t byte) {
    bytes.push_back(byte);
    return *this;
  }
  Opcodes &Uleb(uint64_t value) {
    do {
      uint8_t byte = value & 0x7F;
      value >>= 7;
      bytes.push_back(value ? byte | 0x80 : byte);
    } while (value);
    return *this;
  }
  Opcodes &Sleb(int64_t value) {
    for (bool more = true; more;) {
      uint8_t byte = value & 0x7F;
      value >>= 7;
      more = !((value == 0 && !(byte & 0x40)) || (value == -1 && (byte & 0x40)));
      bytes.push_back(more ? byte | 0x80 : byte);
    }
    return *this;
  }
  Opcodes &Str(const std::string &text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
    return *this;
  }
};

struct Streams {
  Opcodes rebase, bind, lazyBind;
};

// Appends the streams to the file, points LC_DYLD_INFO_ONLY at them and grows __LINKEDIT.
inline void ReplaceStreams(postlink::Image &image, const Streams &streams) {
  const postlink::CommandRef *command = image.FindCommand(macho::LC_DYLD_INFO_ONLY);
  auto info = image.Read<macho::DyldInfoCommand>(command->offset);
  auto append = [&](const Opcodes &opcodes, uint32_t *offset, uint32_t *size) {
    *offset = uint32_t(image.bytes.size());
    *size = uint32_t(opcodes.bytes.size());
    image.bytes.insert(image.bytes.end(), opcodes.bytes.begin(), opcodes.bytes.end());
  };
  append(streams.rebase, &info.rebase_off, &info.rebase_size);
  append(streams.bind, &info.bind_off, &info.bind_size);
  append(streams.lazyBind, &info.lazy_bind_off, &info.lazy_bind_size);
  image.bytes.resize((image.bytes.size() + 3) & ~size_t(3));
  image.Write(command->offset, info);
  postlink::SegmentRef &linkedit = image.segments.back();
  linkedit.record.filesize = uint32_t(image.bytes.size()) - linkedit.record.fileoff;
  linkedit.record.vmsize = (linkedit.record.filesize + 0xFFF) & ~0xFFFu;
  image.Write(linkedit.offset, linkedit.record);
  postlink::Reparse(image);
}

// The fixture's own streams, as they are.
inline Streams OriginalStreams(const postlink::Image &image) {
  auto info = image.Read<macho::DyldInfoCommand>(image.FindCommand(macho::LC_DYLD_INFO_ONLY)->offset);
  auto copy = [&](uint32_t offset, uint32_t size) {
    return Opcodes{std::vector<uint8_t>(image.bytes.begin() + offset, image.bytes.begin() + offset + size)};
  };
  return Streams{copy(info.rebase_off, info.rebase_size), copy(info.bind_off, info.bind_size),
                 copy(info.lazy_bind_off, info.lazy_bind_size)};
}

// Each rebase on its own: its type, segment and offset, and one rebase.
inline Opcodes PlainRebases(const std::vector<postlink::Rebase> &rebases) {
  Opcodes out;
  for (const postlink::Rebase &rebase : rebases) {
    out.Op(macho::REBASE_OPCODE_SET_TYPE_IMM | rebase.type);
    out.Op(uint8_t(macho::REBASE_OPCODE_SET_SEGMENT_AND_OFFSET_ULEB | rebase.segmentIndex)).Uleb(rebase.segmentOffset);
    out.Op(macho::REBASE_OPCODE_DO_REBASE_IMM_TIMES | 1);
  }
  return out.Op(macho::REBASE_OPCODE_DONE);
}

// Each bind on its own: its library, symbol, type, addend, segment and offset, and one bind.
inline Opcodes PlainBinds(const std::vector<postlink::Bind> &binds) {
  Opcodes out;
  for (const postlink::Bind &bind : binds) {
    out.Op(macho::BIND_OPCODE_SET_DYLIB_ORDINAL_ULEB).Uleb(uint64_t(bind.ordinal));
    out.Op(macho::BIND_OPCODE_SET_SYMBOL_TRAILING_FLAGS_IMM | bind.flags).Str(bind.symbol);
    out.Op(macho::BIND_OPCODE_SET_TYPE_IMM | bind.type);
    out.Op(macho::BIND_OPCODE_SET_ADDEND_SLEB).Sleb(bind.addend);
    out.Op(uint8_t(macho::BIND_OPCODE_SET_SEGMENT_AND_OFFSET_ULEB | bind.segmentIndex)).Uleb(bind.segmentOffset);
    out.Op(macho::BIND_OPCODE_DO_BIND);
  }
  return out.Op(macho::BIND_OPCODE_DONE);
}
