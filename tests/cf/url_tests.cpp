// CFURL: resolution against a base, file URLs made from paths (with escapes), and the path
// component operations.
#include "cf_test_support.h"

#include <unistd.h>

namespace {

// Checks CFURL by comparing the text of URLs and paths, mostly through tables of input and
// expected output. A URL keeps the string it was made from together with an optional base, and the
// two are combined only when an absolute URL or a resolved path is asked for. File paths go
// through escaping on the way in and unescaping on the way out, so those cases check both
// directions. Results of Create and Copy calls are released by the caller, directly or through
// TakeText, while strings and bases from Get calls are not.
class URLTest : public CFTest {};

// The absolute text of a URL string resolved against a base string.
std::string Resolve(const char *base, const char *relative) {
  CFStringRef baseText = MakeString(base), relativeText = MakeString(relative);
  CFURLRef baseURL = CFURLCreateWithString(nullptr, baseText, nullptr);
  CFURLRef url = CFURLCreateWithString(nullptr, relativeText, baseURL);
  CFURLRef absolute = CFURLCopyAbsoluteURL(url);
  // Copied into a std::string before the releases below, because the string from CFURLGetString
  // belongs to the URL.
  std::string text = absolute ? Text(CFURLGetString(absolute)) : "<null>";
  EXPECT_EQ(Text(CFURLGetString(url)), relative) << "the URL keeps its own text";
  // Null entries are skipped, since CFRelease records a null argument as misuse.
  for (CFTypeRef obj :
       {(CFTypeRef)absolute, (CFTypeRef)url, (CFTypeRef)baseURL, (CFTypeRef)baseText, (CFTypeRef)relativeText})
    if (obj) CFRelease(obj);
  return text;
}

TEST_F(URLTest, RelativeReferencesResolveAgainstTheBase) {
  struct Case {
    const char *relative, *expected;
  } cases[] = {
      {"g", "http://a/b/c/g"},
      {"./g", "http://a/b/c/g"},
      {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},
      {"//g", "http://g"},
      {"?y", "http://a/b/c/d;p?y"},
      {"g?y", "http://a/b/c/g?y"},
      {"#s", "http://a/b/c/d;p?q#s"},
      {"..", "http://a/b/"},
      {"../g", "http://a/b/g"},
      {"../../g", "http://a/g"},
      {"../../../g", "http://a/g"},
      {"g;x=1/../y", "http://a/b/c/y"},
      {"ftp://other/x", "ftp://other/x"},
      {"", "http://a/b/c/d;p?q"},
  };
  // The last segment of the base, "d;p", is dropped before merging, so "g" gives /b/c/g, whereas
  // "?y" keeps it and replaces only the query. Surplus ".." steps stop at the root: "../../../g"
  // gives /g.
  for (const Case &c : cases) EXPECT_EQ(Resolve("http://a/b/c/d;p?q", c.relative), c.expected) << c.relative;
}

TEST_F(URLTest, MalformedStringsGiveNull) {
  // Covers a raw space, a cut-off escape, an escape with non-hex digits, and characters outside
  // ASCII, which a URL string may hold only in escaped form.
  for (const char *bad : {"has space", "bad%2", "bad%zz", "caf\xC3\xA9"}) {
    CFStringRef text = MakeString(bad);
    EXPECT_EQ(CFURLCreateWithString(nullptr, text, nullptr), nullptr) << bad;
    CFRelease(text);
  }
  EXPECT_EQ(CFURLCreateWithString(nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(CFURLCopyAbsoluteURL(nullptr), nullptr);
  // Two records only: the malformed strings in the loop give null without counting as misuse,
  // while the null arguments are recorded.
  EXPECT_EQ(TakeMisuse(), (Records{NullGiven("CFURLCreateWithString"), NullGiven("CFURLCopyAbsoluteURL")}));
}

TEST_F(URLTest, FileURLsEscapeWhatPathsHold) {
  // The path returned is the one given. A directory gets a trailing slash in the URL that is
  // removed again on the way back, and '%', '#' and '?' are escaped because they would otherwise
  // start an escape, a fragment or a query.
  struct Case {
    const char *path;
    bool isDirectory;
    const char *url, *backToPath, *last;
  } cases[] = {
      {"/tmp/a b", false, "file://localhost/tmp/a%20b", "/tmp/a b", "a b"},
      {"/tmp/dir", true, "file://localhost/tmp/dir/", "/tmp/dir", "dir"},
      {"/x/100%#?", false, "file://localhost/x/100%25%23%3F", "/x/100%#?", "100%#?"},
      {"/caf\xC3\xA9", false, "file://localhost/caf%C3%A9", "/caf\xC3\xA9", "caf\xC3\xA9"},
      {"/", true, "file://localhost/", "/", "/"},
  };
  for (const Case &c : cases) {
    CFStringRef path = MakeString(c.path);
    CFURLRef url = CFURLCreateWithFileSystemPath(nullptr, path, kCFURLPOSIXPathStyle, c.isDirectory);
    ASSERT_NE(url, nullptr) << c.path;
    EXPECT_EQ(Text(CFURLGetString(url)), c.url);
    EXPECT_EQ(TakeText(CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle)), c.backToPath);
    EXPECT_EQ(TakeText(CFURLCopyLastPathComponent(url)), c.last);
    UInt8 buffer[64];
    EXPECT_TRUE(CFURLGetFileSystemRepresentation(url, true, buffer, sizeof buffer));
    EXPECT_STREQ((const char *)buffer, c.backToPath);
    // One byte cannot hold even "/" with its closing NUL.
    EXPECT_FALSE(CFURLGetFileSystemRepresentation(url, true, buffer, 1)) << "buffer too small";
    CFRelease(url);
    CFRelease(path);
  }
}

TEST_F(URLTest, RelativePathsGetTheWorkingDirectoryAsBase) {
  CFURLRef url = CFURLCreateWithFileSystemPath(nullptr, CFSTR("sub/file"), kCFURLPOSIXPathStyle, false);
  ASSERT_NE(CFURLGetBaseURL(url), nullptr);
  EXPECT_EQ(Text(CFURLGetString(url)), "sub/file");
  char cwd[1024];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // Holds the longest directory the 1024-byte buffer can take plus "/sub/file" and the NUL.
  UInt8 buffer[1200];
  ASSERT_TRUE(CFURLGetFileSystemRepresentation(url, true, buffer, sizeof buffer));
  EXPECT_EQ(std::string((const char *)buffer), std::string(cwd) + "/sub/file");
  // With false the base is left out and only the URL's own path is written.
  ASSERT_TRUE(CFURLGetFileSystemRepresentation(url, false, buffer, sizeof buffer));
  EXPECT_STREQ((const char *)buffer, "sub/file");
  CFRelease(url);
}

TEST_F(URLTest, PathComponents) {
  // Deleting at the root does not stop there but adds "../". Appending joins with a single slash
  // whether or not the URL ends in one, escapes the space, and keeps a query after the new
  // component.
  struct Case {
    const char *url;
    const char *deleting;
    const char *appending;  // with "n x", not a directory
  } cases[] = {
      {"file://localhost/a/b/c", "file://localhost/a/b/", "file://localhost/a/b/c/n%20x"},
      {"file://localhost/a/b/", "file://localhost/a/", "file://localhost/a/b/n%20x"},
      {"file://localhost/", "file://localhost/../", "file://localhost/n%20x"},
      {"http://h/p?q=1", "http://h/?q=1", "http://h/p/n%20x?q=1"},
      {"http://h", "http://h/../", "http://h/n%20x"},
  };
  for (const Case &c : cases) {
    CFStringRef text = MakeString(c.url);
    CFURLRef url = CFURLCreateWithString(nullptr, text, nullptr);
    CFURLRef parent = CFURLCreateCopyDeletingLastPathComponent(nullptr, url);
    CFURLRef child = CFURLCreateCopyAppendingPathComponent(nullptr, url, CFSTR("n x"), false);
    EXPECT_EQ(Text(CFURLGetString(parent)), c.deleting) << c.url;
    EXPECT_EQ(Text(CFURLGetString(child)), c.appending) << c.url;
    for (CFTypeRef obj : {(CFTypeRef)parent, (CFTypeRef)child, (CFTypeRef)url, (CFTypeRef)text}) CFRelease(obj);
  }
}

TEST_F(URLTest, PercentEscapes) {
  // The last argument lists characters whose escapes stay, so %2F is kept while %20 and the
  // two-byte %C3%A9 are decoded.
  CFStringRef decoded = CFURLCreateStringByReplacingPercentEscapes(nullptr, CFSTR("a%20b%C3%A9%2F"), CFSTR("/"));
  EXPECT_EQ(TakeText(decoded), "a b\xC3\xA9%2F");
  // Byte C3 opens a two-byte UTF-8 sequence that never ends, so no string can be made from it.
  EXPECT_EQ(CFURLCreateStringByReplacingPercentEscapes(nullptr, CFSTR("bad%C3"), CFSTR("")), nullptr);
  CFStringRef in = MakeString("a b/\xC3\xA9%");
  // The set holding "/" forces that character to be escaped, although it is legal in a URL. A '%'
  // already in the text is left as it is, so the result ends in a bare '%'.
  CFStringRef encoded =
      CFURLCreateStringByAddingPercentEscapes(nullptr, in, nullptr, CFSTR("/"), kCFStringEncodingUTF8);
  EXPECT_EQ(TakeText(encoded), "a%20b%2F%C3%A9%");
  CFRelease(in);
}

TEST_F(URLTest, EqualityAndSchemes) {
  CFURLRef a = CFURLCreateWithString(nullptr, CFSTR("HTTP://x/y"), nullptr);
  CFURLRef b = CFURLCreateWithString(nullptr, CFSTR("HTTP://x/y"), nullptr);
  EXPECT_TRUE(CFEqual(a, b));
  // The scheme is returned as written, not in lower case.
  EXPECT_EQ(TakeText(CFURLCopyScheme(a)), "HTTP");
  EXPECT_EQ(TakeText(CFURLCopyPath(a)), "/y");
  CFURLRef absolute = CFURLCopyAbsoluteURL(a);
  EXPECT_EQ(absolute, a) << "an absolute URL is its own absolute form";
  // The copy is the same object with one more reference, so this release and the one for a are
  // both due.
  CFRelease(absolute);
  CFRelease(a);
  CFRelease(b);
}

}  // namespace
