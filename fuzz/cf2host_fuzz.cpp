// CF property lists built from the input -> host values -> CF values, on every host version
// route: GetCFTypeAsVariant then CopyVariantAsCFType for any value, and CFDictionaryRB then
// NewCFDictionary for a dictionary. Always: no fault, and no host object, host string or CF
// object left alive. Without an armed fault (and with dates in range and nesting well inside
// the depth limit), the value that comes back equals the input where the conversions
// promise it, and differs only in the known ways:
//   - strings come back equal, cut before a U+0000; an empty string is nil;
//   - numbers of up to 4 integer bytes come back SInt32, of 8 bytes SInt64, of every float
//     type Float64 (a Float32 widened), with their values;
//   - booleans come back equal, dates to the whole second (the fraction dropped; a fraction
//     within a microsecond of the next second may round up to it in the calendar split);
//   - CFData comes back as a CFString (equal to the bytes when they are ASCII without NUL);
//     empty data is nil;
//   - a CFURL comes back as a CFURL (through a folder item) or as the CFString of its text;
//   - values without a host counterpart (CFUUID, CFSet, CFBag, CFTimeZone) come back as the
//     very same CF object, through a CF wrapper object;
//   - kCFNull and other nil values: alone NULL, left out of arrays, kCFNull as dictionary
//     values; an entry whose key is nil (empty text) is left out;
//   - dictionary keys that the host's Dictionary takes as one key (text without regard to
//     ASCII case, numbers by value) become one entry: the first key, the last value.
// The input: host version, fault, then the value, each node chosen by one byte.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <CoreFoundation/CoreFoundation.h>

#include "CFToHost.h"
#include "HostToCF.h"
#include "fuzz_entry.h"
#include "fuzz_faults.h"
#include "fuzz_host.h"
#include "host.h"

using qzx_host::Value;

