// Host string records with any encoding tag and any bytes, and CF text, through the text
// bridge, on every host version route. Always: no fault, nothing leaked. Without an armed
// fault, also what the bridge promises:
//   - the rbData view of a string holds exactly the string's bytes (empty: an empty view);
//   - the rbData view of a memory block stretch holds exactly those bytes, and a stretch
//     that is not inside the block gives an empty view;
//   - a UTF-8 string of valid, non-empty UTF-8 without NUL comes back byte for byte
//     (host -> CFString -> host);
//   - any CFString that the bridge turns into a host string comes back as the same UTF-16
//     units up to its first U+0000 (CF -> host -> CF);
//   - CFData2RBString keeps every byte, zero bytes included, tagged 0xFFFF; empty gives nil.
// The input: host version, fault, encoding choice, then the bytes and the block stretch.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <CoreFoundation/CoreFoundation.h>

#include "TextBridge.h"
#include "fuzz_entry.h"
#include "fuzz_faults.h"
#include "fuzz_host.h"
#include "host.h"

using qzx_host::Value;

namespace {

const uint32_t kTags[] = {
    qzx_host::kEncodingMacRoman,      qzx_host::kEncodingUTF16,   qzx_host::kEncodingISOLatin1,
    qzx_host::kEncodingWindowsLatin1, qzx_host::kEncodingASCII,   qzx_host::kEncodingUTF8,
    qzx_host::kEncodingUTF16BE,       qzx_host::kEncodingUTF16LE, qzx_host::kEncodingNone,
};
const unsigned kTagCount = sizeof kTags / sizeof kTags[0];

// Strictly valid UTF-8: shortest forms, no surrogates, nothing above U+10FFFF.
bool ValidUTF8(const std::string &s) {
  size_t i = 0, n = s.size();
  while (i < n) {
    unsigned char c = s[i];
    size_t len;
    uint32_t cp;
    if (c < 0x80) {
      i++;
      continue;
    }
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
    } else return false;
    if (i + len > n) return false;
    for (size_t k = 1; k < len; k++) {
      unsigned char t = s[i + k];
      if ((t & 0xC0) != 0x80) return false;
      cp = cp << 6 | (t & 0x3F);
    }
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

std::vector<UniChar> Units(CFStringRef s) {
  std::vector<UniChar> units(size_t(CFStringGetLength(s)));
  if (!units.empty()) CFStringGetCharacters(s, CFRangeMake(0, CFIndex(units.size())), units.data());
  return units;
}

// host string -> CFString -> host string, and the CFString -> host -> CFString check on the way.
void StringRoundTrip(qzx_host::Host &host, const Value &s, const std::string &bytes, uint32_t tag, bool check);

void CheckCFStringComesBack(CFStringRef cf, bool check) {
  REALstring back = CFString2RBString(cf);
  if (back == nullptr) return;
  Value held = Value::AdoptString(back);
  CFStringRef again = RBString2CFString(held.String());
  if (check) {
    std::vector<UniChar> before = Units(cf);
    for (size_t i = 0; i < before.size(); i++)
      if (before[i] == 0) {
        before.resize(i);
        break;
      }
    if (again == nullptr || Units(again) != before) fuzz::Fail("a CFString does not come back through a host string");
    if (fuzz::StartHost().StringEncoding(held) != qzx_host::kEncodingUTF8)
      fuzz::Fail("CFString2RBString gave a string that is not tagged UTF-8");
  }
  if (again) CFRelease(again);
}

void StringRoundTrip(qzx_host::Host &host, const Value &s, const std::string &bytes, uint32_t tag, bool check) {
  {
    rbData view(s.String());
    if (check) {
      if (bytes.empty() ? view.Length() != 0 || view.Bytes() != nullptr
                        : view.Length() != bytes.size() || std::memcmp(view.Bytes(), bytes.data(), bytes.size()) != 0)
        fuzz::Fail("the rbData view of a string is not its bytes");
    }
  }
  CFStringRef cf = RBString2CFString(s.String());
  if (cf == nullptr) {
    if (check && tag == qzx_host::kEncodingUTF8 && !bytes.empty() && bytes.find('\0') == std::string::npos &&
        ValidUTF8(bytes))
      fuzz::Fail("valid UTF-8 gave no CFString");
    return;
  }
  if (CFGetTypeID(cf) != CFStringGetTypeID()) fuzz::Fail("RBString2CFString gave no CFString");
  if (check && tag == qzx_host::kEncodingUTF8 && !bytes.empty() && bytes.find('\0') == std::string::npos &&
      ValidUTF8(bytes)) {
    Value back = Value::AdoptString(CFString2RBString(cf));
    if (host.StringBytes(back) != bytes) fuzz::Fail("valid UTF-8 does not come back byte for byte");
  }
  CheckCFStringComesBack(cf, check);
  // The same text as a URL, alone and against itself as the base.
  CFURLRef url = CFURLCreateWithString(kCFAllocatorDefault, cf, nullptr);
  if (url) {
    CFURLRef relative = CFURLCreateWithString(kCFAllocatorDefault, cf, url);
    Value text = Value::AdoptString(CFURL2RBString(relative ? relative : url));
    if (relative) CFRelease(relative);
    CFRelease(url);
  }
  CFRelease(cf);
}

void DataAndUnits(qzx_host::Host &host, const std::string &bytes, bool check) {
  CFDataRef data =
      CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8 *>(bytes.data()), CFIndex(bytes.size()));
  if (data) {
    Value s = Value::AdoptString(CFData2RBString(data));
    if (check) {
      if (bytes.empty()
              ? !s.IsNil()
              : s.IsNil() || host.StringBytes(s) != bytes || host.StringEncoding(s) != qzx_host::kEncodingNone)
        fuzz::Fail("CFData2RBString does not keep the bytes");
    }
    CFRelease(data);
  }
  // The bytes as UTF-16 units, lone surrogates and U+0000 included.
  std::vector<UniChar> units(bytes.size() / 2);
  if (!units.empty()) std::memcpy(units.data(), bytes.data(), units.size() * 2);
  CFStringRef cf = CFStringCreateWithCharacters(kCFAllocatorDefault, units.data(), CFIndex(units.size()));
  if (cf) {
    CheckCFStringComesBack(cf, check);
    CFRelease(cf);
  }
}

void BlockViews(qzx_host::Host &host, fuzz::Input &in, const std::string &bytes, bool check) {
  Value block = host.NewMemoryBlock(int32_t(bytes.size()));
  if (block.IsNil()) return;
  if (!bytes.empty()) std::memcpy(host.MemoryBlockPtr(block), bytes.data(), bytes.size());
  int32_t size = int32_t(bytes.size());
  for (int round = 0; round < 3; round++) {
    uint8_t how = in.Byte();
    int32_t offset, length;
    if (how & 1) {  // any numbers at all
      offset = int32_t(in.U32());
      length = int32_t(in.U32());
    } else {  // a stretch inside the block
      offset = size ? int32_t(in.Byte()) % (size + 1) : 0;
      length = size - offset ? int32_t(in.Byte()) % (size - offset + 1) : 0;
    }
    rbData view(block.Object(), offset, length);
    if (!check) continue;
    int64_t want = length == 0 ? size : length;
    bool inside = offset >= 0 && want >= 0 && int64_t(offset) + want <= size;
    if (inside && want > 0) {
      if (view.Length() != uint32_t(want) || std::memcmp(view.Bytes(), bytes.data() + offset, size_t(want)) != 0)
        fuzz::Fail("the rbData view of a block stretch is not its bytes");
    } else if (!inside && view.Length() != 0) {
      fuzz::Fail("a stretch outside the block gave a non-empty view");
    }
  }
}

}  // namespace

int fuzz::TestOneInput(const uint8_t *data, size_t size) {
  qzx_host::Host &host = fuzz::StartHost();
  fuzz::Input in(data, size);
  fuzz::ChooseHostVersion(in.Byte());
  fuzz::LiveCounts start = fuzz::Count();
  bool faulted = fuzz::ArmFault(in.Byte(), host);
  uint8_t tagChoice = in.Byte();
  uint32_t tag = tagChoice < 240 ? kTags[tagChoice % kTagCount] : in.U32();
  std::string bytes = in.Bytes(255);
  if (in.Byte() & 1)  // a longer text: past the 99/100 unit boundary of CFString2RBString
    bytes += in.Bytes(255);
  {
    Value s = Value::Bytes(bytes, tag);
    if (!s.IsNil()) StringRoundTrip(host, s, bytes, tag, !faulted);
    DataAndUnits(host, bytes, !faulted);
    BlockViews(host, in, bytes, !faulted);
  }
  fuzz::ClearFaults(host);
  fuzz::CheckNothingLeaked(start, "the text bridge");
  return 0;
}
