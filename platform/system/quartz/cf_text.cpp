// CF values as the call log writes them: dictionaries as {key = value, ...} with the keys
// sorted (string keys bare), numbers with their CFNumber type, strings quoted, booleans
// true/false, kCFNull null, data <N bytes>, dates in ISO 8601 GMT, arrays in brackets, colours
// as color(r, g, b, a), URLs as url("text"), any other CF type by its type name, a null
// reference as 0x0 and a released one by its address. A U+0000 inside a string is written \u0000, so that the text goes whole
// through a C string.
#include "cf_text.h"

#include "cf/internal.h"
#include "cg_types.h"
#include "sim_log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace qzx_quartz {
namespace {

// Nesting deeper than this, and values past this many, are written as "..." (a collection may
// even hold itself, several times over).
constexpr int kMaxDepth = 16;
constexpr int kMaxValues = 10000;

struct Budget {
  int values = kMaxValues;
};

const char *NumberTypeName(CFNumberType type) {
  static const char *const names[] = {"",        "SInt8",  "SInt16",  "SInt32",    "SInt64", "Float32",
                                      "Float64", "Char",   "Short",   "Int",       "Long",   "LongLong",
                                      "Float",   "Double", "CFIndex", "NSInteger", "CGFloat"};
  return type >= 1 && type <= 16 ? names[type] : "CFNumber";
}

std::string NumberText(CFNumberRef n) {
  CFNumberType type = CFNumberGetType(n);
  std::string value;
  if (CFNumberIsFloatType(n)) {
    double d = 0;
    CFNumberGetValue(n, kCFNumberFloat64Type, &d);
    value = ShortestFloat(d, CFNumberGetByteSize(n) == 4);
  } else {
    long long i = 0;
    CFNumberGetValue(n, kCFNumberSInt64Type, &i);
    value = std::to_string(i);
  }
  return value + " (" + NumberTypeName(type) + ")";
}

std::string Utf8(CFStringRef s) {
  CFIndex n = CFStringGetLength(s);
  CFIndex used = 0;
  CFStringGetBytes(s, CFRangeMake(0, n), kCFStringEncodingUTF8, '?', false, nullptr, 0, &used);
  std::string out(static_cast<size_t>(used), '\0');
  CFStringGetBytes(s, CFRangeMake(0, n), kCFStringEncodingUTF8, '?', false, reinterpret_cast<UInt8 *>(&out[0]), used,
                   &used);
  out.resize(static_cast<size_t>(used));
  return out;
}

std::string Quoted(const std::string &text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\0') {
      out += "\\u0000";
      continue;
    }
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string ColorText(CFTypeRef color) {
  const ColorRec *r = RecordOf<ColorRec>(color, kColor);
  std::string out = "color(";
  for (int i = 0; i < 4; ++i) out += (i ? ", " : "") + ShortestFloat(r->components[i], sizeof(CGFloat) == 4);
  return out + ")";
}

std::string URLText(CFURLRef url) {
  CFStringRef text = CFURLGetString(url);
  return "url(" + Quoted(text ? Utf8(text) : "") + ")";
}

std::string DateText(CFDateRef date) {
  CFGregorianDate g = CFAbsoluteTimeGetGregorianDate(CFDateGetAbsoluteTime(date), nullptr);
  char head[64];
  snprintf(head, sizeof head, "%04d-%02d-%02dT%02d:%02d:", static_cast<int>(g.year), g.month, g.day, g.hour, g.minute);
  std::string seconds = ShortestFloat(g.second, false);
  if (g.second < 10) seconds = "0" + seconds;
  return head + seconds + "Z";
}

std::string TypeName(CFTypeRef v) {
  CFStringRef name = CFCopyTypeIDDescription(CFGetTypeID(v));
  if (!name) return "CFType";
  std::string text = Utf8(name);
  CFRelease(name);
  return text;
}

std::string Text(CFTypeRef v, int depth, Budget &budget);

std::string ArrayText(CFArrayRef a, int depth, Budget &budget) {
  std::string out = "[";
  for (CFIndex i = 0, n = CFArrayGetCount(a); i < n; ++i) {
    if (i) out += ", ";
    if (budget.values <= 0) {
      out += "...";
      break;
    }
    out += Text(CFArrayGetValueAtIndex(a, i), depth + 1, budget);
  }
  return out + "]";
}

std::string DictionaryText(CFDictionaryRef d, int depth, Budget &budget) {
  CFIndex n = CFDictionaryGetCount(d);
  std::vector<const void *> keys(static_cast<size_t>(n)), values(static_cast<size_t>(n));
  CFDictionaryGetKeysAndValues(d, keys.data(), values.data());
  std::vector<std::pair<std::string, std::string>> entries;
  for (CFIndex i = 0; i < n && budget.values > 0; ++i) {
    CFTypeRef key = keys[static_cast<size_t>(i)];
    bool bare = key && CFGetTypeID(key) == CFStringGetTypeID();
    entries.emplace_back(bare ? Utf8(static_cast<CFStringRef>(key)) : Text(key, depth + 1, budget),
                         Text(values[static_cast<size_t>(i)], depth + 1, budget));
  }
  std::sort(entries.begin(), entries.end());
  std::string out = "{";
  for (size_t i = 0; i < entries.size(); ++i) out += (i ? ", " : "") + entries[i].first + " = " + entries[i].second;
  if (entries.size() < static_cast<size_t>(n)) out += entries.empty() ? "..." : ", ...";
  return out + "}";
}

std::string Text(CFTypeRef v, int depth, Budget &budget) {
  if (!v) return "0x0";
  if (!qzx_cf::IsLive(v)) return Arg(v).text;  // released or no CF object: the call itself records it
  if (depth > kMaxDepth || --budget.values < 0) return "...";
  CFTypeID type = CFGetTypeID(v);
  if (type == CFNullGetTypeID()) return "null";
  if (type == CFBooleanGetTypeID()) return CFBooleanGetValue(static_cast<CFBooleanRef>(v)) ? "true" : "false";
  if (type == CFNumberGetTypeID()) return NumberText(static_cast<CFNumberRef>(v));
  if (type == CFStringGetTypeID()) return Quoted(Utf8(static_cast<CFStringRef>(v)));
  if (type == CFDataGetTypeID()) return "<" + std::to_string(CFDataGetLength(static_cast<CFDataRef>(v))) + " bytes>";
  if (type == CFDateGetTypeID()) return DateText(static_cast<CFDateRef>(v));
  if (type == CFArrayGetTypeID()) return ArrayText(static_cast<CFArrayRef>(v), depth, budget);
  if (type == CFDictionaryGetTypeID()) return DictionaryText(static_cast<CFDictionaryRef>(v), depth, budget);
  if (type == TypeID(kColor)) return ColorText(v);
  if (type == CFURLGetTypeID()) return URLText(static_cast<CFURLRef>(v));
  return TypeName(v);
}

}  // namespace

std::string CFText(CFTypeRef value) {
  Budget budget;
  return Text(value, 0, budget);
}

}  // namespace qzx_quartz