namespace {

const int kMaxDepth = 10;       // of the value's own structure
const int kMaxNodes = 400;      // per input
const int kCheckedDepth = 200;  // deeper chains (towards the depth limit) are only run

struct Build {
  fuzz::Input &in;
  int nodes = 0;
  int deepest = 0;
  bool unchecked = false;  // a value whose round trip promises nothing exact
};

// Text for strings: ASCII, case pairs, NUL, and characters beyond Latin-1 and the BMP.
const uint32_t kAlphabet[] = {
    'a',  'b',  'A',    'B',    'z',    'Z',    '0',    '9',    ' ',    '.',    '/',    ':',     '%',      '"',
    '\t', '\n', 0x0000, 0x00E9, 0x00C9, 0x00FF, 0x0301, 0x2014, 0x20AC, 0xFEFF, 0xFFFD, 0x1F600, 0x10FFFF,
};

CFStringRef MakeString(Build &b) {
  std::vector<UniChar> units;
  size_t n = b.in.Byte() % 40;
  if (b.in.Byte() & 1) n += 90;  // past the 99/100 unit boundary of the text bridge
  for (size_t i = 0; i < n && !b.in.Empty(); i++) {
    uint32_t cp = kAlphabet[b.in.Byte() % (sizeof kAlphabet / sizeof kAlphabet[0])];
    if (cp >= 0x10000) {
      units.push_back(UniChar(0xD800 + ((cp - 0x10000) >> 10)));
      units.push_back(UniChar(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      units.push_back(UniChar(cp));
    }
  }
  return CFStringCreateWithCharacters(kCFAllocatorDefault, units.data(), CFIndex(units.size()));
}

CFNumberRef MakeNumber(Build &b, bool forKey) {
  CFNumberType type = CFNumberType(1 + b.in.Byte() % 16);  // kCFNumberSInt8Type .. CGFloat
  uint64_t bits = b.in.U64();
  double d;
  float f;
  std::memcpy(&d, &bits, sizeof d);
  uint32_t low = uint32_t(bits);
  std::memcpy(&f, &low, sizeof f);
  if (forKey) {  // a key never NaN: it could not be found again
    if (std::isnan(d)) d = 0;
    if (std::isnan(f)) f = 0;
  }
  switch (type) {
    case kCFNumberFloat32Type: return CFNumberCreate(kCFAllocatorDefault, type, &f);
    case kCFNumberFloat64Type:
    case kCFNumberDoubleType: return CFNumberCreate(kCFAllocatorDefault, type, &d);
    case kCFNumberFloatType:
    case kCFNumberCGFloatType:  // a float on this 32-bit target
      return CFNumberCreate(kCFAllocatorDefault, type, &f);
    default:  // integer types read their width from the start of the bits
      return CFNumberCreate(kCFAllocatorDefault, type, &bits);
  }
}

CFDateRef MakeDate(Build &b) {
  uint8_t how = b.in.Byte();
  double at;
  if (how < 200)  // whole seconds and a fraction, about a thousand years around 2001
    at = double(int32_t(b.in.U32())) * 16 + b.in.Byte() / 256.0;
  else at = b.in.Double();  // any time, infinities and NaN included
  if (!(std::fabs(at) < 34359738368.0)) b.unchecked = true;
  return CFDateCreate(kCFAllocatorDefault, at);
}

// Stands for "a CFURL or the CFString of its text" (a folder item or the URL's text).
CFStringRef AnyURL() {
  static CFStringRef any = CFSTR(
      "\x01"
      "any URL"
      "\x01");
  return any;
}

// A value of a type without a host counterpart (it comes back as itself, through a CF
// wrapper object), or a URL.
CFTypeRef MakeOther(Build &b) {
  switch (b.in.Byte() % 6) {
    case 0: {
      CFUUIDBytes bytes;
      std::string raw = b.in.Bytes(16);
      raw.resize(sizeof bytes);
      std::memcpy(&bytes, raw.data(), sizeof bytes);
      return CFUUIDCreateFromUUIDBytes(kCFAllocatorDefault, bytes);
    }
    case 1: {
      CFStringRef members[3] = {MakeString(b), MakeString(b), MakeString(b)};
      int n = 0;
      for (CFStringRef m : members)
        if (m) members[n++] = m;
      CFTypeRef set =
          b.in.Byte() & 1
              ? (CFTypeRef)CFSetCreate(kCFAllocatorDefault, (const void **)members, n, &kCFTypeSetCallBacks)
              : (CFTypeRef)CFBagCreate(kCFAllocatorDefault, (const void **)members, n, &kCFTypeBagCallBacks);
      for (int i = 0; i < n; i++) CFRelease(members[i]);
      return set;
    }
    case 2: return CFTimeZoneCreateWithTimeIntervalFromGMT(kCFAllocatorDefault, double(int16_t(b.in.U32())) * 60);
    default: {  // a URL: of an existing item, a missing one, one in a missing folder, or another scheme
      static const char *const kURLs[] = {"file:///tmp/",
                                          "file:///etc/hostname",
                                          "file:///tmp/qzx-fuzz-missing-",
                                          "file:///qzx-fuzz-missing-folder/",
                                          "http://example.com/",
                                          "x:"};
      std::string text = kURLs[b.in.Byte() % 6];
      for (size_t i = 0, n = b.in.Byte() % 12; i < n; i++) text.push_back("abcXYZ019-_.%/"[b.in.Byte() % 14]);
      CFStringRef string = CFStringCreateWithCString(kCFAllocatorDefault, text.c_str(), kCFStringEncodingUTF8);
      CFURLRef url = string ? CFURLCreateWithString(kCFAllocatorDefault, string, nullptr) : nullptr;
      if (string) CFRelease(string);
      return url ? (CFTypeRef)url : CFRetain(kCFNull);
    }
  }
}

CFTypeRef MakeValue(Build &b, int depth);

CFTypeRef MakeKey(Build &b) {
  uint8_t kind = b.in.Byte() % 16;
  if (kind < 10) return MakeString(b);
  if (kind < 13) return MakeNumber(b, true);
  if (kind == 13) return CFRetain(b.in.Byte() & 1 ? kCFBooleanTrue : kCFBooleanFalse);
  return MakeString(b);
}

CFTypeRef MakeContainer(Build &b, int depth, bool dictionary) {
  int n = b.in.Byte() % 8;
  if (dictionary) {
    CFMutableDictionaryRef d = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                         &kCFTypeDictionaryValueCallBacks);
    for (int i = 0; i < n && !b.in.Empty(); i++) {
      CFTypeRef key = MakeKey(b);
      CFTypeRef value = MakeValue(b, depth + 1);
      if (key && value) CFDictionarySetValue(d, key, value);
      if (key) CFRelease(key);
      if (value) CFRelease(value);
    }
    return d;
  }
  CFMutableArrayRef a = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
  for (int i = 0; i < n && !b.in.Empty(); i++) {
    CFTypeRef value = MakeValue(b, depth + 1);
    if (value) {
      CFArrayAppendValue(a, value);
      CFRelease(value);
    }
  }
  return a;
}

// A chain of arrays and dictionaries `levels` deep around one value.
CFTypeRef MakeChain(Build &b, int depth) {
  int levels = b.in.Byte() + b.in.Byte() / 4;  // up to 318, beyond the depth limit
  CFTypeRef inner = MakeValue(b, kMaxDepth);
  if (depth + levels > b.deepest) b.deepest = depth + levels;
  CFStringRef key = CFSTR("k");
  for (int i = 0; i < levels && inner; i++) {
    CFTypeRef outer;
    if (i & 1) {
      outer = CFArrayCreate(kCFAllocatorDefault, &inner, 1, &kCFTypeArrayCallBacks);
    } else {
      const void *k = key;
      outer = CFDictionaryCreate(kCFAllocatorDefault, &k, &inner, 1, &kCFTypeDictionaryKeyCallBacks,
                                 &kCFTypeDictionaryValueCallBacks);
    }
    CFRelease(inner);
    inner = outer;
  }
  return inner;
}

CFTypeRef MakeValue(Build &b, int depth) {
  if (depth > b.deepest) b.deepest = depth;
  if (++b.nodes > kMaxNodes) return CFRetain(kCFNull);
  uint8_t op = b.in.Byte() % 16;
  if (depth >= kMaxDepth && op >= 11) op = 0;
  switch (op) {
    case 0:
    case 1: return MakeString(b);
    case 2: {
      std::string bytes = b.in.Bytes(64);
      return CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8 *>(bytes.data()), CFIndex(bytes.size()));
    }
    case 3:
    case 4:
    case 5:
    case 6: return MakeNumber(b, false);
    case 7: return MakeDate(b);
    case 8: return CFRetain(b.in.Byte() & 1 ? kCFBooleanTrue : kCFBooleanFalse);
    case 9: return CFRetain(kCFNull);
    case 10: return MakeOther(b);
    case 11:
    case 12: return MakeContainer(b, depth, false);
    case 13:
    case 14: return MakeContainer(b, depth, true);
    default: return MakeChain(b, depth);
  }
}

// ---- What comes back, as the conversions promise it.

// Stands for "any CFString" where the text is not promised (bytes of CFData).
CFStringRef AnyString() {
  static CFStringRef any = CFSTR(
      "\x01"
      "any string"
      "\x01");
  return any;
}

CFTypeRef Expect(CFTypeRef v);

// A date comes back as its time to the whole second, the fraction dropped: floor(t). A
// fraction so close to the next second that the calendar split rounds it up (-1e-15 is
// 60 - 1e-15 seconds into the minute, or 86400 - 1e-15 into the day, which a double may
// hold as 60 or 86400) may come back as the next second.
bool SameDate(CFDateRef input, CFDateRef actual) {
  double at = CFDateGetAbsoluteTime(input), back = CFDateGetAbsoluteTime(actual);
  double whole = std::floor(at);
  return back == whole || (back == whole + 1 && whole + 1 - at < 1e-6);
}

CFTypeRef ExpectString(CFStringRef s) {
  CFIndex n = CFStringGetLength(s);
  std::vector<UniChar> units(size_t(n) + 1);
  CFStringGetCharacters(s, CFRangeMake(0, n), units.data());
  CFIndex cut = 0;
  while (cut < n && units[size_t(cut)] != 0) cut++;
  if (cut == 0) return nullptr;
  return CFStringCreateWithCharacters(kCFAllocatorDefault, units.data(), cut);
}

CFTypeRef ExpectData(CFDataRef d) {
  CFIndex n = CFDataGetLength(d);
  if (n == 0) return nullptr;
  const UInt8 *p = CFDataGetBytePtr(d);
  for (CFIndex i = 0; i < n; i++)
    if (p[i] == 0 || p[i] >= 0x80) return CFRetain(AnyString());
  return CFStringCreateWithBytes(kCFAllocatorDefault, p, n, kCFStringEncodingASCII, false);
}

CFTypeRef ExpectNumber(CFNumberRef n) {
  if (CFNumberIsFloatType(n)) {
    double d = 0;
    CFNumberGetValue(n, kCFNumberFloat64Type, &d);
    return CFNumberCreate(kCFAllocatorDefault, kCFNumberFloat64Type, &d);
  }
  if (CFNumberGetByteSize(n) <= 4) {
    int32_t i = 0;
    CFNumberGetValue(n, kCFNumberSInt32Type, &i);
    return CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &i);
  }
  int64_t l = 0;
  CFNumberGetValue(n, kCFNumberSInt64Type, &l);
  return CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt64Type, &l);
}

