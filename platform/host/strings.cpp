// Host strings: the record the plug-in reads directly, reference counts, encodings, and the
// conversions between encodings, which go through CoreFoundation.
#include <CoreFoundation/CoreFoundation.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime.h"

namespace qzx_host {

namespace {

// Is `s` a live string; a non-nil one that is not is recorded as `what` in `function`.
bool LiveLocked(Host::Impl *live, REALstring s, const char *what, const char *function) {
  if (live->strings.count(s)) return true;
  RecordNotLiveLocked(s, "string", what, function);
  return false;
}

}  // namespace

// The bytes of a string known to be live.
std::string TextOfLive(REALstring s) { return std::string(s->privateData + 1, (size_t)s->length); }

bool IsLiveString(REALstring s) {
  Host::Impl *live = Live();
  if (!s || !live) return false;
#ifdef QZX_BENCH_STANDINS
  return reinterpret_cast<StringBlock *>(s)->magic == kStringMagic;  // trusts its callers
#endif
  BookkeepingLock lock;
  return LiveLocked(live, s, "used", CurrentEntry());
}

// A new string record of the bytes with one reference.
REALstring NewString(const char *bytes, int32_t length, uint32_t encoding) {
  Host::Impl *live = Live();
  if (!live || length < 0 || (length > 0 && !bytes)) return nullptr;
  auto *b = static_cast<StringBlock *>(std::calloc(1, sizeof(StringBlock) + (size_t)length + 1));
  if (!b) return nullptr;
  b->rec.refCount = 1;
  b->rec.privateData = b->buffer;  // one byte before the text
  b->rec.length = length;
  b->rec.encoding = encoding;
  b->magic = kStringMagic;
  if (length) std::memcpy(b->buffer + 1, bytes, (size_t)length);
  REALstring s = &b->rec;
  BookkeepingLock lock;
  b->serial = ++live->serial;
  live->strings.insert(s);
  return s;
}

// Takes a reference; a pointer that is not a live string is recorded and left alone.
void LockString(REALstring s) {
  Host::Impl *live = Live();
  if (!s || !live) return;
  BookkeepingLock lock;
  if (LiveLocked(live, s, "locked", "REALLockString")) ++s->refCount;
}

// Gives a reference back; the last one frees the string into the quarantine. A pointer that
// is not a live string is recorded and left alone.
void UnlockString(REALstring s) {
  Host::Impl *live = Live();
  if (!s || !live) return;
  {
    BookkeepingLock lock;
    if (!LiveLocked(live, s, "unlocked", "REALUnlockString") || --s->refCount != 0) return;
    live->strings.erase(s);
  }
  auto *b = reinterpret_cast<StringBlock *>(s);
  size_t size = sizeof(StringBlock) + (size_t)s->length + 1;
  b->magic = kDeadMagic;
  QuarantineBlock(b, size);
}

std::string StringText(REALstring s) {
  if (!IsLiveString(s)) return std::string();
  return TextOfLive(s);
}

// Converts bytes between two CFStringEncodings; false when they cannot be read or written.
bool ConvertBytes(const std::string &bytes, uint32_t from, uint32_t to, std::string *out) {
  PlatformCallScope platformCalls;
  if (from == to) {
    *out = bytes;
    return true;
  }
  if (bytes.empty()) {
    out->clear();
    return true;
  }
  CFStringRef cf = CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8 *>(bytes.data()),
                                           (CFIndex)bytes.size(), from, false);
  if (!cf) return false;
  CFIndex n = CFStringGetLength(cf);
  CFIndex used = 0;
  CFIndex converted = CFStringGetBytes(cf, CFRangeMake(0, n), to, 0, false, nullptr, 0, &used);
  bool ok = converted == n;
  if (ok) {
    out->assign((size_t)used, '\0');
    CFStringGetBytes(cf, CFRangeMake(0, n), to, 0, false, reinterpret_cast<UInt8 *>(&(*out)[0]), used, &used);
  }
  CFRelease(cf);
  return ok;
}

// The text in UTF-8; the bytes as they are when they cannot be converted.
std::string StringToUTF8(REALstring s) {
  if (!IsLiveString(s)) return std::string();
  std::string bytes = TextOfLive(s);
  if (s->encoding == kEncodingNone || s->encoding == kEncodingUTF8) return bytes;
  std::string out;
  return ConvertBytes(bytes, s->encoding, kEncodingUTF8, &out) ? out : bytes;
}

// The embedding API.
std::string Host::StringBytes(const Value &s) const { return StringText(s.String()); }
uint32_t Host::StringEncoding(const Value &s) const {
  return IsLiveString(s.String()) ? s.String()->encoding : kEncodingNone;
}

}  // namespace qzx_host
