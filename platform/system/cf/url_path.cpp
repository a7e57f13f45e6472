// File URLs and POSIX paths: making a URL of a path and reading a URL's path back.
#include "faults.h"
#include "url_data.h"

#include <cctype>
#include <cstring>
#include <unistd.h>

namespace qzx_cf {
namespace {

// Turns POSIX paths into file URLs and file URLs back into paths. The creators all end in
// CFURLCreateWithFileSystemPathRelativeToBase, which escapes the path and gives it either the
// prefix or a base URL. The readers parse a URL's text, decode the path part and drop a trailing
// slash. A relative path keeps its own text and carries its base along, so resolving it is left to
// the time it is read.
constexpr char kFilePrefix[] = "file://localhost";

// The file URL of the current directory (the base of relative paths).
CFURLRef WorkingDirectoryURL() {
  // A directory path that does not fit with its terminator makes getcwd fail, and the result is
  // null.
  char buffer[4096];
  if (!getcwd(buffer, sizeof buffer)) return nullptr;
  std::string path = buffer;
  // MergePaths keeps a base only up to its last slash, so base "/a/b" with "c" would give "/a/c",
  // while "/a/b/" gives "/a/b/c".
  if (path.back() != '/') path += '/';
  return NewURL(kFilePrefix + EscapePath(path, true), nullptr);
}

// Compares without regard to case, so "FILE" matches as well.
bool IsFileScheme(const URLParts &parts) {
  if (!parts.hasScheme || parts.scheme.size() != 4) return false;
  std::string lower;
  for (char c : parts.scheme) lower += (char)tolower((unsigned char)c);
  return lower == "file";
}

// The decoded path of a URL part, without a trailing slash except for the root.
bool FileSystemPath(const std::string &escapedPath, std::string *path) {
  if (!DecodedPath(escapedPath, path)) return false;
  // "/tmp/" becomes "/tmp", but "/" has size 1 and stays.
  if (path->size() > 1 && path->back() == '/') path->pop_back();
  return true;
}

}  // namespace

}  // namespace qzx_cf

using namespace qzx_cf;

CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef alloc, CFStringRef filePath, CFURLPathStyle pathStyle,
                                       Boolean isDirectory) {
  return CFURLCreateWithFileSystemPathRelativeToBase(alloc, filePath, pathStyle, isDirectory, nullptr);
}

CFURLRef CFURLCreateWithFileSystemPathRelativeToBase(CFAllocatorRef, CFStringRef filePath, CFURLPathStyle pathStyle,
                                                     Boolean isDirectory, CFURLRef baseURL) {
  std::string path;
  // Refusing an empty path here is what makes back() and path[0] valid below.
  if (pathStyle != kCFURLPOSIXPathStyle || !StringToUTF8(filePath, &path) || path.empty()) return nullptr;
  if (baseURL && !IsType(baseURL, kURLType)) return nullptr;
  if (isDirectory && path.back() != '/') path += '/';
  std::string escaped = EscapePath(path, true);
  // An absolute path ignores baseURL.
  if (path[0] == '/') return NewURL(kFilePrefix + escaped, nullptr);
  if (baseURL) return NewURL(escaped, baseURL);
  CFURLRef base = WorkingDirectoryURL();
  if (!base) return nullptr;
  CFURLRef url = NewURL(escaped, base);
  // NewURL retains its base, so the local reference must go whether or not url was made.
  CFRelease(base);
  return url;
}

CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef alloc, const UInt8 *buffer, CFIndex bufLen,
                                                 Boolean isDirectory) {
  QZX_CF_ENTRY();
  if (!buffer || bufLen <= 0) return nullptr;
  // The length is explicit, so buffer needs no terminator.
  CFStringRef path = CFStringCreateWithBytes(alloc, buffer, bufLen, kCFStringEncodingUTF8, false);
  if (!path) return nullptr;
  CFURLRef url = CFURLCreateWithFileSystemPath(alloc, path, kCFURLPOSIXPathStyle, isDirectory);
  CFRelease(path);
  return url;
}

// The path of the URL's own text (relative for a relative URL), decoded.
CFStringRef CFURLCopyFileSystemPath(CFURLRef anURL, CFURLPathStyle pathStyle) {
  URLData *u = URLDataOf(anURL);
  std::string path;
  if (!u || pathStyle != kCFURLPOSIXPathStyle || !FileSystemPath(ParseURL(u->text).path, &path)) return nullptr;
  return NewStringFromUTF8(path);
}

Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean resolveAgainstBase, UInt8 *buffer, CFIndex maxBufLen) {
  URLData *u = URLDataOf(url);
  if (!u || !buffer || maxBufLen <= 0) return false;
  // The path may come from the URL's own text, but the scheme is checked on the absolute text,
  // since a relative URL's own text has none.
  URLParts parts = ParseURL(resolveAgainstBase ? AbsoluteText(u) : u->text);
  URLParts absolute = ParseURL(AbsoluteText(u));
  std::string path;
  if (!IsFileScheme(absolute) || !FileSystemPath(parts.path, &path) || path.empty()) return false;
  // A decoded "%00" would cut the C string short, so it is refused. The extra 1 is for the
  // terminator: "/tmp" needs 5 bytes.
  if (path.find('\0') != std::string::npos || (CFIndex)path.size() + 1 > maxBufLen) return false;
  memcpy(buffer, path.c_str(), path.size() + 1);
  return true;
}