// A key as the host's Dictionary compares keys.
struct HostKey {
  enum { Nil, Text, Number, Boolean, Other } kind = Nil;
  std::string folded;
  bool isFloat = false;
  double d = 0;
  int64_t i = 0;
  bool boolean = false;
  CFTypeRef other = nullptr;

  bool Same(const HostKey &o) const {
    if (kind != o.kind) return false;
    switch (kind) {
      case Nil: return true;
      case Text: return folded == o.folded;
      case Number: return isFloat || o.isFloat ? d == o.d : i == o.i;
      case Boolean: return boolean == o.boolean;
      default: return other == o.other;
    }
  }
};

HostKey KeyOf(CFTypeRef k) {
  HostKey h;
  if (k == nullptr) return h;
  CFTypeID t = CFGetTypeID(k);
  if (t == CFStringGetTypeID()) {
    h.kind = HostKey::Text;
    CFIndex size = CFStringGetLength((CFStringRef)k) * 4 + 1;
    std::vector<char> text(size_t(size), 0);
    CFStringGetCString((CFStringRef)k, text.data(), size, kCFStringEncodingUTF8);
    h.folded = text.data();
    for (char &c : h.folded)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  } else if (t == CFNumberGetTypeID()) {
    h.kind = HostKey::Number;
    h.isFloat = CFNumberIsFloatType((CFNumberRef)k);
    CFNumberGetValue((CFNumberRef)k, kCFNumberFloat64Type, &h.d);
    if (!h.isFloat) CFNumberGetValue((CFNumberRef)k, kCFNumberSInt64Type, &h.i);
    else h.i = int64_t(std::isfinite(h.d) && std::fabs(h.d) < 9.2e18 ? h.d : 0);
  } else if (t == CFBooleanGetTypeID()) {
    h.kind = HostKey::Boolean;
    h.boolean = k == kCFBooleanTrue;
  } else {
    h.kind = HostKey::Other;
    h.other = k;
  }
  return h;
}

