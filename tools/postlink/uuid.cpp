// Placing and filling the bundle's LC_UUID.
#include "uuid.h"

#include <algorithm>

#include "sha1.h"

namespace postlink {

namespace {

constexpr uint32_t kUuidCommandSize = 24;  // cmd, cmdsize, 16 bytes

// The namespace of the images this program writes (a random UUID, fixed once).
constexpr std::array<uint8_t, 16> kNamespace = {0x38, 0x86, 0x10, 0xdd, 0x69, 0x45, 0x4f, 0x4c,
                                                0x99, 0xa2, 0x0f, 0x12, 0xbe, 0xf7, 0x59, 0x86};

// The file offset where the first section's contents start: the load commands must end there.
uint64_t FirstSectionOffset(const Image &image) {
  uint64_t first = image.bytes.size();
  for (const SectionRef &section : image.sections) {
    if (section.type() != macho::S_ZEROFILL && section.record.size != 0)
      first = std::min<uint64_t>(first, section.record.offset);
  }
  return first;
}

// Inserts an empty LC_UUID after LC_DYSYMTAB (or after the last command); its offset.
uint32_t InsertUuidCommand(Image &image) {
  uint32_t end = sizeof(macho::Header) + image.header.sizeofcmds;
  if (end + kUuidCommandSize > FirstSectionOffset(image)) throw Error("no room for LC_UUID after the load commands");
  uint32_t at = end;
  if (const CommandRef *dysymtab = image.FindCommand(macho::LC_DYSYMTAB)) at = dysymtab->offset + dysymtab->size;
  auto first = image.bytes.begin();
  std::copy_backward(first + at, first + end, first + end + kUuidCommandSize);
  std::fill(first + at, first + at + kUuidCommandSize, 0);
  image.Write(at, macho::LoadCommand{macho::LC_UUID, kUuidCommandSize});
  image.header.ncmds += 1;
  image.header.sizeofcmds += kUuidCommandSize;
  image.Write(0, image.header);
  Reparse(image);
  return at;
}

}  // namespace

std::array<uint8_t, 16> NameBasedUuid(const std::vector<uint8_t> &name) {
  std::vector<uint8_t> message(kNamespace.size() + name.size());
  std::copy(kNamespace.begin(), kNamespace.end(), message.begin());
  std::copy(name.begin(), name.end(), message.begin() + kNamespace.size());
  std::array<uint8_t, 20> digest = Sha1(message);
  std::array<uint8_t, 16> uuid;
  std::copy(digest.begin(), digest.begin() + 16, uuid.begin());
  uuid[6] = uint8_t((uuid[6] & 0x0F) | 0x50);  // version 5
  uuid[8] = uint8_t((uuid[8] & 0x3F) | 0x80);  // the RFC 4122 variant
  return uuid;
}

void StampUuid(Image &image) {
  const CommandRef *existing = image.FindCommand(macho::LC_UUID);
  if (existing != nullptr && existing->size != kUuidCommandSize)
    throw Error("LC_UUID has a bad size " + std::to_string(existing->size));
  uint32_t at = existing != nullptr ? existing->offset : InsertUuidCommand(image);
  uint32_t field = at + sizeof(macho::LoadCommand);
  std::fill(image.bytes.begin() + field, image.bytes.begin() + field + 16, 0);
  std::array<uint8_t, 16> uuid = NameBasedUuid(image.bytes);
  std::copy(uuid.begin(), uuid.end(), image.bytes.begin() + field);
}

}  // namespace postlink
