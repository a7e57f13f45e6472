// The system's loader on fixtures written by the test's own Mach-O writer, in the classic and
// the compressed form, on the running release: which images load, with which message the
// others fail, and what a loaded image looks like (slid pointers into each segment, bound
// imports, its initialiser run once, its exports, its segments' protections).
#include <CoreGraphics/CoreGraphics.h>
#include <sys/stat.h>

#include "loader_fixture.h"
#include "macho.h"
#include "release.h"

namespace loadertest {
namespace {

using fixtures::FixtureSpec;
using fixtures::Form;
using fixtures::ImportSpec;
using fixtures::kApplicationServices;
using fixtures::kCoreFoundation;
using fixtures::kLibSystem;

// Image addresses of the start of __data and of __nl_symbol_ptr in a fixture. Word k of the table
// lies at 0x1000 + 4k, so the counter is at 0x1008 and the external slot at 0x100C; the pointer of
// import i lies at 0x1100 + 4i. Both must follow the layout that the writer gives the body.
constexpr uint32_t kTable = 0x1000, kPointers = 0x1100;
const char *kRefused = "unknown required load command 0x80000022";
// SYMBOL is filled in when the case table is built, PATH only when the test knows which file it
// wrote; the library's install name is appended at the end.
const std::string kNotFound = "Symbol not found: SYMBOL\n  Referenced from: PATH\n  Expected in: ";

std::string NotFound(const std::string &symbol, const std::string &library) {
  return Replace(kNotFound, "SYMBOL", symbol) + library;
}

// The message from a release on ("" loads); PATH is the file.
struct Outcome {
  const char *from;
  std::string message;
};

struct LoadCase {
  const char *name;
  FixtureSpec spec;
  std::vector<Outcome> outcomes;     // oldest first, the first from 10.4: where the releases differ
  const char *zeroBefore = nullptr;  // import 0 is bound to 0 on releases before this one
};

// The outcome of the latest release in `outcomes` that the running one has reached.
const std::string &OutcomeHere(const std::vector<Outcome> &outcomes) {
  const Outcome *here = &outcomes.front();
  for (const Outcome &o : outcomes)
    if (qzxtest::ReleaseAtLeast(o.from)) here = &o;
  return here->message;
}

// A fixture that loads ApplicationServices, the C library and CoreFoundation, in that order.
FixtureSpec Spec(Form form, std::vector<ImportSpec> imports) {
  FixtureSpec spec;
  spec.form = form;
  spec.imports = std::move(imports);
  // The spec starts with ApplicationServices as ordinal 1 and the C library as 2, so this push
  // makes CoreFoundation 3. Ordinal 4 is then the first one out of range, which the wrong-ordinal
  // cases use.
  spec.libraries.push_back({kCoreFoundation});
  return spec;
}

// Takes and returns the spec by value so that it can wrap Spec(...) inside the case table's
// initialiser.
FixtureSpec WithExternalRelocation(FixtureSpec spec) {
  spec.externalRelocation = true;
  return spec;
}

FixtureSpec WithUuid(FixtureSpec spec) {
  spec.uuid = true;
  return spec;
}

const std::vector<LoadCase> &Cases() {
  static const std::string rotation = NotFound("_CGDisplayRotation", kApplicationServices);
  static const std::string pixelWidth = NotFound("_CGDisplayModeGetPixelWidth", kApplicationServices);
  static const std::string badOrdinal =
      "bad mach-o binary, library ordinal (4) too big (max 3) for symbol _CGMainDisplayID in PATH";
  static const std::string mainInLibSystem = NotFound("_CGMainDisplayID", kLibSystem);
  static const std::string mallocInFramework = NotFound("_malloc", kApplicationServices);
  static const std::string strnlen = NotFound("_strnlen", kLibSystem);
  static const std::string control = NotFound("_SimSystemVersion", kApplicationServices);
  static const std::vector<ImportSpec> common = {{"_CGMainDisplayID", 1}, {"_malloc", 2}, {"_kCFBooleanTrue", 3}};
  static const std::vector<LoadCase> cases = {
      {"classic", Spec(Form::Classic, common), {{"10.4", ""}}},
      {"compressed", Spec(Form::Compressed, common), {{"10.4", kRefused}, {"10.6", ""}}},
      {"classic_weak_missing", Spec(Form::Classic, {{"_CGDisplayRotation", 1, true}}), {{"10.4", ""}}},
      {"classic_missing", Spec(Form::Classic, {{"_CGDisplayRotation", 1}}), {{"10.4", rotation}, {"10.5", ""}}},
      {"compressed_weak_missing",
       Spec(Form::Compressed, {{"_CGDisplayModeGetPixelWidth", 1, true}}),
       {{"10.4", kRefused}, {"10.6", ""}}},
      {"compressed_missing",
       Spec(Form::Compressed, {{"_CGDisplayModeGetPixelWidth", 1}}),
       {{"10.4", kRefused}, {"10.6", pixelWidth}, {"10.8", ""}}},
      {"classic_wrong_ordinal", Spec(Form::Classic, {{"_CGMainDisplayID", 4}}), {{"10.4", badOrdinal}}},
      {"compressed_wrong_ordinal",
       Spec(Form::Compressed, {{"_CGMainDisplayID", 4}}),
       {{"10.4", kRefused}, {"10.6", badOrdinal}}},
      // A symbol is looked for in the library its ordinal names only.
      {"other_library", Spec(Form::Classic, {{"_CGMainDisplayID", 2}}), {{"10.4", mainInLibSystem}}},
      {"other_library_compressed",
       Spec(Form::Compressed, {{"_malloc", 1}}),
       {{"10.4", kRefused}, {"10.6", mallocInFramework}}},
      // The C library has strnlen from 10.7 on.
      {"c_library_later", Spec(Form::Classic, {{"_strnlen", 2}}), {{"10.4", strnlen}, {"10.7", ""}}},
      {"c_library_later_weak", Spec(Form::Classic, {{"_strnlen", 2, true}}), {{"10.4", ""}}, "10.7"},
      // The simulator's control interface belongs to no real library.
      {"control_interface", Spec(Form::Classic, {{"_SimSystemVersion", 1}}), {{"10.4", control}}},
      {"external_relocation", WithExternalRelocation(Spec(Form::Classic, {{"_CGMainDisplayID", 1}})), {{"10.4", ""}}},
      // LC_UUID names the image for crash reports; loading needs nothing of it (10.4 ignores it).
      {"uuid", WithUuid(Spec(Form::Classic, common)), {{"10.4", ""}}},
      {"uuid_compressed", WithUuid(Spec(Form::Compressed, common)), {{"10.4", kRefused}, {"10.6", ""}}},
  };
  return cases;
}

// What import `symbol` must be bound to when its library has it.
uint32_t StandInAddress(const std::string &symbol) {
  // Mach-O names carry a leading underscore that dlsym's names lack: "_CGMainDisplayID" is looked
  // up as "CGMainDisplayID". A name the system library does not have gives 0, which is also the
  // word expected for an absent weak import.
  void *address = SystemSymbol(symbol.c_str() + 1);
  // Only these two names may come from the process's own C library. A general fallback could find
  // a name elsewhere in the process and hide that the system library lacks it.
  if (!address && (symbol == "_malloc" || symbol == "_strnlen")) address = dlsym(RTLD_DEFAULT, symbol.c_str() + 1);
  return uint32_t(reinterpret_cast<uintptr_t>(address));
}

// The body every loaded fixture has: slid pointers into both segments, its initialiser run
// once, its exports.
void ExpectBody(const qzx_loader::Image *image) {
  qzx_loader::Range range = qzx_loader::MappedRange(image);
  auto *table = static_cast<uint32_t *>(qzx_loader::FindExport(image, "_fixture_table"));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(table), range.start + kTable);
  EXPECT_NE(range.start, 0u) << "the image was not slid";
  const char *text = reinterpret_cast<const char *>(uintptr_t(table[0]));
  EXPECT_EQ(uintptr_t(table[0]), range.start + 0x900) << "pointer into __TEXT";
  EXPECT_STREQ(text, "text");
  EXPECT_EQ(uintptr_t(table[1]), reinterpret_cast<uintptr_t>(&table[2])) << "pointer into __DATA";
  EXPECT_EQ(table[2], 1u) << "the initialiser runs once";
  auto tableAddress = reinterpret_cast<uint32_t *(*)()>(qzx_loader::FindExport(image, "_fixture_table_address"));
  ASSERT_NE(tableAddress, nullptr);
  EXPECT_EQ(tableAddress(), table) << "an absolute address in the code, slid";
  EXPECT_EQ(qzx_loader::FindExport(image, "_fixture_init"), nullptr) << "not exported";
  EXPECT_EQ(qzx_loader::FindExport(image, "_fixture_"), nullptr) << "a prefix of an export is none";
}

TEST(Loader, ReleaseIsTheSystemLibrarys) { EXPECT_EQ(qzx_loader::RunningRelease(), Release()); }

// A release's text is "10." and a minor number of one or two decimal digits, nothing more.
TEST(Loader, ReleaseText) {
  const struct {
    const char *text;
    int minor;  // -1: refused
  } cases[] = {
      {"10.4", 4},   {"10.0", 0},   {"10.99", 99}, {"10.10", 10}, {"10.", -1},  {"10.100", -1}, {"10.+5", -1},
      {"10.-0", -1}, {"10. 5", -1}, {"10.5 ", -1}, {"10.5a", -1}, {"11.0", -1}, {"10", -1},     {"", -1},
  };
  for (const auto &c : cases) {
    qzx_loader::Release release;
    bool parsed = qzx_loader::Release::Parse(c.text, &release);
    EXPECT_EQ(parsed, c.minor >= 0) << c.text;
    if (!parsed) continue;
    EXPECT_EQ(release.minor, c.minor) << c.text;
    EXPECT_EQ(release.name, c.text);
  }
}

// Writes the fixture `name` and loads it: the image when `expected` is "", else null after
// checking that the load fails with `expected` (PATH stands for the file).
qzx_loader::Image *LoadAsExpected(const FixtureSpec &spec, const std::string &name, const std::string &expected,
                                  std::string *path = nullptr) {
  std::string file = fixtures::WriteFixtureFile(spec, ScratchDir(), name + ".bundle"), error;
  if (path) *path = file;
  qzx_loader::Image *image = qzx_loader::Load(file, &error);
  if (!expected.empty()) {
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(error, Replace(expected, "PATH", file));
    return nullptr;
  }
  EXPECT_NE(image, nullptr) << error;
  return image;
}

TEST(Loader, FixturesLoadOrFailAsTheReleaseDoes) {
  for (const LoadCase &c : Cases()) {
    SCOPED_TRACE(c.name);
    std::string path, error;
    const std::string &expected = OutcomeHere(c.outcomes);
    qzx_loader::Image *image = LoadAsExpected(c.spec, c.name, expected, &path);
    if (!image) continue;
    ExpectBody(image);
    for (size_t i = 0; i < c.spec.imports.size(); ++i) {
      const std::string &symbol = c.spec.imports[i].symbol;
      bool zero = i == 0 && c.zeroBefore && !qzxtest::ReleaseAtLeast(c.zeroBefore);
      uint32_t expectedAddress = zero ? 0 : StandInAddress(symbol);
      EXPECT_EQ(WordAt(image, kPointers + 4 * i), expectedAddress) << symbol;
    }
    if (c.spec.externalRelocation) { EXPECT_EQ(WordAt(image, kTable + 12), StandInAddress(c.spec.imports[0].symbol)); }
    EXPECT_EQ(qzx_loader::Load(path, &error), image) << "the same file gives the same image";
    EXPECT_EQ(WordAt(image, kTable + 8), 1u) << "its initialiser does not run again";
  }
}

TEST(Loader, SegmentsKeepTheirProtections) {
  std::string path =
      fixtures::WriteFixtureFile(Spec(Form::Classic, {{"_CGMainDisplayID", 1}}), ScratchDir(), "protections.bundle");
  std::string error;
  qzx_loader::Image *image = qzx_loader::Load(path, &error);
  ASSERT_NE(image, nullptr) << error;
  uintptr_t start = qzx_loader::MappedRange(image).start;
  EXPECT_EQ(ProtectionAt(start), "r-x") << "__TEXT";
  EXPECT_EQ(ProtectionAt(start + 0x1000), "rw-") << "__DATA";
  EXPECT_EQ(ProtectionAt(start + 0x2000), "r--") << "__LINKEDIT";
  EXPECT_EQ(qzx_loader::MappedRange(image).size, 0x3000u);

  // A page between two segments belongs to neither: nothing may reach it.
  FixtureSpec gap = Spec(Form::Classic, {{"_CGMainDisplayID", 1}});
  gap.linkeditAddress = 0x3000;
  image = LoadAsExpected(gap, "protections-gap", "");
  ASSERT_NE(image, nullptr);
  start = qzx_loader::MappedRange(image).start;
  EXPECT_EQ(ProtectionAt(start + 0x2000), "---") << "the gap";
  EXPECT_EQ(ProtectionAt(start + 0x3000), "r--") << "__LINKEDIT";
}

// Where the fixups write: a segment that is not writable only through a text relocation
// (S_ATTR_LOC_RELOC, a maximum protection that allows writing), never outside the segments;
// R_ABS relocations and INDIRECT_SYMBOL_ABS slots keep their words, INDIRECT_SYMBOL_LOCAL
// slots are slid by the loader.
struct FixupCase {
  const char *name;
  FixtureSpec spec;
  std::string expected;  // on every release that reads the form ("" loads); PATH is the file
  std::vector<std::pair<uint32_t, uint32_t>> slid, kept;  // words after the load: {address, unslid value}
};

FixtureSpec Fixups(Form form, void (*change)(FixtureSpec &)) {
  FixtureSpec spec = Spec(form, {{"_CGMainDisplayID", 1}});
  change(spec);
  return spec;
}

// Indirect symbol table entries, and the slot after import 0's.
constexpr uint32_t kLocal = 0x80000000, kAbsolute = 0x40000000, kSlot = kPointers + 4;

const std::vector<FixupCase> &FixupCases() {
  auto noLocReloc = [](FixtureSpec &s) { s.textAttributes = 0x80000400; };
  auto neverWritable = [](FixtureSpec &s) { s.textMaxprot = 5; };
  static const std::vector<FixupCase> cases = {
      {"text_relocations", Fixups(Form::Classic, [](FixtureSpec &) {}), "", {}, {}},
      {"text_relocations_compressed", Fixups(Form::Compressed, [](FixtureSpec &) {}), "", {}, {}},
      {"text_outside_loc_reloc",
       Fixups(Form::Classic, noLocReloc),
       "local relocation at 0x00000802 patches the read-only segment __TEXT outside a section with S_ATTR_LOC_RELOC in "
       "PATH",
       {},
       {}},
      {"text_outside_loc_reloc_compressed",
       Fixups(Form::Compressed, noLocReloc),
       "rebase at 0x00000802 patches the read-only segment __TEXT outside a section with S_ATTR_LOC_RELOC in PATH",
       {},
       {}},
      {"text_never_writable",
       Fixups(Form::Classic, neverWritable),
       "local relocation at 0x00000802 patches segment __TEXT, whose maximum protection does not allow writing, in "
       "PATH",
       {},
       {}},
      {"text_never_writable_compressed",
       Fixups(Form::Compressed, neverWritable),
       "rebase at 0x00000802 patches segment __TEXT, whose maximum protection does not allow writing, in PATH",
       {},
       {}},
      {"initial_beyond_maximum",
       Fixups(Form::Classic, [](FixtureSpec &s) { s.textMaxprot = 1; }),
       "segment __TEXT has an initial protection beyond its maximum in PATH",
       {},
       {}},
      {"external_relocation_into_text",
       Fixups(Form::Classic, [](FixtureSpec &s) { s.externalRelocation = true, s.externalRelocationAddress = 0x900; }),
       "external relocation at 0x00000900 writes into the read-only segment __TEXT in PATH",
       {},
       {}},
      // A segment command cut short leaves the rest of its page outside every segment.
      {"relocation_past_the_segment",
       Fixups(Form::Classic,
              [](FixtureSpec &s) {
                s.dataSize = 0x208, s.localRelocations = {{0x1300, fixtures::kDataSection}};
              }),
       "local relocation address out of range in PATH",
       {},
       {}},
      {"initialiser_past_the_segment",
       Fixups(Form::Classic, [](FixtureSpec &s) { s.dataSize = 0x208, s.initialiser = 0x1300; }),
       "initialiser outside the image in PATH",
       {},
       {}},
      {"initialiser_in_data",
       Fixups(Form::Classic, [](FixtureSpec &s) { s.initialiser = 0x1000; }),
       "initialiser in a segment that is not executable in PATH",
       {},
       {}},
      {"absolute_relocation",
       Fixups(Form::Classic,
              [](FixtureSpec &s) {
                s.localRelocations = {{0x100C, 0}}, s.words = {{0x100C, 0x1234}};
              }),
       "",
       {},
       {{0x100C, 0x1234}}},
      {"local_pointer",
       Fixups(Form::Classic,
              [](FixtureSpec &s) {
                s.indirectSlots = {kLocal}, s.words = {{kSlot, kTable}};
              }),
       "",
       {{kSlot, kTable}},
       {}},
      {"absolute_pointer",
       Fixups(Form::Classic,
              [](FixtureSpec &s) {
                s.indirectSlots = {kAbsolute}, s.words = {{kSlot, 0x1234}};
              }),
       "",
       {},
       {{kSlot, 0x1234}}},
      {"local_absolute_pointer",
       Fixups(Form::Classic, [](FixtureSpec &s) { s.indirectSlots = {kLocal | kAbsolute}; }),
       "indirect symbol 0xC0000000 of section __nl_symbol_ptr is not understood in PATH",
       {},
       {}},
  };
  return cases;
}

TEST(Loader, FixupsWriteWhereDyldLetsThem) {
  for (const FixupCase &c : FixupCases()) {
    SCOPED_TRACE(c.name);
    bool reads = c.spec.form == Form::Classic || qzxtest::ReleaseAtLeast("10.6");
    qzx_loader::Image *image = LoadAsExpected(c.spec, c.name, reads ? c.expected : kRefused);
    if (!image) continue;
    ExpectBody(image);
    uintptr_t start = qzx_loader::MappedRange(image).start;
    EXPECT_EQ(ProtectionAt(start + 0x800), "r-x") << "__TEXT after its text relocations";
    for (const auto &[address, value] : c.slid) EXPECT_EQ(WordAt(image, address), start + value) << address;
    for (const auto &[address, value] : c.kept) EXPECT_EQ(WordAt(image, address), value) << address;
  }
}

TEST(Loader, LoadCommandsTheReleaseDoesNotKnow) {
  struct {
    uint32_t cmd;
    std::string expected;
  } cases[] = {
      {0x80000099, "unknown required load command 0x80000099"},
      {0x8000001C, "unknown required load command 0x8000001C"},  // LC_RPATH: a bundle of ours never has one
      {0x2A, ""},                                                // LC_SOURCE_VERSION: ignored
      {0x26, ""},                                                // LC_FUNCTION_STARTS: ignored
      {0x22, ""},  // LC_DYLD_INFO without the required bit: ignored before 10.6, read from then on
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.cmd);
    FixtureSpec spec = Spec(Form::Classic, {{"_CGMainDisplayID", 1}});
    spec.extraCommands = {c.cmd};
    std::string path = fixtures::WriteFixtureFile(spec, ScratchDir(), "command-" + std::to_string(c.cmd) + ".bundle");
    std::string error;
    qzx_loader::Image *image = qzx_loader::Load(path, &error);
    // An empty LC_DYLD_INFO is too short to read: 10.6 on reject it as malformed.
    bool malformed = c.cmd == 0x22 && qzxtest::ReleaseAtLeast("10.6");
    if (malformed) {
      EXPECT_EQ(image, nullptr);
      EXPECT_EQ(error, "malformed load command 0x00000022 in " + path);
    } else if (c.expected.empty()) {
      ASSERT_NE(image, nullptr) << error;
      ExpectBody(image);
    } else {
      EXPECT_EQ(image, nullptr);
      EXPECT_EQ(error, c.expected);
    }
  }
}

