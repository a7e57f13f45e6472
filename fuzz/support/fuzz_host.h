// What the conversion targets share: one stand-in host per process with the sibling plug-in
// and the frame started in it, the host versions an input may choose, a reader of the input
// bytes, and the checks that end a run with a report (a leak, an unequal round trip).
#ifndef QZX_FUZZ_HOST_H
#define QZX_FUZZ_HOST_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "host.h"

namespace fuzz {

// Starts the host, loads the sibling plug-in and runs REALPluginMain, once per process.
qzx_host::Host &StartHost();

// Sets the host version the conversions see (their routes depend on it) to one of the
// versions that choose a route: none, 2011.4, 2012.0, 2013.0, 2013.03, 2013.9, 2013.91.
void ChooseHostVersion(uint8_t choice);
double HostVersion();

// Live host objects, host strings and CF objects.
struct LiveCounts {
  long objects = 0, strings = 0, cf = 0;
};
LiveCounts Count();
// Reports and aborts when anything made since `start` is still alive.
void CheckNothingLeaked(const LiveCounts &start, const char *what);

// Prints the message and aborts, so that libFuzzer keeps the input as a crash.
[[noreturn]] void Fail(const std::string &message);

// Reads the fuzzer's bytes front to back; past the end every read gives 0.
class Input {
 public:
  Input(const uint8_t *data, size_t size) : data_(data), size_(size) {}
  bool Empty() const { return pos_ >= size_; }
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint32_t U32();
  uint64_t U64();
  double Double();  // any bit pattern
  float Single();   // any bit pattern
  // Up to `max` bytes, the count taken from the input first.
  std::string Bytes(size_t max);

 private:
  const uint8_t *data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace fuzz

#endif
