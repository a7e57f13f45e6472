// The post-link step on damaged input: every single-byte change of the fixture's header, load
// commands and compressed information either converts or is an Error with a message, never a
// crash or a read outside the file (the sanitizer build checks the latter).
#include <gtest/gtest.h>

#include "classic.h"
#include "fixture_files.h"
#include "object_pointers.h"

namespace {

using postlink::Image;

// The byte ranges worth damaging: the header and load commands, and the opcode streams.
std::vector<std::pair<uint32_t, uint32_t>> DamageRanges(const Image &image) {
  std::vector<std::pair<uint32_t, uint32_t>> ranges = {{0, uint32_t(sizeof(macho::Header)) + image.header.sizeofcmds}};
  if (const postlink::CommandRef *command = image.FindCommand(macho::LC_DYLD_INFO_ONLY)) {
    auto info = image.Read<macho::DyldInfoCommand>(command->offset);
    ranges.push_back({info.rebase_off, info.rebase_size});
    ranges.push_back({info.bind_off, info.bind_size});
    ranges.push_back({info.lazy_bind_off, info.lazy_bind_size});
  }
  return ranges;
}

// Converts a copy of the bytes; the result is "" or the Error's message.
template <typename Step>
std::string Attempt(std::vector<uint8_t> bytes, Step step) {
  try {
    Image image = postlink::ParseImage(std::move(bytes));
    step(image);
  } catch (const postlink::Error &error) { return error.what()[0] != '\0' ? error.what() : "(empty message)"; }
  return "";
}

TEST(PostLinkMutations, EachDamagedByteConvertsOrIsRefusedWithAMessage) {
  const Image fixture = LoadFixture("imports.linked");
  size_t refused = 0, tried = 0;
  for (const auto &[start, size] : DamageRanges(fixture)) {
    for (uint32_t offset = start; offset < start + size; ++offset) {
      for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(fixture.bytes[offset] ^ 0x80)}) {
        std::vector<uint8_t> bytes = fixture.bytes;
        bytes[offset] = value;
        std::string message = Attempt(bytes, postlink::ConvertToClassic);
        EXPECT_NE(message, "(empty message)") << "offset " << offset;
        refused += !message.empty();
        ++tried;
      }
    }
  }
  EXPECT_GT(refused, tried / 4) << "most damage should be noticed";
}

TEST(PostLinkMutations, DamagedObjectsAreRewrittenOrRefused) {
  const Image fixture = LoadFixture("imports.raw.o");
  uint32_t end = uint32_t(sizeof(macho::Header)) + fixture.header.sizeofcmds;
  for (uint32_t offset = 0; offset < end; ++offset) {
    std::vector<uint8_t> bytes = fixture.bytes;
    bytes[offset] ^= 0xFF;
    std::string message = Attempt(bytes, [](Image &image) { postlink::BindObjectPointers(image); });
    EXPECT_NE(message, "(empty message)") << "offset " << offset;
  }
}

TEST(PostLinkMutations, TruncatedFilesAreRefused) {
  const Image fixture = LoadFixture("imports.linked");
  for (size_t size :
       {size_t(0), size_t(3), sizeof(macho::Header), size_t(200), fixture.bytes.size() / 2, fixture.bytes.size() - 1}) {
    std::vector<uint8_t> bytes(fixture.bytes.begin(), fixture.bytes.begin() + long(size));
    EXPECT_NE(Attempt(bytes, postlink::ConvertToClassic), "") << size << " bytes";
  }
}

}  // namespace