// A library of an LC_LOAD_DYLIB that cannot be loaded fails the load with dyld's message; a
// missing LC_LOAD_WEAK_DYLIB library leaves its weak imports null (and a strong one unbound).
TEST(Loader, LibrariesThatDoNotExist) {
  const std::string framework = "/System/Library/Frameworks/Absent.framework/Versions/A/Absent";
  const std::string notLoaded = "Library not loaded: LIBRARY\n  Referenced from: PATH\n  Reason: image not found";
  struct {
    const char *name;
    std::string library;
    bool weakLibrary, weakImport;
    std::string expected;  // LIBRARY and PATH as the case has them; "" loads
  } cases[] = {
      {"missing_library", "/usr/lib/libnothere.dylib", false, true, notLoaded},
      {"missing_framework", framework, false, true, notLoaded},
      {"missing_weak_framework", framework, true, true, ""},
      {"missing_weak_framework_strong_import", framework, true, false, NotFound("_AbsentFunction", "LIBRARY")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    FixtureSpec spec = Spec(Form::Classic, {{"_AbsentFunction", 4, c.weakImport}, {"_CGMainDisplayID", 1}});
    spec.libraries.push_back({c.library, c.weakLibrary});
    qzx_loader::Image *image = LoadAsExpected(spec, c.name, Replace(c.expected, "LIBRARY", c.library));
    if (!image) continue;
    EXPECT_EQ(WordAt(image, kPointers), 0u) << "a weak import from a missing weak library";
    EXPECT_EQ(WordAt(image, kPointers + 4), StandInAddress("_CGMainDisplayID"));
  }
}

// Every prefix of a good fixture is refused with a message, and so are files that are not
// i386 bundles.
TEST(Loader, DamagedFilesAreRefused) {
  std::vector<uint8_t> good = fixtures::WriteFixture(Spec(Form::Classic, {{"_CGMainDisplayID", 1}}));
  std::string path = ScratchDir() + "/damaged.bundle";
  auto write = [&](const std::vector<uint8_t> &bytes, size_t n, const std::string &name) {
    std::string file = ScratchDir() + "/" + name;
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(n));
    return file;
  };
  for (size_t n = 0; n < good.size(); n += (n < 0x900 ? 7 : 61)) {
    std::string error;
    std::string file = write(good, n, "truncated-" + std::to_string(n) + ".bundle");
    EXPECT_EQ(qzx_loader::Load(file, &error), nullptr) << n;
    EXPECT_FALSE(error.empty()) << n;
  }
  struct {
    size_t offset;
    uint32_t value;
    std::string expected;
  } cases[] = {
      {0, 0xCEFAEDFE, "PATH: not a 32-bit Mach-O file"},
      {4, 18, "PATH: mach-o, but wrong architecture"},
      {12, 6, "PATH: mach-o, but not a bundle"},
      {20, 0xFFFFFF00, "PATH: load commands extend beyond the file"},
      {28 + 4, 7, "malformed load commands in PATH"},  // a cmdsize not a multiple of 4
      {28 + 36, 0x5000, "segment __TEXT extends beyond the file or the address space in PATH"},  // filesize
  };
  for (const auto &c : cases) {
    std::vector<uint8_t> bytes = good;
    std::memcpy(&bytes[c.offset], &c.value, 4);
    std::string file = write(bytes, bytes.size(), "damaged-" + std::to_string(c.offset) + ".bundle");
    std::string error;
    EXPECT_EQ(qzx_loader::Load(file, &error), nullptr);
    EXPECT_EQ(error, Replace(c.expected, "PATH", file));
  }
  std::string error;
  EXPECT_EQ(qzx_loader::Load(ScratchDir() + "/none.bundle", &error), nullptr);
  EXPECT_EQ(error, "image not found: " + ScratchDir() + "/none.bundle");
}

