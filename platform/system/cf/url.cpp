// CFURL: a URL's own text plus an optional base; parts, resolution and path components.
#include "faults.h"
#include "url_data.h"

#include <cctype>

namespace qzx_cf {
namespace {

// The data of a URL's base, null without one.
const URLData *BaseOf(const URLData *u) { return u->base ? URLDataOf(u->base) : nullptr; }

// The characters of an optional string argument, null when none is given.
const std::u16string *OptionalChars(CFStringRef str, const char *function = __builtin_FUNCTION()) {
  return str ? StringChars(str, function) : nullptr;
}

// Gives back the references taken in NewURL. The destructor is called explicitly to free the
// std::string member; the object's own storage is not freed here.
void URLFinalize(CFTypeRef obj) {
  URLData *u = Data<URLData>(obj);
  CFRelease(u->string);
  if (u->base) CFRelease(u->base);
  u->~URLData();
}

Boolean URLEqual(CFTypeRef a, CFTypeRef b) {
  const URLData *x = Data<URLData>(a), *y = Data<URLData>(b);
  if (x->text != y->text) return false;
  // Comparing the pointers first settles a shared base, and two missing ones, without a deep
  // comparison.
  return x->base == y->base || (x->base && y->base && CFEqual(x->base, y->base));
}

// Leaving the base out is allowed: equal URLs have equal text and so equal hashes, while the same
// text on different bases merely collides.
CFHashCode URLHash(CFTypeRef obj) { return CFHash(Data<URLData>(obj)->string); }

CFStringRef URLDescribe(CFTypeRef obj) {
  const URLData *u = Data<URLData>(obj);
  // Retained so that both branches hand the caller a reference to release.
  if (!u->base) return (CFStringRef)CFRetain(u->string);
  return NewStringFromUTF8(u->text + " -- " + AbsoluteText(BaseOf(u)));
}

// The path of a URL's own text with its query and fragment; new path replaces the old.
CFURLRef WithPath(const URLData *u, const std::string &path) {
  URLParts parts = ParseURL(u->text);
  parts.path = path;
  // The base is kept, so a relative URL stays relative after its path is edited.
  return NewURL(JoinURL(parts), u->base);
}

// The last component of a path without a trailing slash ("/" for the root).
std::string LastComponent(const std::string &path) {
  if (path == "/") return path;
  std::string trimmed = path;
  // Just one trailing slash is dropped, so "/a/b/" gives "b".
  if (!trimmed.empty() && trimmed.back() == '/') trimmed.pop_back();
  size_t cut = trimmed.rfind('/');
  return cut == std::string::npos ? trimmed : trimmed.substr(cut + 1);
}

// Decoding comes after the path has been split, so an escaped slash (%2F) inside a component never
// acts as a separator. Null when the escapes are not valid UTF-8.
CFStringRef DecodedString(const std::string &escaped) {
  std::string decoded;
  if (!DecodedPath(escaped, &decoded)) return nullptr;
  return NewStringFromUTF8(decoded);
}

}  // namespace

// A finalizer is required here because URLData holds references and a std::string.
const ClassInfo kURLClass = {"CFURL", URLFinalize, URLEqual, URLHash, URLDescribe};

// Returns a new reference the caller must release, or null on failure. The text is not checked
// here, so callers must pass well-formed text.
CFURLRef NewURL(const std::string &text, CFURLRef base) {
  CFStringRef string = NewStringFromUTF8(text);
  if (!string) return nullptr;
  CFTypeRef obj = NewObject<URLData>(kURLType);
  if (!obj) {
    // No object has taken ownership of the string yet, so it must be released by hand.
    CFRelease(string);
    return nullptr;
  }
  URLData *u = Data<URLData>(obj);
  u->string = string;
  u->base = base ? (CFURLRef)CFRetain(base) : nullptr;
  u->text = text;
  return (CFURLRef)obj;
}

std::string AbsoluteText(const URLData *url) {
  // Recursion ends at a URL without a base or with its own scheme. Otherwise the base is made
  // absolute first, since ResolveURL needs an absolute one.
  if (!url->base || ParseURL(url->text).hasScheme) return url->text;
  return ResolveURL(AbsoluteText(BaseOf(url)), url->text);
}

bool DecodedPath(const std::string &escapedPath, std::string *path) {
  std::string bytes;
  std::u16string check;
  // Converting to UTF-16 serves only as a validity test, and *path stays unchanged unless both
  // steps succeed.
  if (!Unescape(escapedPath, &bytes) || !UTF8ToUTF16(bytes, &check)) return false;
  *path = bytes;
  return true;
}

}  // namespace qzx_cf

using namespace qzx_cf;

CFTypeID CFURLGetTypeID(void) { return kURLType; }

