// The File Manager on a temporary tree: FSRefs from paths, catalog info, FSSpecs made and
// turned back into FSRefs, the root's node IDs, the URL bridges and FSFindFolder.
#include "cf_test_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Each test gets its own tree with a directory "dir" holding two files. The expected paths, sizes
// and item counts below depend on exactly this content.
class FileManagerTest : public CFTest {
 protected:
  void SetUp() override {
    CFTest::SetUp();
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/qzx-cf-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // /tmp may be a symbolic link. The tests compare with paths read back from FSRefs, so the root
    // is kept in its resolved form. realpath allocates the result, hence the free.
    char *real = realpath(pattern, nullptr);
    root_ = real;
    free(real);
    mkdir((root_ + "/dir").c_str(), 0755);
    // The name is UTF-8 with a composed e acute. The temporary stream closes at the end of the
    // statement, so the five bytes are on disk before any test looks at the size.
    std::ofstream(root_ + "/dir/caf\xC3\xA9.txt") << "hello";
    std::ofstream(root_ + "/dir/a:b") << "x";
  }
  void TearDown() override {
    // The quotes keep the path a single shell word. The whole tree goes, including what a test
    // added to it.
    std::string command = "rm -rf '" + root_ + "'";
    EXPECT_EQ(system(command.c_str()), 0);
    CFTest::TearDown();
  }
  // A failed lookup is recorded as a test failure but doesn't end the test, because gtest's ASSERT
  // macros can't be used in a function that returns a value.
  FSRef RefOf(const std::string &path) {
    FSRef ref;
    EXPECT_EQ(FSPathMakeRef((const UInt8 *)path.c_str(), &ref, nullptr), noErr) << path;
    return ref;
  }
  // An FSRef that gives no path turns into "<error>", which equals no expected path, so the
  // comparison fails with a readable message.
  std::string PathOf(const FSRef &ref) {
    UInt8 path[1024];
    return FSRefMakePath(&ref, path, sizeof path) == noErr ? (const char *)path : "<error>";
  }
  std::string root_;
};

TEST_F(FileManagerTest, RecordSizes) {
  EXPECT_EQ(sizeof(FSRef), 80u);
  // The FSSpec must be packed: 2 bytes of volume, 4 of parent ID and 64 of name make 70, while
  // natural alignment would pad it to 72.
  EXPECT_EQ(sizeof(FSSpec), 70u);
  // A 2-byte length and 255 two-byte characters: 2 + 510 = 512.
  EXPECT_EQ(sizeof(HFSUniStr255), 512u);
}

TEST_F(FileManagerTest, PathsAndRefsRoundTrip) {
  Boolean isDirectory = false;
  FSRef ref;
  // The detour through ".." must be resolved, so that the path read back is the plain one and the
  // FSRef equals one made directly.
  ASSERT_EQ(FSPathMakeRef((const UInt8 *)(root_ + "/dir/../dir").c_str(), &ref, &isDirectory), noErr);
  EXPECT_TRUE(isDirectory);
  EXPECT_EQ(PathOf(ref), root_ + "/dir");
  FSRef same = RefOf(root_ + "/dir");
  EXPECT_EQ(FSCompareFSRefs(&ref, &same), noErr);
  EXPECT_EQ(FSPathMakeRef((const UInt8 *)(root_ + "/missing").c_str(), &ref, nullptr), fnfErr);
  EXPECT_EQ(FSPathMakeRef(nullptr, &ref, nullptr), paramErr);
  UInt8 small[4];
  // A buffer that is too short gives an error, not a cut-off path.
  EXPECT_EQ(FSRefMakePath(&same, small, sizeof small), paramErr);
}

