// The image's segments in this process: one private anonymous mapping at an address the
// kernel chooses, each segment copied from the file at its slid address and given its own
// initial protection at once; the pages between segments stay inaccessible. A segment that is
// not writable is written only inside a write window that the loader opens and closes around
// the fixups that patch it, as dyld does for text relocations.
#ifndef QZX_LOADER_MAPPING_H
#define QZX_LOADER_MAPPING_H

#include <cstdint>
#include <string>
#include <vector>

#include "image_file.h"

namespace qzx_loader {

// What the loader means to do with bytes of the image (VM_PROT_* bits).
enum Access : uint32_t {
  kAddressOnly = 0,
  kRead = macho::VM_PROT_READ,
  kReadWrite = macho::VM_PROT_READ | macho::VM_PROT_WRITE,
  kExecute = macho::VM_PROT_EXECUTE,
};

struct MappedSegment {
  uint32_t vmaddr, vmsize;
  uint32_t protection;  // VM_PROT_* now: the initial protection, with writing while a window is open
};

struct Mapping {
  uint8_t *base = nullptr;  // where the lowest segment starts
  uint32_t size = 0;
  uint32_t lowest = 0;                  // the lowest segment's vmaddr
  uint32_t slide = 0;                   // added to every vmaddr of the file
  std::vector<MappedSegment> segments;  // by the index of ImageFile::segments

  // The process address of `size` bytes at the image address `vmaddr`, or null unless they
  // lie wholly inside one segment whose present protection allows `access`.
  uint8_t *At(uint32_t vmaddr, uint32_t size, Access access = kAddressOnly) const;
};

// The index of the segment that holds `size` bytes at `vmaddr` wholly, or -1.
int SegmentIndexAt(const ImageFile &image, uint32_t vmaddr, uint32_t size);

// Maps every segment of the image with its initial protection; false with a message.
bool MapSegments(const ImageFile &image, Mapping *mapping, std::string *error);
// Opens (the initial protection with reading and writing added) or closes (the initial
// protection again) the write window of segment `index`.
bool SetWriteWindow(const ImageFile &image, Mapping *mapping, size_t index, bool open, std::string *error);
// Returns the mapping to the system (an image that failed to load).
void Unmap(Mapping *mapping);

}  // namespace qzx_loader

#endif
