// Host entries, the SDK level, and instance-data access for the sibling plug-in.
#include "host_glue.h"

#include <cstring>

namespace qzx_siblings {
namespace {

// Reaches the host through one shared resolver: the functions that need a host entry look it up by
// name through HostEntry at each call and check it for null, so a missing entry leads to a
// fallback or a nil result. SetResolver has to run first, or each lookup gives null. Instance-data
// access needs no resolver, as it works by fixed offsets from the object pointer.
REALresolver gResolver = nullptr;

constexpr uint32_t kUTF8Encoding = 0x08000100;
constexpr uint32_t kASCIIEncoding = 0x0600;
constexpr uint32_t kNoEncoding = 0xFFFF;

using GetVersionProc = double (*)();
using RegisterVersionProc = void (*)(int32_t);
using GetStringDataProc = bool (*)(REALstring, uint32_t, REALstringData *);
using DisposeStringDataProc = void (*)(REALstringData *);
using BuildStringProc = REALstring (*)(const char *, int32_t);
using SetStringEncodingProc = void (*)(REALstring, uint32_t);

// The first text byte of a host string record, as the host lays it out.
const char *TextStart(REALstring text) { return text->privateData + 1; }

}  // namespace

void SetResolver(REALresolver resolver) { gResolver = resolver; }

void *HostEntry(const char *name) { return gResolver ? gResolver(name) : nullptr; }

int SdkLevelForVersion(double version) {
  if (version >= 2013.03) return 12;
  if (version >= 2013.0) return 11;
  if (version >= 2012.0) return 10;
  return 9;  // also 0.0 and NaN
}

// Without a version entry the version stays 0.0, which settles on level 9, and that level is still
// reported to the host.
int NegotiateSdkLevel() {
  auto registerVersion = reinterpret_cast<RegisterVersionProc>(HostEntry("RegisterPluginVersion"));
  auto getVersion = reinterpret_cast<GetVersionProc>(HostEntry("REALGetRBVersion"));
  double version = getVersion ? getVersion() : 0.0;
  int level = SdkLevelForVersion(version);
  if (registerVersion) registerVersion(level);
  return level;
}

uint8_t *InstanceData(REALobject object) {
  return object ? reinterpret_cast<uint8_t *>(object) + kObjectHeaderBytes : nullptr;
}

// The index counts pointer-sized words, so with 4-byte words index 2 starts 24 + 8 = 32 bytes into
// the object. It must lie within the data size the class registered. Copying with memcpy avoids
// alignment and aliasing rules.
uintptr_t InstanceWord(REALobject object, unsigned index) {
  if (!object) return 0;
  uintptr_t word;
  std::memcpy(&word, InstanceData(object) + index * sizeof word, sizeof word);
  return word;
}

void SetInstanceWord(REALobject object, unsigned index, uintptr_t value) {
  if (object) std::memcpy(InstanceData(object) + index * sizeof value, &value, sizeof value);
}

// The output is cleared first, so a false result leaves it empty. The host's conversion is used
// only when both entries exist, because what getData fills in must be handed back through dispose.
bool StringToUTF8(REALstring text, std::string *out) {
  out->clear();
  if (!text) return false;
  auto getData = reinterpret_cast<GetStringDataProc>(HostEntry("PluginGetStringData"));
  auto dispose = reinterpret_cast<DisposeStringDataProc>(HostEntry("PluginDisposeStringData"));
  if (getData && dispose) {
    REALstringData data = {nullptr, 0, 0};
    if (!getData(text, kUTF8Encoding, &data)) return false;
    if (data.data) out->assign(static_cast<const char *>(data.data), data.length);
    dispose(&data);
    return true;
  }
  // Without the host's conversion only text that is already UTF-8 (or plain ASCII) is usable.
  uint32_t encoding = text->encoding;
  if (encoding != kUTF8Encoding && encoding != kASCIIEncoding && encoding != kNoEncoding) return false;
  StringBytes(text, out);
  return true;
}

void StringBytes(REALstring text, std::string *out) {
  out->clear();
  if (text && text->length > 0 && text->privateData) out->assign(TextStart(text), static_cast<size_t>(text->length));
}

REALstring NewUTF8String(const std::string &text) {
  auto build = reinterpret_cast<BuildStringProc>(HostEntry("REALBuildString"));
  auto setEncoding = reinterpret_cast<SetStringEncodingProc>(HostEntry("REALSetStringEncoding"));
  // The upper limit keeps the size within the int32_t that build takes.
  if (!build || text.empty() || text.size() > 0x7FFFFFFE) return nullptr;
  REALstring result = build(text.data(), static_cast<int32_t>(text.size()));
  if (result && setEncoding) setEncoding(result, kUTF8Encoding);
  return result;
}

REALstring NewStringFromCF(CFStringRef text) {
  if (!text) return nullptr;
  // The buffer is sized for the worst case plus a terminating NUL, then cut to the bytes written:
  // at 3 bytes per unit, "Hello" gets 16 bytes and ends at 5. The caller keeps its reference to
  // the CFString.
  CFIndex size = CFStringGetMaximumSizeForEncoding(CFStringGetLength(text), kCFStringEncodingUTF8) + 1;
  std::string utf8(static_cast<size_t>(size), '\0');
  if (!CFStringGetCString(text, &utf8[0], size, kCFStringEncodingUTF8)) return nullptr;
  utf8.resize(std::strlen(utf8.c_str()));
  return NewUTF8String(utf8);
}

}  // namespace qzx_siblings