TEST_F(FileManagerTest, CatalogInfoOfAFile) {
  FSRef file = RefOf(root_ + "/dir/caf\xC3\xA9.txt"), dir = RefOf(root_ + "/dir");
  FSCatalogInfo info = {}, dirInfo = {};
  HFSUniStr255 name;
  FSSpec spec;
  FSRef parent;
  // One call fills all four kinds of output: the info record, the Unicode name, the FSSpec and the
  // parent's FSRef.
  ASSERT_EQ(FSGetCatalogInfo(&file, kFSCatInfoGettableInfo, &info, &name, &spec, &parent), noErr);
  ASSERT_EQ(FSGetCatalogInfo(&dir, kFSCatInfoNodeID | kFSCatInfoNodeFlags | kFSCatInfoValence, &dirInfo, nullptr,
                             nullptr, nullptr),
            noErr);
  EXPECT_EQ(info.parentDirID, dirInfo.nodeID);
  EXPECT_EQ(info.nodeFlags & kFSNodeIsDirectoryMask, 0);
  EXPECT_EQ(dirInfo.nodeFlags & kFSNodeIsDirectoryMask, kFSNodeIsDirectoryMask);
  // The two files from the setup. A file added to "dir" there changes this number.
  EXPECT_EQ(dirInfo.valence, 2u);
  EXPECT_EQ(info.dataLogicalSize, 5u);
  EXPECT_EQ(PathOf(parent), root_ + "/dir");
  // The name comes decomposed: e + combining acute accent.
  ASSERT_EQ(name.length, 9);
  // The nine units are c, a, f, e, the accent, then ".txt", so the accent sits at index 4. On disk
  // the name has the composed letter.
  EXPECT_EQ(name.unicode[3], 'e');
  EXPECT_EQ(name.unicode[4], 0x0301);
  // The FSSpec names the file by its parent's ID and a Mac OS Roman name.
  SInt32 parID = spec.parID;  // a packed field: copied before gtest takes a reference
  EXPECT_EQ(parID, (SInt32)dirInfo.nodeID);
  // A Pascal string: byte 0 holds the length and the text starts at byte 1, with no terminator.
  // 0x8E is the composed e acute in Mac OS Roman, so the name has 8 characters here against 9 in
  // the Unicode one.
  EXPECT_EQ(std::string((const char *)spec.name + 1, spec.name[0]), "caf\x8E.txt");
  EXPECT_EQ(spec.vRefNum, info.volume);
}

TEST_F(FileManagerTest, TheRootIsNodeTwoWithParentOne) {
  FSRef root = RefOf("/");
  FSCatalogInfo info = {};
  FSSpec spec;
  ASSERT_EQ(FSGetCatalogInfo(&root, kFSCatInfoNodeID | kFSCatInfoParentDirID, &info, nullptr, &spec, nullptr), noErr);
  EXPECT_EQ(info.nodeID, 2u);
  EXPECT_EQ(info.parentDirID, 1u);
  FSRef back;
  // The root's FSSpec carries parent ID 1, which belongs to no real directory, and must still lead
  // back to the root.
  ASSERT_EQ(FSpMakeFSRef(&spec, &back), noErr);
  EXPECT_EQ(PathOf(back), "/");
  FSRef top = RefOf("/tmp");
  ASSERT_EQ(FSGetCatalogInfo(&top, kFSCatInfoParentDirID, &info, nullptr, nullptr, nullptr), noErr);
  EXPECT_EQ(info.parentDirID, 2u);
}

