// The bundle's LC_UUID as the post-link step writes it: a name-based UUID of the output's
// contents, the same for the same input and another for any change.
#include <gtest/gtest.h>

#include <cstdio>

#include "classic.h"
#include "fixture_files.h"
#include "sha1.h"
#include "uuid.h"

namespace {

using postlink::Image;

std::string HexText(const uint8_t *bytes, size_t n) {
  std::string text;
  char digits[3];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
    text += digits;
  }
  return text;
}

std::vector<uint8_t> Bytes(const std::string &text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// The 16 bytes of the image's one LC_UUID, as hex.
std::string UuidOf(const Image &image) {
  const postlink::CommandRef *command = image.FindCommand(macho::LC_UUID);
  if (command == nullptr) return "(none)";
  return HexText(image.bytes.data() + command->offset + 8, 16);
}

Image Converted(Image image) {
  postlink::ConvertToClassic(image);
  return image;
}

// FIPS 180's examples, and the lengths around the padding's 56-byte boundary.
TEST(Uuid, Sha1GivesTheKnownDigests) {
  const struct {
    std::string message, digest;
  } cases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {std::string(55, 'a'), "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
      {std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
  };
  for (const auto &c : cases) {
    std::array<uint8_t, 20> digest = postlink::Sha1(Bytes(c.message));
    EXPECT_EQ(HexText(digest.data(), digest.size()), c.digest) << c.message.size() << " bytes";
  }
}

// RFC 4122's version 5 in this program's namespace (388610dd-6945-4f4c-99a2-0f12bef75986),
// as Python's uuid.uuid5 gives it: version 5 in the high nibble of byte 6, the variant 10 at
// the top of byte 8.
TEST(Uuid, IsANameBasedUuid) {
  std::array<uint8_t, 16> uuid = postlink::NameBasedUuid(Bytes("bundle"));
  EXPECT_EQ(HexText(uuid.data(), uuid.size()), "9332c4ef50c753f9ad850bc56a16da9b");
}

TEST(Uuid, TheSameInputGivesTheSameUuidAndAnyChangeAnother) {
  Image once = Converted(LoadFixture("imports.linked"));
  Image twice = Converted(LoadFixture("imports.linked"));
  EXPECT_EQ(once.bytes, twice.bytes);
  EXPECT_NE(UuidOf(Converted(LoadFixture("strnlen.linked"))), UuidOf(once));

  Image changed = LoadFixture("imports.linked");
  const postlink::SectionRef *text = FindSection(changed, "__TEXT", "__text");
  ASSERT_NE(text, nullptr);
  changed.bytes[text->record.offset] ^= 1;
  EXPECT_NE(UuidOf(Converted(changed)), UuidOf(once));
}

// A UUID the input already has (the linker's) is replaced in place, not added to.
TEST(Uuid, TheLinkersUuidIsReplaced) {
  Image image = LoadFixture("imports.linked");
  postlink::StampUuid(image);
  const postlink::CommandRef *command = image.FindCommand(macho::LC_UUID);
  ASSERT_NE(command, nullptr);
  std::fill(image.bytes.begin() + command->offset + 8, image.bytes.begin() + command->offset + 24, 0xAB);
  postlink::ConvertToClassic(image);
  std::vector<uint32_t> uuids;
  for (const postlink::CommandRef &each : image.commands) {
    if (each.cmd == macho::LC_UUID) uuids.push_back(each.offset);
  }
  EXPECT_EQ(uuids.size(), 1u);
  EXPECT_NE(UuidOf(image), "abababababababababababababababab");
  EXPECT_EQ(UuidOf(image)[12], '5');
}

}  // namespace
