// The instance data of a CFURL, shared by the URL source files.
#pragma once

#include "internal.h"
#include "url_syntax.h"

namespace qzx_cf {

struct URLData {
  CFStringRef string;  // the URL's own text, as given
  CFURLRef base;       // null for an absolute URL
  std::string text;    // the same text in ASCII
};

inline URLData *URLDataOf(CFTypeRef obj, const char *function = __builtin_FUNCTION()) {
  return DataIf<URLData>(obj, kURLType, function);
}

// Makes a URL of well-formed ASCII text and an optional base (retained).
CFURLRef NewURL(const std::string &text, CFURLRef base);
// The absolute text of a URL (its own text resolved against its bases).
std::string AbsoluteText(const URLData *url);
// The decoded file-system path of a URL's path part; false when the escapes are not UTF-8.
bool DecodedPath(const std::string &escapedPath, std::string *path);

}  // namespace qzx_cf