TEST_F(FileManagerTest, FSSpecsRoundTripAndMayNameMissingItems) {
  FSRef dir = RefOf(root_ + "/dir");
  FSCatalogInfo info = {};
  ASSERT_EQ(FSGetCatalogInfo(&dir, kFSCatInfoNodeID | kFSCatInfoVolume, &info, nullptr, nullptr, nullptr), noErr);
  // Making the spec and turning it into an FSRef can fail separately, so each has its own expected
  // code. The empty name stands for the directory itself.
  struct Case {
    const char *pascalName;  // without the length byte
    OSErr makeSpec, makeRef;
    const char *path;  // of the FSRef when it exists
  } cases[] = {
      {"caf\x8E.txt", noErr, noErr, "/dir/caf\xC3\xA9.txt"},
      {"a/b", noErr, noErr, "/dir/a:b"},  // a POSIX ':' shows as '/'
      {"new file", fnfErr, fnfErr, nullptr},
      {"", noErr, noErr, "/dir"},
  };
  for (const Case &c : cases) {
    Str255 name;
    // Builds the Pascal string by hand: the length goes into byte 0, and the text follows without
    // its terminating zero.
    name[0] = (UInt8)strlen(c.pascalName);
    memcpy(name + 1, c.pascalName, name[0]);
    FSSpec spec;
    // For a missing item the result is fnfErr, but the spec is used all the same in the next call,
    // which must also answer fnfErr.
    EXPECT_EQ(FSMakeFSSpec(info.volume, (SInt32)info.nodeID, name, &spec), c.makeSpec) << c.pascalName;
    FSRef ref;
    EXPECT_EQ(FSpMakeFSRef(&spec, &ref), c.makeRef) << c.pascalName;
    if (c.path) { EXPECT_EQ(PathOf(ref), root_ + c.path); }
  }
  FSSpec bad = {};
  bad.vRefNum = info.volume;
  // No directory has this ID on a volume that does exist, so the answer is dirNFErr.
  bad.parID = 99999999;
  FSRef ref;
  EXPECT_EQ(FSpMakeFSRef(&bad, &ref), dirNFErr);
  // The parent ID is still the bad one, yet the answer changes to nsvErr: an unknown volume is
  // reported ahead of an unknown directory.
  bad.vRefNum = 12;
  EXPECT_EQ(FSpMakeFSRef(&bad, &ref), nsvErr);
  EXPECT_EQ(FSpMakeFSRef(nullptr, &ref), paramErr);
}

TEST_F(FileManagerTest, UnicodeNamesFindItemsInEitherForm) {
  FSRef dir = RefOf(root_ + "/dir"), ref;
  const UniChar decomposed[] = {'c', 'a', 'f', 'e', 0x0301, '.', 't', 'x', 't'};
  // The name is passed decomposed, in 9 units, while the file was created composed. The path read
  // back has the spelling on disk, not the one asked for.
  ASSERT_EQ(FSMakeFSRefUnicode(&dir, 9, decomposed, 0, &ref), noErr);
  EXPECT_EQ(PathOf(ref), root_ + "/dir/caf\xC3\xA9.txt");
  const UniChar missing[] = {'n', 'o'};
  EXPECT_EQ(FSMakeFSRefUnicode(&dir, 2, missing, 0, &ref), fnfErr);
}