struct Entry {
  HostKey form;
  CFTypeRef key;    // owned, or NULL
  CFTypeRef value;  // owned, or NULL
};

void CollectEntry(const void *key, const void *value, void *context) {
  auto *entries = static_cast<std::vector<Entry> *>(context);
  CFTypeRef k = Expect(key);
  CFTypeRef v = Expect(value);
  HostKey form = KeyOf(k);
  for (Entry &e : *entries)
    if (e.form.Same(form)) {
      if (e.value) CFRelease(e.value);
      e.value = v;
      if (k) CFRelease(k);
      return;
    }
  entries->push_back(Entry{form, k, v});
}

CFTypeRef ExpectDictionary(CFDictionaryRef d) {
  std::vector<Entry> entries;
  CFDictionaryApplyFunction(d, CollectEntry, &entries);
  CFMutableDictionaryRef out = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                         &kCFTypeDictionaryValueCallBacks);
  for (Entry &e : entries) {
    if (e.key) CFDictionarySetValue(out, e.key, e.value ? e.value : kCFNull);
    if (e.key) CFRelease(e.key);
    if (e.value) CFRelease(e.value);
  }
  return out;
}

CFTypeRef ExpectArray(CFArrayRef a) {
  CFMutableArrayRef out = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
  for (CFIndex i = 0; i < CFArrayGetCount(a); i++) {
    CFTypeRef e = Expect(CFArrayGetValueAtIndex(a, i));
    if (e) {
      CFArrayAppendValue(out, e);
      CFRelease(e);
    }
  }
  return out;
}

