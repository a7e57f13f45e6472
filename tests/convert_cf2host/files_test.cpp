// File URLs to host FolderItems: existing items, missing items of existing folders (names
// decomposed and cut to 255 UTF-16 units), volume roots through their FSSpec, and URLs that
// name no item of an existing folder, which become their text.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "CFToHost.h"
#include "cf2host_test.h"
#include "host_render.h"

using qzx_host::Value;

namespace {

// A new file CFURL of the POSIX path `path`.
CFURLRef FileURL(const std::string &path, bool isDirectory = false) {
  CFHold text(NewCFString(path));
  return CFURLCreateWithFileSystemPath(kCFAllocatorDefault, (CFStringRef)text.get(), kCFURLPOSIXPathStyle, isDirectory);
}

// A scratch folder holding one file, "present.txt", removed at the end of the case.
class Scratch {
 public:
  Scratch() {
    char pattern[] = "/tmp/cf2host-XXXXXX";
    folder_ = mkdtemp(pattern) ? pattern : "";
    FILE *file = fopen(File().c_str(), "w");
    if (file) fclose(file);
  }
  ~Scratch() {
    unlink(File().c_str());
    rmdir(folder_.c_str());
  }
  const std::string &Folder() const { return folder_; }
  std::string File() const { return folder_ + "/present.txt"; }

 private:
  std::string folder_;
};

}  // namespace

using CFFiles = Cf2HostTest;

TEST_F(CFFiles, FileURLsBecomeFolderItems) {
  Scratch scratch;
  ASSERT_FALSE(scratch.Folder().empty());
  const std::string folder = scratch.Folder();
  const std::string longName(300, 'a');
  struct {
    const char *name;
    std::string path;
    std::string expected;
  } const cases[] = {
      {"existing file", scratch.File(), "File(" + scratch.File() + ")"},
      {"missing file of an existing folder", folder + "/missing.txt", "File(" + folder + "/missing.txt)"},
      {"missing name is decomposed", folder + "/caf\xC3\xA9", "File(" + folder + "/cafe\xCC\x81)"},
      {"300-unit name is cut to 255", folder + "/" + longName, "File(" + folder + "/" + longName.substr(0, 255) + ")"},
      {"folder whose folder is missing", folder + "/none/missing.txt",
       "String \"file://localhost" + folder + "/none/missing.txt\""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    CFHold url(FileURL(c.path));
    EXPECT_EQ(Render(Value::AdoptObject(GetCFTypeAsVariant(url))), c.expected);
  }
}

TEST_F(CFFiles, RoutesByWhatExists) {
  Scratch scratch;
  struct {
    const char *name;
    std::string path;
    bool isDirectory;
    long viaParent, viaFSSpec;  // calls of each host route
  } const cases[] = {
      {"existing file: parent and name", scratch.File(), false, 1, 0},
      {"missing file: parent and name", scratch.Folder() + "/missing", false, 1, 0},
      {"volume root: FSSpec", "/", true, 0, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    long parentBefore = TheRun().folderItemFromParentCalls;
    long specBefore = TheRun().folderItemFromFSSpecCalls;
    CFHold url(FileURL(c.path, c.isDirectory));
    Value item = Value::AdoptObject(CFURL2RBFile((CFURLRef)url.get()));
    EXPECT_TRUE(host().IsA(item, "FolderItem"));
    EXPECT_EQ(TheRun().folderItemFromParentCalls - parentBefore, c.viaParent);
    EXPECT_EQ(TheRun().folderItemFromFSSpecCalls - specBefore, c.viaFSSpec);
  }
}

TEST_F(CFFiles, NoFolderItemWithoutAFile) {
  CFHold web(CFURLCreateWithString(kCFAllocatorDefault, CFSTR("http://example.com/x"), nullptr));
  EXPECT_EQ(CFURL2RBFile((CFURLRef)web.get()), nullptr);
  EXPECT_EQ(CFURL2RBFile(nullptr), nullptr);
  EXPECT_EQ(REALFolderItemFromFSRef(nullptr), nullptr);
}
