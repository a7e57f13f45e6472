// URL syntax on ASCII text: splitting into parts, joining, resolving against a base, and
// percent escapes.
#pragma once

#include <string>

namespace qzx_cf {

struct URLParts {
  bool hasScheme = false;
  std::string scheme;
  bool hasAuthority = false;
  std::string authority;
  std::string path;
  bool hasQuery = false;
  std::string query;
  bool hasFragment = false;
  std::string fragment;
};

URLParts ParseURL(const std::string &text);
std::string JoinURL(const URLParts &parts);
// The absolute form of relative resolved against an absolute base.
std::string ResolveURL(const std::string &base, const std::string &relative);
// True when every character may appear in a URL string and each '%' starts an escape.
bool IsWellFormedURL(const std::string &text);
// Escapes every byte of UTF-8 text outside the allowed path characters (and '/' unless keepSlash).
std::string EscapePath(const std::string &utf8, bool keepSlash);
// Decodes %XX escapes into bytes; false for a malformed escape.
bool Unescape(const std::string &text, std::string *bytes);

}  // namespace qzx_cf