CFURLRef CFURLCreateWithString(CFAllocatorRef, CFStringRef URLString, CFURLRef baseURL) {
  std::string text;
  if (!StringToUTF8(URLString, &text) || !IsWellFormedURL(text)) return nullptr;
  // A base of another type must be refused, because later code reads it as URLData.
  if (baseURL && !IsType(baseURL, kURLType)) return nullptr;
  if (ParseURL(text).hasScheme) baseURL = nullptr;  // an absolute URL keeps no base
  return NewURL(text, baseURL);
}

CFURLRef CFURLCreateWithBytes(CFAllocatorRef alloc, const UInt8 *URLBytes, CFIndex length, CFStringEncoding encoding,
                              CFURLRef baseURL) {
  QZX_CF_ENTRY();
  CFStringRef string = CFStringCreateWithBytes(alloc, URLBytes, length, encoding, false);
  if (!string) return nullptr;
  CFURLRef url = CFURLCreateWithString(alloc, string, baseURL);
  // The URL made its own string from the text, so this temporary can go on success and failure
  // alike.
  CFRelease(string);
  return url;
}

CFURLRef CFURLCopyAbsoluteURL(CFURLRef relativeURL) {
  QZX_CF_FAULT(return nullptr);
  URLData *u = URLDataOf(relativeURL);
  if (!u) return nullptr;
  // The URL is already absolute, so a retained reference serves as the copy.
  if (!u->base) return (CFURLRef)CFRetain(relativeURL);
  return NewURL(AbsoluteText(u), nullptr);
}

// The returned string still belongs to the URL, so callers must not release it; the same goes for
// CFURLGetBaseURL.
CFStringRef CFURLGetString(CFURLRef anURL) {
  URLData *u = URLDataOf(anURL);
  return u ? u->string : nullptr;
}

CFURLRef CFURLGetBaseURL(CFURLRef anURL) {
  URLData *u = URLDataOf(anURL);
  return u ? u->base : nullptr;
}

CFStringRef CFURLCopyScheme(CFURLRef anURL) {
  URLData *u = URLDataOf(anURL);
  if (!u) return nullptr;
  // Resolving first lets a relative URL report the scheme of its base.
  URLParts parts = ParseURL(AbsoluteText(u));
  return parts.hasScheme ? NewStringFromUTF8(parts.scheme) : nullptr;
}

CFStringRef CFURLCopyPath(CFURLRef anURL) {
  URLData *u = URLDataOf(anURL);
  // The path comes from the URL's own text, still escaped and not resolved against the base.
  return u ? NewStringFromUTF8(ParseURL(u->text).path) : nullptr;
}

Boolean CFURLHasDirectoryPath(CFURLRef anURL) {
  URLData *u = URLDataOf(anURL);
  if (!u) return false;
  std::string path = ParseURL(u->text).path;
  // An empty path, as in "?q=1", refers to the path of the base, so the question passes to it.
  if (path.empty() && u->base) return CFURLHasDirectoryPath(u->base);
  return !path.empty() && path.back() == '/';
}

CFStringRef CFURLCopyLastPathComponent(CFURLRef url) {
  QZX_CF_FAULT(return nullptr);
  URLData *u = URLDataOf(url);
  return u ? DecodedString(LastComponent(ParseURL(u->text).path)) : nullptr;
}

CFStringRef CFURLCopyPathExtension(CFURLRef url) {
  URLData *u = URLDataOf(url);
  if (!u) return nullptr;
  std::string last = LastComponent(ParseURL(u->text).path);
  size_t dot = last.rfind('.');
  // A leading dot marks no extension and neither does a trailing one: ".profile" and "a." give
  // null, while "a.tar.gz" gives "gz".
  if (dot == std::string::npos || dot == 0 || dot + 1 == last.size()) return nullptr;
  return DecodedString(last.substr(dot + 1));
}

CFURLRef CFURLCreateCopyDeletingLastPathComponent(CFAllocatorRef, CFURLRef url) {
  QZX_CF_FAULT(return nullptr);
  URLData *u = URLDataOf(url);
  if (!u) return nullptr;
  URLParts parts = ParseURL(u->text);
  std::string path = parts.path.empty() && parts.hasAuthority ? "/" : parts.path;
  std::string last = LastComponent(path);
  // Nothing can be cut from the root or from "..", so the step up is appended: "/" becomes "/../"
  // and "a/.." becomes "a/../../".
  if (path == "/" || last == "..") { return WithPath(u, path + (path.back() == '/' ? "../" : "/../")); }
  std::string trimmed = path;
  if (!trimmed.empty() && trimmed.back() == '/') trimmed.pop_back();
  size_t cut = trimmed.rfind('/');
  // The slash before the removed component stays: "/a/b/" becomes "/a/". A lone relative component
  // leaves "./", which still names its directory.
  return WithPath(u, cut == std::string::npos ? "./" : trimmed.substr(0, cut + 1));
}

CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef, CFURLRef url, CFStringRef pathComponent,
                                               Boolean isDirectory) {
  QZX_CF_FAULT(return nullptr);
  URLData *u = URLDataOf(url);
  std::string component;
  if (!u || !StringToUTF8(pathComponent, &component)) return nullptr;
  URLParts parts = ParseURL(u->text);
  std::string path = parts.path;
  // A separator is added when the path lacks one. An empty path gets it only after an authority,
  // because otherwise the URL would turn from relative to rooted.
  if (path.empty() ? parts.hasAuthority : path.back() != '/') path += '/';
  // Slashes in the component are kept, so "x/y" adds two levels; a space becomes %20.
  path += EscapePath(component, true);
  if (isDirectory && (path.empty() || path.back() != '/')) path += '/';
  return WithPath(u, path);
}

CFStringRef CFURLCreateStringByReplacingPercentEscapes(CFAllocatorRef, CFStringRef originalString,
                                                       CFStringRef charactersToLeaveEscaped) {
  std::string text;
  if (!StringToUTF8(originalString, &text)) return nullptr;
  // A null set means that no escapes are replaced, whereas an empty set means that all are.
  if (!charactersToLeaveEscaped) return CFStringCreateCopy(nullptr, originalString);
  const std::u16string *keep = OptionalChars(charactersToLeaveEscaped);
  if (!keep) return nullptr;
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (text[i] != '%') {
      out += text[i++];
      continue;
    }
    // One escaped character: the escapes of its UTF-8 bytes.
    std::string bytes, escaped;
    size_t j = i;
    // Gathers escapes until their bytes form one complete UTF-8 character. For %C3%A9 the first
    // pass holds only C3, which fails to decode, and the second completes U+00E9.
    for (bool done = false; !done;) {
      std::string one;
      // Every further byte must be an escape too; %C3 followed by a plain letter makes the whole
      // call fail.
      if (j + 2 >= text.size() || text[j] != '%' || !Unescape(text.substr(j, 3), &one)) return nullptr;
      bytes += one;
      escaped += text.substr(j, 3);
      j += 3;
      std::u16string chars;
      if (UTF8ToUTF16(bytes, &chars)) {
        // The set is searched by single UTF-16 unit, so a character that needs a surrogate pair is
        // always unescaped.
        bool leave = chars.size() == 1 && keep->find(chars[0]) != std::u16string::npos;
        // The original escape text is reused, which keeps the case of its hex digits.
        out += leave ? escaped : bytes;
        done = true;
      } else if (bytes.size() >= 4) {
        return nullptr;
      }
    }
    i = j;
  }
  return NewStringFromUTF8(out);
}

CFStringRef CFURLCreateStringByAddingPercentEscapes(CFAllocatorRef, CFStringRef originalString,
                                                    CFStringRef charactersToLeaveUnescaped,
                                                    CFStringRef legalURLCharactersToBeEscaped,
                                                    CFStringEncoding encoding) {
  QZX_CF_ENTRY();
  static const char kHex[] = "0123456789ABCDEF";
  const std::u16string *chars = StringChars(originalString);
  if (!chars) return nullptr;
  const std::u16string *keep = OptionalChars(charactersToLeaveUnescaped);
  const std::u16string *escape = OptionalChars(legalURLCharactersToBeEscaped);
  std::string out;
  for (size_t i = 0; i < chars->size(); ++i) {
    char16_t c = (*chars)[i];
    bool legal = c < 0x80 && (isalnum(c) || std::string("-._~:/?#[]@!$&'()*+,;=%").find((char)c) != std::string::npos);
    if ((keep && keep->find(c) != std::u16string::npos) ||
        (legal && !(escape && escape->find(c) != std::u16string::npos))) {
      out += (char)c;
      continue;
    }
    CFStringRef one = CFStringCreateWithCharacters(nullptr, (const UniChar *)chars->data() + i,
                                                   (c >= 0xD800 && c <= 0xDBFF && i + 1 < chars->size()) ? 2 : 1);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < chars->size()) ++i;
    UInt8 bytes[8];
    CFIndex used = 0;
    CFIndex converted =
        CFStringGetBytes(one, CFRangeMake(0, CFStringGetLength(one)), encoding, 0, false, bytes, sizeof bytes, &used);
    bool ok = converted == CFStringGetLength(one);
    CFRelease(one);
    // A character the requested encoding cannot represent fails the whole call rather than being
    // dropped.
    if (!ok) return nullptr;
    // The number of escapes depends on the encoding: U+00E9 gives %C3%A9 in UTF-8 but %E9 in ISO
    // Latin 1.
    for (CFIndex k = 0; k < used; ++k) {
      out += '%';
      out += kHex[bytes[k] >> 4];
      out += kHex[bytes[k] & 15];
    }
  }
  return NewStringFromUTF8(out);
}