CFTypeRef Expect(CFTypeRef v) {
  if (v == nullptr || v == kCFNull) return nullptr;
  CFTypeID t = CFGetTypeID(v);
  if (t == CFStringGetTypeID()) return ExpectString((CFStringRef)v);
  if (t == CFDataGetTypeID()) return ExpectData((CFDataRef)v);
  if (t == CFNumberGetTypeID()) return ExpectNumber((CFNumberRef)v);
  if (t == CFDateGetTypeID()) return CFRetain(v);  // compared by SameDate
  if (t == CFBooleanGetTypeID()) return CFRetain(v);
  if (t == CFArrayGetTypeID()) return ExpectArray((CFArrayRef)v);
  if (t == CFDictionaryGetTypeID()) return ExpectDictionary((CFDictionaryRef)v);
  if (t == CFURLGetTypeID()) return CFRetain(AnyURL());
  return CFRetain(v);  // through a CF wrapper object: the value itself
}

bool SameNumber(CFNumberRef a, CFNumberRef b) {
  if (CFNumberGetType(a) != CFNumberGetType(b)) return false;
  if (CFNumberIsFloatType(a)) {
    double x = 0, y = 0;
    CFNumberGetValue(a, kCFNumberFloat64Type, &x);
    CFNumberGetValue(b, kCFNumberFloat64Type, &y);
    return (std::isnan(x) && std::isnan(y)) || std::memcmp(&x, &y, sizeof x) == 0;
  }
  int64_t x = 0, y = 0;
  CFNumberGetValue(a, kCFNumberSInt64Type, &x);
  CFNumberGetValue(b, kCFNumberSInt64Type, &y);
  return x == y;
}

