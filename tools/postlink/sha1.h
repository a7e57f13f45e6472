// SHA-1 (FIPS 180-4), for the name-based UUID that the post-link step gives the bundle.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace postlink {

// The 20-byte digest of `data`.
std::array<uint8_t, 20> Sha1(const std::vector<uint8_t> &data);

}  // namespace postlink
