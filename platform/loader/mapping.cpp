/*
 * Places an image's segments in one anonymous block of memory, keeping their distances from each
 * other, and controls the protection of their pages. The block starts out writable so that the
 * contents can be copied in, is then closed completely, and is opened again segment by segment.
 * The mapping keeps its own record of each segment's protection, which address lookups consult and
 * write windows update, so record and pages have to change together.
 */
#include "mapping.h"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qzx_loader {
namespace {

constexpr uint32_t kPageSize = 4096;

int Protection(uint32_t vmProt) {
  int prot = PROT_NONE;
  if (vmProt & macho::VM_PROT_READ) prot |= PROT_READ;
  if (vmProt & macho::VM_PROT_WRITE) prot |= PROT_WRITE;
  if (vmProt & macho::VM_PROT_EXECUTE) prot |= PROT_EXEC;
  return prot;
}

// The address range the segments span; false when a segment is not page aligned.
bool Extent(const ImageFile &image, uint64_t *low, uint64_t *high, std::string *error) {
  *low = UINT64_MAX;
  *high = 0;
  for (const Segment &seg : image.segments) {
    // An empty segment takes no pages, so its alignment does not matter and it must not widen the
    // range.
    if (seg.vmsize == 0) continue;
    if (seg.vmaddr % kPageSize != 0 || seg.fileoff % kPageSize != 0) {
      *error = "segment " + seg.name + " is not page aligned in " + image.path;
      return false;
    }
    *low = std::min<uint64_t>(*low, seg.vmaddr);
    *high = std::max<uint64_t>(*high, uint64_t(seg.vmaddr) + seg.vmsize);
  }
  // Holds when no segment had a size, as both bounds still have their starting values.
  if (*low >= *high) {
    *error = "no segment to map in " + image.path;
    return false;
  }
  return true;
}

bool Overlap(const ImageFile &image) {
  for (size_t i = 0; i < image.segments.size(); ++i)
    for (size_t j = i + 1; j < image.segments.size(); ++j) {
      const Segment &a = image.segments[i], &b = image.segments[j];
      // Ranges exclude their end, so a segment ending at 0x2000 and one starting there do not
      // overlap.
      if (a.vmsize && b.vmsize && a.vmaddr < b.vmaddr + b.vmsize && b.vmaddr < a.vmaddr + a.vmsize) return true;
    }
  return false;
}

// Whether `length` bytes at `address` lie wholly inside the segment at `vmaddr`.
bool Holds(uint32_t vmaddr, uint32_t vmsize, uint32_t address, uint32_t length) {
  // Compares the offset with vmsize - length, as address + length could wrap past 32 bits. For 4
  // bytes in a segment of 0x1000 at 0x1000, the last address accepted is 0x1FFC.
  return vmsize && address >= vmaddr && length <= vmsize && address - vmaddr <= vmsize - length;
}

// Gives the pages of segment `index` the protection `vmProt`.
bool Protect(const ImageFile &image, const Mapping &mapping, size_t index, uint32_t vmProt, std::string *error) {
  const Segment &seg = image.segments[index];
  if (seg.vmsize == 0) return true;
  // Rounds up to whole pages, 0x1234 to 0x2000. This cannot reach into another segment, because
  // segments start on page boundaries and do not overlap.
  uint32_t length = (seg.vmsize + kPageSize - 1) / kPageSize * kPageSize;
  if (mprotect(mapping.base + (seg.vmaddr - mapping.lowest), length, Protection(vmProt)) != 0) {
    *error = "cannot protect segment " + seg.name + " of " + image.path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

uint8_t *Mapping::At(uint32_t vmaddr, uint32_t length, Access access) const {
  for (const MappedSegment &seg : segments) {
    // The segment that holds the range decides alone, and it must grant every access asked for. A
    // range that runs across two segments is held by neither and gives null.
    if (Holds(seg.vmaddr, seg.vmsize, vmaddr, length))
      return (seg.protection & access) == access ? base + (vmaddr - lowest) : nullptr;
  }
  return nullptr;
}

int SegmentIndexAt(const ImageFile &image, uint32_t vmaddr, uint32_t length) {
  for (size_t i = 0; i < image.segments.size(); ++i)
    if (Holds(image.segments[i].vmaddr, image.segments[i].vmsize, vmaddr, length)) return int(i);
  return -1;
}

bool MapSegments(const ImageFile &image, Mapping *mapping, std::string *error) {
  uint64_t low, high;
  if (!Extent(image, &low, &high, error)) return false;
  if (Overlap(image)) {
    *error = "segments overlap in " + image.path;
    return false;
  }
  // Segments spanning 0x1000 to 0x3800 need 0x2800 bytes, which become 0x3000.
  uint64_t size = (high - low + kPageSize - 1) / kPageSize * kPageSize;
  void *base = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) {
    *error = "cannot map " + image.path + ": " + std::strerror(errno);
    return false;
  }
  mapping->base = static_cast<uint8_t *>(base);
  mapping->size = uint32_t(size);
  mapping->lowest = uint32_t(low);
  // Kept modulo 2^32, so adding it to an image address gives the process address even when the
  // block lies below the image's preferred address.
  mapping->slide = uint32_t(reinterpret_cast<uintptr_t>(base) - low);
  for (const Segment &seg : image.segments) {
    // Empty segments are recorded too, so that an index into image.segments fits mapping->segments
    // as well. Memory beyond filesize stays zero, as anonymous pages start that way.
    mapping->segments.push_back({seg.vmaddr, seg.vmsize, seg.initprot});
    if (seg.filesize)
      std::memcpy(mapping->base + (seg.vmaddr - low), image.At(seg.fileoff, seg.filesize), seg.filesize);
  }
  mprotect(base, size, PROT_NONE);  // the gaps between segments
  for (size_t i = 0; i < image.segments.size(); ++i)
    if (!Protect(image, *mapping, i, image.segments[i].initprot, error)) {
      Unmap(mapping);
      return false;
    }
  return true;
}

bool SetWriteWindow(const ImageFile &image, Mapping *mapping, size_t index, bool open, std::string *error) {
  uint32_t initprot = image.segments[index].initprot;
  // Opening adds to the initial protection, so an executable segment stays executable; closing
  // goes back to exactly initprot.
  uint32_t protection = open ? initprot | macho::VM_PROT_READ | macho::VM_PROT_WRITE : initprot;
  if (!Protect(image, *mapping, index, protection, error)) return false;
  // Changed only after the pages were, so that At does not promise an access they refuse.
  mapping->segments[index].protection = protection;
  return true;
}

// Resetting the mapping clears its base, which makes a second call do nothing.
void Unmap(Mapping *mapping) {
  if (mapping->base) munmap(mapping->base, mapping->size);
  *mapping = Mapping();
}

}  // namespace qzx_loader