bool Same(CFTypeRef expected, CFTypeRef actual) {
  if (expected == nullptr || actual == nullptr) return expected == actual;
  if (expected == AnyString()) return CFGetTypeID(actual) == CFStringGetTypeID();
  if (expected == AnyURL())
    return CFGetTypeID(actual) == CFURLGetTypeID() || CFGetTypeID(actual) == CFStringGetTypeID();
  CFTypeID t = CFGetTypeID(expected);
  if (t != CFGetTypeID(actual)) return false;
  if (t == CFNumberGetTypeID()) return SameNumber((CFNumberRef)expected, (CFNumberRef)actual);
  if (t == CFDateGetTypeID()) return SameDate((CFDateRef)expected, (CFDateRef)actual);
  if (t == CFArrayGetTypeID()) {
    CFIndex n = CFArrayGetCount((CFArrayRef)expected);
    if (n != CFArrayGetCount((CFArrayRef)actual)) return false;
    for (CFIndex i = 0; i < n; i++)
      if (!Same(CFArrayGetValueAtIndex((CFArrayRef)expected, i), CFArrayGetValueAtIndex((CFArrayRef)actual, i)))
        return false;
    return true;
  }
  if (t == CFDictionaryGetTypeID()) {
    CFIndex n = CFDictionaryGetCount((CFDictionaryRef)expected);
    if (n != CFDictionaryGetCount((CFDictionaryRef)actual)) return false;
    std::vector<const void *> keys(size_t(n) + 1), values(size_t(n) + 1);
    CFDictionaryGetKeysAndValues((CFDictionaryRef)expected, keys.data(), values.data());
    for (CFIndex i = 0; i < n; i++) {
      const void *other = nullptr;
      if (!CFDictionaryGetValueIfPresent((CFDictionaryRef)actual, keys[size_t(i)], &other) ||
          !Same(values[size_t(i)], other))
        return false;
    }
    return true;
  }
  return CFEqual(expected, actual);
}

std::string Describe(CFTypeRef v) {
  if (v == nullptr) return "NULL";
  if (CFGetTypeID(v) == CFDateGetTypeID()) {
    char text[64];
    std::snprintf(text, sizeof text, "CFDate(%.17g)", CFDateGetAbsoluteTime((CFDateRef)v));
    return text;
  }
  CFStringRef text = CFCopyDescription(v);
  std::string out(4096, '\0');
  if (text) {
    CFStringGetCString(text, &out[0], CFIndex(out.size()), kCFStringEncodingUTF8);
    CFRelease(text);
  }
  out.resize(std::strlen(out.c_str()));
  return out;
}

void Check(CFTypeRef input, CFTypeRef expected, CFTypeRef back, const char *route) {
  if (!Same(expected, back))
    fuzz::Fail(std::string(route) + ": " + Describe(input) + " came back as " + Describe(back) + ", expected " +
               Describe(expected));
}

}  // namespace

int fuzz::TestOneInput(const uint8_t *data, size_t size) {
  qzx_host::Host &host = fuzz::StartHost();
  fuzz::Input in(data, size);
  fuzz::ChooseHostVersion(in.Byte());
  fuzz::LiveCounts start = fuzz::Count();
  uint8_t fault = in.Byte();
  Build b{in};
  CFTypeRef input = MakeValue(b, 0);
  bool check = !b.unchecked && b.deepest < kCheckedDepth;
  CFTypeRef expected = check ? Expect(input) : nullptr;
  bool faulted = fuzz::ArmFault(fault, host);
  check = check && !faulted;

  REALobject host_value = GetCFTypeAsVariant(input);
  CFTypeRef back = CopyVariantAsCFType(host_value);
  if (host_value) Value::AdoptObject(host_value);  // released here
  if (check) Check(input, expected, back, "GetCFTypeAsVariant/CopyVariantAsCFType");
  if (back) CFRelease(back);

  if (input && CFGetTypeID(input) == CFDictionaryGetTypeID()) {
    REALobject dictionary = CFDictionaryRB((CFDictionaryRef)input);
    CFTypeRef again = NewCFDictionary(dictionary);
    if (dictionary) Value::AdoptObject(dictionary);
    if (check && (again == nullptr || CFGetTypeID(again) != CFDictionaryGetTypeID()))
      fuzz::Fail("CFDictionaryRB/NewCFDictionary gave no dictionary");
    if (check) Check(input, expected, again, "CFDictionaryRB/NewCFDictionary");
    if (again) CFRelease(again);
  }
  fuzz::ClearFaults(host);
  if (expected) CFRelease(expected);
  if (input) CFRelease(input);
  fuzz::CheckNothingLeaked(start, "CF -> host -> CF");
  return 0;
}