// The compressed information of a good fixture, damaged: from 10.6 on the load fails with the
// opcode decoder's reason and the file; 10.4 and 10.5 refuse the command before reading it.
TEST(Loader, DamagedCompressedInformationIsRefused) {
  std::vector<uint8_t> good = fixtures::WriteFixture(Spec(Form::Compressed, {{"_CGMainDisplayID", 1}}));
  macho::DyldInfoCommand info{};
  for (size_t at = sizeof(macho::Header); at + sizeof info <= good.size() && !info.cmd; at += 4) {
    uint32_t cmd;
    std::memcpy(&cmd, &good[at], 4);
    if (cmd == macho::LC_DYLD_INFO_ONLY) std::memcpy(&info, &good[at], sizeof info);
  }
  ASSERT_EQ(info.cmd, macho::LC_DYLD_INFO_ONLY);
  // The rebase stream starts with its type and the segment of __TEXT; the bind stream with the
  // import's library ordinal, then its name, and ends with BIND_OPCODE_DONE.
  struct {
    const char *name;
    uint32_t offset;
    uint8_t value;
    std::string expected;
  } cases[] = {
      {"unknown rebase opcode", info.rebase_off, 0x90, "rebase opcode 0x90 at 0x0 is not understood in PATH"},
      {"rebase type 0", info.rebase_off, 0x10, "rebase type 0 is not understood in PATH"},
      {"no such segment", info.rebase_off + 1, 0x23, "rebase names segment 3, which does not exist in PATH"},
      {"unknown bind opcode", info.bind_off, 0xD0, "bind opcode 0xd0 at 0x0 is not understood in PATH"},
      {"unknown symbol flags", info.bind_off + 1, 0x42, "bind symbol flags 0x2 are not understood in PATH"},
      {"an operand cut by the stream's end", info.bind_off + info.bind_size - 1, 0x80,
       "bind opcodes end in the middle of an operand in PATH"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = good;
    bytes[c.offset] = c.value;
    std::string path =
        ScratchDir() + "/compressed-" + std::to_string(c.offset) + "-" + std::to_string(c.value) + ".bundle";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    std::string error;
    EXPECT_EQ(qzx_loader::Load(path, &error), nullptr);
    EXPECT_EQ(error, qzxtest::ReleaseAtLeast("10.6") ? Replace(c.expected, "PATH", path) : std::string(kRefused));
  }
}

// What is not a regular file is neither read nor taken for Mach-O: a FIFO without a writer
// would block the open for ever, a folder or a device gives no image.
TEST(Loader, PathsThatAreNoFilesAreRefusedWithoutOpening) {
  std::string fifo = ScratchDir() + "/fifo.bundle", folder = ScratchDir() + "/folder.bundle";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  for (const std::string &path : {fifo, folder, std::string("/dev/zero")}) {
    EXPECT_FALSE(qzx_loader::IsMachO(path)) << path;
    std::string error;
    EXPECT_EQ(qzx_loader::Load(path, &error), nullptr) << path;
    EXPECT_EQ(error, "not a file: " + path);
  }
}

}  // namespace
}  // namespace loadertest
