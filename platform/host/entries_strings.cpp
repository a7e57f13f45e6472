// The string entry points handed to plug-ins.
#include <CoreFoundation/CoreFoundation.h>

#include <cstdlib>
#include <cstring>

#include "entries.h"
#include "runtime.h"

namespace qzx_host {
namespace {

// How many given-back buffers are remembered to tell a second disposal from a foreign record.
constexpr size_t kRememberedDisposals = 4096;

// "REALBuildString": a new string of the bytes, without a text encoding.
REALstring BuildString(const char *bytes, int32_t length) {
  if (length < 0 || (!bytes && length > 0)) return nullptr;
  return NewString(bytes, length, kEncodingNone);
}

void EntryLockString(REALstring s) { LockString(s); }
void EntryUnlockString(REALstring s) { UnlockString(s); }

uint32_t GetStringEncoding(REALstring s) {
  EntryScope entry("REALGetStringEncoding");
  return IsLiveString(s) ? s->encoding : kEncodingNone;
}

void SetStringEncoding(REALstring s, uint32_t encoding) {
  EntryScope entry("REALSetStringEncoding");
  if (IsLiveString(s)) s->encoding = encoding;
}

// "REALConvertString": a new string holding the text in `encoding`, or nil when it cannot.
REALstring ConvertString(REALstring s, uint32_t encoding) {
  EntryScope entry("REALConvertString");
  if (!IsLiveString(s)) return nullptr;
  std::string out;
  if (s->encoding == kEncodingNone || encoding == kEncodingNone) out = StringText(s);
  else if (!ConvertBytes(StringText(s), s->encoding, encoding, &out)) return nullptr;
  return NewString(out.data(), (int32_t)out.size(), encoding);
}

// "REALGetStringCFString": a new CFString of the text, or null (nil, bytes without encoding,
// bytes that are not valid in their encoding).
CFStringRef GetStringCFString(REALstring s, bool stripAmpersands) {
  PlatformCallScope platformCalls;
  EntryScope entry("REALGetStringCFString");
  if (!IsLiveString(s) || s->encoding == kEncodingNone) return nullptr;
  std::string bytes = StringText(s);
  if (stripAmpersands) {
    std::string kept;
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '&' && i + 1 < bytes.size() && bytes[i + 1] == '&') {
        kept += '&';
        ++i;
      } else if (bytes[i] != '&') kept += bytes[i];
    }
    bytes = kept;
  }
  return CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8 *>(bytes.data()),
                                 (CFIndex)bytes.size(), s->encoding, false);
}

// "PluginGetStringData": the bytes in `encoding` (0xFFFF: as stored) in a host-owned buffer.
bool GetStringData(REALstring s, uint32_t encoding, REALstringData *out) {
  EntryScope entry("PluginGetStringData");
  if (!out) return false;
  std::memset(out, 0, sizeof(*out));
  if (!IsLiveString(s)) return false;
  std::string bytes;
  if (encoding == kEncodingNone || encoding == s->encoding) bytes = StringText(s);
  else if (s->encoding == kEncodingNone || !ConvertBytes(StringText(s), s->encoding, encoding, &bytes)) return false;
  char *copy = static_cast<char *>(std::malloc(bytes.size() + 1));
  if (!copy) return false;
  std::memcpy(copy, bytes.data(), bytes.size());
  copy[bytes.size()] = 0;
  out->data = copy;
  out->length = bytes.size();
  out->encoding = encoding == kEncodingNone ? s->encoding : encoding;
  BookkeepingLock lock;
  Live()->stringData[copy] = StringDataRecord{out->length, out->encoding};
  Live()->disposedStringData.erase(copy);
  return true;
}

// What is wrong with a record given back, or null when it is one the host handed out as it is.
const char *StringDataMisuse(Host::Impl *live, const REALstringData &data) {
  auto it = live->stringData.find(const_cast<void *>(data.data));
  if (it == live->stringData.end())
    return live->disposedStringData.count(data.data) ? "string data given back twice"
                                                     : "string data that the host did not hand out";
  if (it->second.length != data.length || it->second.encoding != data.encoding)
    return "string data given back with another string's length or encoding";
  return nullptr;
}

// "PluginDisposeStringData": gives back a record from PluginGetStringData. A record the host
// did not hand out as it stands is recorded and its buffer left alone.
void DisposeStringData(REALstringData *data) {
  if (!data || !data->data) return;
  void *p = const_cast<void *>(data->data);
  const char *misuse;
  {
    BookkeepingLock lock;
    Host::Impl *live = Live();
    misuse = StringDataMisuse(live, *data);
    if (!misuse) {
      live->stringData.erase(p);
      if (live->disposedStringData.size() >= kRememberedDisposals) live->disposedStringData.clear();
      live->disposedStringData.insert(p);
    }
  }
  if (misuse) {
    RecordMisuse(misuse, "PluginDisposeStringData", p);
    return;
  }
  std::free(p);
  std::memset(data, 0, sizeof(*data));
}

}  // namespace

void AddStringEntries(EntryTable &t) {
  t["REALBuildString"] = (void *)&BuildString;
  t["REALLockString"] = (void *)&EntryLockString;
  t["REALUnlockString"] = (void *)&EntryUnlockString;
  t["REALGetStringEncoding"] = (void *)&GetStringEncoding;
  t["REALSetStringEncoding"] = (void *)&SetStringEncoding;
  t["REALConvertString"] = (void *)&ConvertString;
  t["REALGetStringCFString"] = (void *)&GetStringCFString;
  t["PluginGetStringData"] = (void *)&GetStringData;
  t["PluginDisposeStringData"] = (void *)&DisposeStringData;
}

}  // namespace qzx_host