// HFS+ finds a name in composed or decomposed form; the stand-in finds the item either way
// through every call that takes a name or a path, and answers with the name as it is on disk.
TEST_F(FileManagerTest, NamesAreFoundComposedOrDecomposed) {
  const std::string composedOnDisk = root_ + "/dir/caf\xC3\xA9.txt";
  // The literal is split because a hex escape takes in every hex digit that follows, and the plain
  // "e" would become part of \x81.
  const std::string decomposedOnDisk = root_ +
                                       "/dir/ne\xCC\x81"
                                       "e";
  std::ofstream(decomposedOnDisk) << "x";
  const struct {
    std::string asked, found;
  } cases[] = {
      {root_ + "/dir/cafe\xCC\x81.txt", composedOnDisk},
      {root_ + "/dir/n\xC3\xA9"
               "e",
       decomposedOnDisk},
      {decomposedOnDisk, decomposedOnDisk},
  };
  // Every spelling is looked up twice, by path and through a file URL, and both must lead to the
  // same item.
  for (const auto &c : cases) {
    FSRef ref;
    ASSERT_EQ(FSPathMakeRef((const UInt8 *)c.asked.c_str(), &ref, nullptr), noErr) << c.asked;
    EXPECT_EQ(PathOf(ref), c.found);
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, (const UInt8 *)c.asked.c_str(),
                                                           (CFIndex)c.asked.size(), false);
    FSRef viaURL;
    ASSERT_TRUE(CFURLGetFSRef(url, &viaURL)) << c.asked;
    EXPECT_EQ(FSCompareFSRefs(&ref, &viaURL), noErr);
    CFRelease(url);
  }
  // An FSSpec's Mac OS Roman name is composed; the item on disk is decomposed.
  FSRef dir = RefOf(root_ + "/dir");
  FSCatalogInfo info = {};
  ASSERT_EQ(FSGetCatalogInfo(&dir, kFSCatInfoNodeID | kFSCatInfoVolume, &info, nullptr, nullptr, nullptr), noErr);
  // A Pascal name of length 3, with 0x8E as the accented letter.
  const unsigned char name[] = {3, 'n', 0x8E, 'e'};
  FSSpec spec;
  ASSERT_EQ(FSMakeFSSpec(info.volume, (SInt32)info.nodeID, name, &spec), noErr);
  FSRef ref;
  ASSERT_EQ(FSpMakeFSRef(&spec, &ref), noErr);
  EXPECT_EQ(PathOf(ref), decomposedOnDisk);
  const UniChar composed[] = {'n', 0x00E9, 'e'};
  ASSERT_EQ(FSMakeFSRefUnicode(&dir, 3, composed, 0, &ref), noErr);
  EXPECT_EQ(PathOf(ref), decomposedOnDisk);
  // Matching both forms must not go as far as ignoring accents: plain "nee" finds nothing.
  EXPECT_EQ(FSPathMakeRef((const UInt8 *)(root_ + "/dir/nee").c_str(), &ref, nullptr), fnfErr) << "not the same name";
}

// The parent of the volume root is the root itself.
TEST_F(FileManagerTest, TheRootsParentIsTheRoot) {
  FSRef root = RefOf("/"), parent;
  // Filled with junk first, so that a call which returns noErr without writing the parent can't
  // pass the comparison.
  memset(&parent, 0xAB, sizeof parent);
  ASSERT_EQ(FSGetCatalogInfo(&root, kFSCatInfoNone, nullptr, nullptr, nullptr, &parent), noErr);
  EXPECT_EQ(FSCompareFSRefs(&root, &parent), noErr);
  EXPECT_EQ(PathOf(parent), "/");
}

TEST_F(FileManagerTest, InvalidRefsAreRefused) {
  FSRef zeroed = {}, out;
  FSCatalogInfo info;
  // A zeroed FSRef is refused with nsvErr, while a null pointer gives paramErr.
  EXPECT_EQ(FSGetCatalogInfo(&zeroed, kFSCatInfoNodeID, &info, nullptr, nullptr, nullptr), nsvErr);
  EXPECT_EQ(FSGetCatalogInfo(nullptr, kFSCatInfoNodeID, &info, nullptr, nullptr, nullptr), paramErr);
  FSRef forged = RefOf(root_);
  forged.hidden[8] ^= 1;  // a changed check word
  EXPECT_EQ(FSGetCatalogInfo(&forged, kFSCatInfoNodeID, &info, nullptr, nullptr, nullptr), nsvErr);
  EXPECT_EQ(CFURLCreateFromFSRef(nullptr, &zeroed), nullptr);
  // The FSRef is taken while the file exists. After the unlink it is still well formed but names
  // nothing, so the answer is fnfErr and not the nsvErr of a malformed one.
  FSRef gone = RefOf(root_ + "/dir/a:b");
  unlink((root_ + "/dir/a:b").c_str());
  EXPECT_EQ(FSGetCatalogInfo(&gone, kFSCatInfoNodeID, &info, nullptr, nullptr, nullptr), fnfErr);
  EXPECT_EQ(FSMakeFSRefUnicode(&zeroed, 0, nullptr, 0, &out), nsvErr);
}

