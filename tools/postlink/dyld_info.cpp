// Decoding the rebase and bind opcode streams of LC_DYLD_INFO through the shared decoder.
#include "dyld_info.h"

namespace postlink {

namespace {

std::vector<macho::SegmentRange> SegmentRanges(const Image &image) {
  std::vector<macho::SegmentRange> ranges;
  for (const SegmentRef &segment : image.segments)
    ranges.push_back({segment.name, segment.record.vmaddr, segment.record.vmsize});
  return ranges;
}

const uint8_t *Stream(const Image &image, uint32_t offset, uint32_t size, const char *what) {
  image.Check(offset, size, what);
  return image.bytes.data() + offset;
}

}  // namespace

std::vector<Rebase> DecodeRebases(const Image &image, uint32_t offset, uint32_t size) {
  std::vector<Rebase> rebases;
  std::string error;
  if (!macho::DecodeRebases(Stream(image, offset, size, "rebase opcodes"), size, SegmentRanges(image), &rebases,
                            &error))
    throw Error(error);
  for (const Rebase &rebase : rebases) {
    if (rebase.type != macho::REBASE_TYPE_POINTER)
      throw Error("rebase type " + std::to_string(rebase.type) + " is not understood");
  }
  return rebases;
}

std::vector<Bind> DecodeBinds(const Image &image, uint32_t offset, uint32_t size, macho::OpcodeStream stream) {
  const char *what = stream == macho::OpcodeStream::kLazyBind ? "lazy bind" : "bind";
  std::vector<Bind> binds;
  std::string error;
  if (!macho::DecodeBinds(stream, Stream(image, offset, size, "bind opcodes"), size, SegmentRanges(image), &binds,
                          &error))
    throw Error(error);
  for (const Bind &bind : binds) {
    if (bind.type != macho::BIND_TYPE_POINTER)
      throw Error(std::string(what) + " type " + std::to_string(bind.type) + " is not understood");
    if (bind.ordinal <= 0)
      throw Error(std::string("a ") + what + " of " + bind.symbol +
                  " to the image itself, the main executable or a flat lookup is not understood "
                  "(special library ordinal " +
                  std::to_string(bind.ordinal) + ")");
  }
  return binds;
}

}  // namespace postlink
