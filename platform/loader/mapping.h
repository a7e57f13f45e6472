// The image's segments in this process: one private anonymous mapping at an address the
// kernel chooses, each segment copied from the file at its slid address, writable until the
// loader has rebased and bound it, then given the segment's own protections.
#ifndef QZX_LOADER_MAPPING_H
#define QZX_LOADER_MAPPING_H

#include <cstdint>
#include <string>

#include "image_file.h"

namespace qzxloader {

struct Mapping {
  uint8_t *base = nullptr;  // where the lowest segment starts
  uint32_t size = 0;
  uint32_t lowest = 0;      // the lowest segment's vmaddr
  uint32_t slide = 0;       // added to every vmaddr of the file

  // The process address of `size` bytes at the image address `vmaddr`, or null outside the
  // mapped segments.
  uint8_t *At(uint32_t vmaddr, uint32_t size) const;
};

// Maps every segment of the image; false with a message when it cannot.
bool MapSegments(const ImageFile &image, Mapping *mapping, std::string *error);
// Gives each segment its initial protection.
bool ProtectSegments(const ImageFile &image, const Mapping &mapping, std::string *error);
// Returns the mapping to the system (an image that failed to load).
void Unmap(Mapping *mapping);

}  // namespace qzxloader

#endif