TEST_F(FileManagerTest, URLsAndRefsBridge) {
  FSRef dir = RefOf(root_ + "/dir");
  CFURLRef url = CFURLCreateFromFSRef(nullptr, &dir);
  ASSERT_NE(url, nullptr);
  EXPECT_TRUE(CFURLHasDirectoryPath(url));
  FSRef back;
  ASSERT_TRUE(CFURLGetFSRef(url, &back));
  EXPECT_EQ(FSCompareFSRefs(&dir, &back), noErr);
  // Appending a component only edits the URL, so it works for an item that doesn't exist. Asking
  // for the FSRef is what fails.
  CFURLRef missing = CFURLCreateCopyAppendingPathComponent(nullptr, url, CFSTR("missing"), false);
  EXPECT_FALSE(CFURLGetFSRef(missing, &back)) << "only existing items have FSRefs";
  CFURLRef web = CFURLCreateWithString(nullptr, CFSTR("http://host/"), nullptr);
  EXPECT_FALSE(CFURLGetFSRef(web, &back));
  CFRelease(web);
  CFRelease(missing);
  CFRelease(url);
}

TEST_F(FileManagerTest, FindFolderFollowsTheSystemRoot) {
  // This setting is shared by the whole process, which is why it is put back with a null pointer
  // further down.
  QZXFileManagerSetSystemRoot(root_.c_str());
  FSRef ref;
  EXPECT_EQ(FSFindFolder(kSystemDomain, kFrameworksFolderType, kDontCreateFolder, &ref), fnfErr);
  // The tree has no System folder yet, so the create flag must make each missing level of the
  // path. The lookup after it finds the folder without the flag.
  ASSERT_EQ(FSFindFolder(kOnAppropriateDisk, kFrameworksFolderType, kCreateFolder, &ref), noErr);
  EXPECT_EQ(PathOf(ref), root_ + "/System/Library/Frameworks");
  ASSERT_EQ(FSFindFolder(kSystemDomain, kFrameworksFolderType, kDontCreateFolder, &ref), noErr);
  EXPECT_EQ(FSFindFolder(kSystemDomain, kFrameworksFolderType, kDontCreateFolder, nullptr), paramErr);
  EXPECT_EQ(FSFindFolder(kSystemDomain, 0x3F3F3F3F, kDontCreateFolder, &ref), fnfErr);
  QZXFileManagerSetSystemRoot(nullptr);

  // By default the root is the one the loaded system library lives in.
  ASSERT_EQ(FSFindFolder(kSystemDomain, kFrameworksFolderType, kDontCreateFolder, &ref), noErr);
  std::string frameworks = PathOf(ref);
  struct stat st;
  EXPECT_EQ(stat((frameworks + "/ApplicationServices.framework/ApplicationServices").c_str(), &st), 0) << frameworks;
}

TEST_F(FileManagerTest, UserDomainUsesHome) {
  const char *oldHome = getenv("HOME");
  // The text is copied before HOME changes, because setenv may invalidate the pointer from getenv.
  // Afterwards that pointer is only tested for null, to tell an unset HOME from an empty one.
  std::string saved = oldHome ? oldHome : "";
  setenv("HOME", root_.c_str(), 1);
  FSRef ref;
  EXPECT_EQ(FSFindFolder(kUserDomain, kFrameworksFolderType, kDontCreateFolder, &ref), fnfErr);
  ASSERT_EQ(FSFindFolder(kUserDomain, kFrameworksFolderType, kCreateFolder, &ref), noErr);
  EXPECT_EQ(PathOf(ref), root_ + "/Library/Frameworks");
  if (oldHome) setenv("HOME", saved.c_str(), 1);
  else unsetenv("HOME");
}

}  // namespace
