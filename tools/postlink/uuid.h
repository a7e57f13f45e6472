// The bundle's LC_UUID, by which crash reports and symbol files name the image: derived from
// the file's contents, so the same input gives the same UUID and any change gives another.
#pragma once

#include <array>
#include <cstdint>

#include "image.h"

namespace postlink {

// A name-based UUID (RFC 4122 version 5, SHA-1) of `name` in this program's namespace.
std::array<uint8_t, 16> NameBasedUuid(const std::vector<uint8_t> &name);

// Gives the image an LC_UUID, the name-based UUID of the whole file with the UUID's own 16
// bytes zeroed: the command the file has is rewritten, else one is placed after LC_DYSYMTAB
// (as Apple's linker places it) in the room before the first section. An Error when there
// is no room.
void StampUuid(Image &image);

}  // namespace postlink
