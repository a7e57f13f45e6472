// URL syntax: the generic grammar's parts (scheme, authority, path, query, fragment), reference
// resolution with dot-segment removal, and percent escapes.
#include "url_syntax.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace qzx_cf {
namespace {

// Splits URL text into parts, puts parts back together and resolves references, working on plain
// strings with no shared state. ResolveURL parses both texts, chooses each part from one or the
// other, merges and cleans the path, and joins the result. Parsing does not validate, so callers
// that need well-formed text must ask IsWellFormedURL first. Escaping and unescaping are separate
// steps, and parts keep their escapes throughout parsing and joining.
bool IsSchemeChar(char c, bool first) {
  if (isalpha((unsigned char)c)) return true;
  return !first && (isdigit((unsigned char)c) || c == '+' || c == '-' || c == '.');
}

// '/' is left out on purpose: EscapePath decides about it through keepSlash, and IsWellFormedURL
// accepts it separately.
bool IsPathChar(char c) { return isalnum((unsigned char)c) || strchr("-._~!$&'()*+,;=:@", c) != nullptr; }

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Removes "." and ".." segments of a path.
std::string RemoveDotSegments(const std::string &path) {
  std::string input = path, output;
  // Each pass shortens input or empties it, moving finished segments to output. For "/a/b/../c",
  // output grows to "/a/b", drops back to "/a" at "/../", and ends as "/a/c".
  while (!input.empty()) {
    if (input.compare(0, 3, "../") == 0) input.erase(0, 3);
    else if (input.compare(0, 2, "./") == 0) input.erase(0, 2);
    else if (input.compare(0, 3, "/./") == 0) input.erase(0, 2);
    else if (input == "/.") input = "/";
    else if (input.compare(0, 4, "/../") == 0 || input == "/..") {
      // The slash after ".." stays in input to start the next segment.
      input = input == "/.." ? "/" : input.substr(3);
      size_t cut = output.rfind('/');
      // The last segment goes together with its leading slash. With nothing left to remove, output
      // just becomes empty, so ".." cannot climb above the root.
      output.erase(cut == std::string::npos ? 0 : cut);
    } else if (input == "." || input == "..") input.clear();
    else {
      // The search skips a leading slash, so the slash travels with the segment that follows it.
      size_t next = input.find('/', input[0] == '/' ? 1 : 0);
      output += input.substr(0, next);
      input.erase(0, next == std::string::npos ? input.size() : next);
    }
  }
  return output;
}

// Merges a relative path with the base's path.
std::string MergePaths(const URLParts &base, const std::string &relative) {
  // Without this slash the relative path would run into the host name when joined.
  if (base.hasAuthority && base.path.empty()) return "/" + relative;
  size_t cut = base.path.rfind('/');
  // Everything after the base's last slash is replaced: "/a/b" with "c" gives "/a/c".
  return cut == std::string::npos ? relative : base.path.substr(0, cut + 1) + relative;
}

}  // namespace

URLParts ParseURL(const std::string &text) {
  URLParts parts;
  size_t pos = 0;
  size_t colon = text.find(':');
  // A colon counts only before the first '/', '?' or '#', so "a/b:c" is all path. When none of
  // those occurs, npos is larger than any index and the test passes.
  if (colon != std::string::npos && colon > 0 && text.find_first_of("/?#") > colon) {
    bool valid = true;
    for (size_t i = 0; i < colon; ++i) valid = valid && IsSchemeChar(text[i], i == 0);
    // If the prefix is not a valid scheme, pos stays 0 and the colon remains in the path.
    if (valid) {
      parts.hasScheme = true;
      parts.scheme = text.substr(0, colon);
      pos = colon + 1;
    }
  }
  if (text.compare(pos, 2, "//") == 0) {
    size_t end = text.find_first_of("/?#", pos + 2);
    if (end == std::string::npos) end = text.size();
    parts.hasAuthority = true;
    parts.authority = text.substr(pos + 2, end - pos - 2);
    pos = end;
  }
  size_t end = text.find_first_of("?#", pos);
  if (end == std::string::npos) end = text.size();
  parts.path = text.substr(pos, end - pos);
  pos = end;
  if (pos < text.size() && text[pos] == '?') {
    // A '?' inside the query is ordinary text; only '#' ends it.
    end = text.find('#', pos);
    if (end == std::string::npos) end = text.size();
    parts.hasQuery = true;
    parts.query = text.substr(pos + 1, end - pos - 1);
    pos = end;
  }
  if (pos < text.size() && text[pos] == '#') {
    parts.hasFragment = true;
    parts.fragment = text.substr(pos + 1);
  }
  return parts;
}

// The inverse of ParseURL: unchanged parts give back the same text.
std::string JoinURL(const URLParts &parts) {
  std::string text;
  if (parts.hasScheme) text += parts.scheme + ":";
  if (parts.hasAuthority) text += "//" + parts.authority;
  text += parts.path;
  if (parts.hasQuery) text += "?" + parts.query;
  if (parts.hasFragment) text += "#" + parts.fragment;
  return text;
}

std::string ResolveURL(const std::string &baseText, const std::string &relativeText) {
  URLParts base = ParseURL(baseText), rel = ParseURL(relativeText), target;
  // A reference with its own scheme takes nothing from the base.
  if (rel.hasScheme) {
    target = rel;
    target.path = RemoveDotSegments(rel.path);
    return JoinURL(target);
  }
  target.hasScheme = base.hasScheme;
  target.scheme = base.scheme;
  // The fragment always comes from the reference; the base's own is dropped.
  target.hasFragment = rel.hasFragment;
  target.fragment = rel.fragment;
  if (rel.hasAuthority) {
    target.hasAuthority = true;
    target.authority = rel.authority;
    target.path = RemoveDotSegments(rel.path);
    target.hasQuery = rel.hasQuery;
    target.query = rel.query;
    return JoinURL(target);
  }
  target.hasAuthority = base.hasAuthority;
  target.authority = base.authority;
  if (rel.path.empty()) {
    target.path = base.path;
    target.hasQuery = rel.hasQuery || base.hasQuery;
    target.query = rel.hasQuery ? rel.query : base.query;
  } else {
    target.path = RemoveDotSegments(rel.path[0] == '/' ? rel.path : MergePaths(base, rel.path));
    target.hasQuery = rel.hasQuery;
    target.query = rel.query;
  }
  return JoinURL(target);
}

// Checks characters and escapes, not structure; empty text passes.
bool IsWellFormedURL(const std::string &text) {
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      if (i + 2 >= text.size()) return false;
      if (Hex(text[i + 1]) < 0 || Hex(text[i + 2]) < 0) return false;
      i += 2;
    } else if (!(IsPathChar(c) || strchr("/?#[]", c))) {
      return false;
    }
  }
  return true;
}

std::string EscapePath(const std::string &utf8, bool keepSlash) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : utf8) {
    // '%' is not a path character, so it becomes %25. Passing text that is already escaped would
    // escape it twice.
    if ((c < 0x80 && IsPathChar((char)c)) || (keepSlash && c == '/')) {
      out += (char)c;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

bool Unescape(const std::string &text, std::string *bytes) {
  bytes->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      *bytes += text[i];
      continue;
    }
    // Both digits must lie inside the text, so "%4" at the end is malformed. On false, bytes holds
    // what was decoded before it.
    if (i + 2 >= text.size() || Hex(text[i + 1]) < 0 || Hex(text[i + 2]) < 0) return false;
    *bytes += (char)(Hex(text[i + 1]) * 16 + Hex(text[i + 2]));
    i += 2;
  }
  return true;
}

}  // namespace qzx_cf
