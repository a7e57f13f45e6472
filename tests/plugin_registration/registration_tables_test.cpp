// The five class definitions as the host received them, compared member for member with the
// classes' published tables: class flags, sizes, constructor and destructor, every property
// (type, accessors, offset), every method, shared method, event and constant declaration with
// its flags, in registration order. The records are read word by word from what the plug-in
// handed over, in the legacy layout at level 9 and the current layout above; the host's own
// view (its parsed members, its log) must agree. The tables below (and CGDisplayQZX's
// declarations in display_declarations.h) are written by hand, apart from the plug-in's
// source.
#include "display_declarations.h"
#include "display_fixture.h"

namespace display_test {
namespace {

// A property as documented: accessors through the standard getter at an offset into the
// instance data, or through functions of its own.
struct PropertyRow {
  const char *name;
  const char *type;
  bool standardGetter;  // else a getter function
  uint32_t offset;      // for the standard getter
  bool setter;          // a setter function
};

struct MethodRow {
  const char *declaration;
  uint32_t flags;
};

struct ClassTable {
  const char *name;
  uint32_t classFlags;
  uint32_t dataSize;  // as registered, rounded to 16
  bool constructor, destructor;
  std::vector<PropertyRow> properties;
  std::vector<MethodRow> methods;
  std::vector<const char *> events;
  std::vector<const char *> constants;
  std::vector<const char *> sharedMethods;
};

std::vector<MethodRow> WithFlags(uint32_t flags, const std::vector<const char *> &declarations) {
  std::vector<MethodRow> rows;
  for (const char *d : declarations) rows.push_back({d, flags});
  return rows;
}

std::vector<PropertyRow> FormulaProperties() {
  std::vector<PropertyRow> rows;
  for (const char *name :
       {"RedMin", "RedMax", "RedGamma", "GreenMin", "GreenMax", "GreenGamma", "BlueMin", "BlueMax", "BlueGamma"})
    rows.push_back({name, "Double", false, 0, true});
  return rows;
}

std::vector<MethodRow> ModeMethods() {
  std::vector<MethodRow> rows = WithFlags(4, {
                                                 "PixelWidth as integer",
                                                 "PixelHeight as integer",
                                                 "IsUsableForDesktopGUI as boolean",
                                                 "Width as integer",
                                                 "Height as integer",
                                                 "RefreshRate as double",
                                                 "PixelEncoding as string",
                                                 "IOFlags as UInt32",
                                                 "IODisplayModeID as Int32",
                                             });
  rows.push_back({"Constructor", 132});
  return rows;
}

// The five classes in registration order.
const std::vector<ClassTable> &Tables() {
  static const std::vector<ClassTable> tables = {
      {"CGDisplayTransferFormulaQZX", 0, 80, false, false, FormulaProperties(), {}, {}, {}, {}},
      {"CGDisplayQZX",
       4,
       16,
       false,
       true,
       {{"Handle", "Integer", true, 0, false}},
       WithFlags(0, DisplayMethods()),
       {},
       DisplayConstants(),
       DisplaySharedMethods()},
      {"CGDisplayConfigQZX",
       4,
       16,
       true,
       true,
       {{"Handle", "Integer", true, 4, false}, {"Lasterror", "Integer", true, 0, false}},
       WithFlags(0,
                 {
                     "Mode(display as CGDisplayQZX, mode as Dictionary)",
                     "DisplayMode(display as CGDisplayQZX, mode as CGDisplayModeQZX)",
                     "StereoOperation(display as CGDisplayQZX, stereo as Boolean, forceBlueLine as Boolean)",
                     "MirrorOfDisplay(display as CGDisplayQZX, master as CGDisplayQZX)",
                     "Origin(display as CGDisplayQZX, x as integer, y as integer)",
                     "Cancel",
                     "Complete(options as integer)",
                 }),
       {},
       {"kCGConfigureForAppOnly = 0", "kCGConfigureForSession = 1", "kCGConfigurePermanently = 2"},
       {"RestorePermanentDisplayConfiguration"}},
      {"CGDisplayModeQZX", 4, 16, false, true, {{"Handle", "Integer", true, 0, false}}, ModeMethods(), {}, {}, {}},
      {"CGDisplayReconfigurationEventQZX",
       4,
       0,
       true,
       true,
       {},
       {},
       {"DisplayReconfiguration(DisplayID as integer, flags as integer)"},
       {
           "kCGDisplayBeginConfigurationFlag = 1",
           "kCGDisplayMovedFlag = 2",
           "kCGDisplaySetMainFlag = 4",
           "kCGDisplaySetModeFlag = 8",
           "kCGDisplayAddFlag = 16",
           "kCGDisplayRemoveFlag = 32",
           "kCGDisplayEnabledFlag = 256",
           "kCGDisplayDisabledFlag = 512",
           "kCGDisplayMirrorFlag = 1024",
           "kCGDisplayUnMirrorFlag = 2048",
           "kCGDisplayDesktopShapeChangedFlag = 4096",
       },
       {}},
  };
  return tables;
}

// Word positions in a class record (the same in both layouts) and record sizes per layout.
enum ClassWord {
  kVersion = 0,
  kName = 1,
  kSuperName = 2,
  kDataSize = 3,
  kConstructor = 5,
  kDestructor = 6,
  kProperties = 7,
  kPropertyCount = 8,
  kMethods = 9,
  kMethodCount = 10,
  kEvents = 11,
  kEventCount = 12,
  kConstants = 18,
  kConstantCount = 19,
  kFlags = 20,
  kSharedProperties = 21,
  kSharedPropertyCount = 22,
  kSharedMethods = 23,
  kSharedMethodCount = 24
};
struct RecordWords {
  uint32_t property, method, event, constant;
};
constexpr RecordWords kLegacyWords = {10, 4, 2, 3};
constexpr RecordWords kCurrentWords = {12, 6, 4, 5};
constexpr uint32_t kStandardGetter = 0xFFFFFFFFu;

// The words of record `index` of the table at `address`, `size` words each.
const uint32_t *Record(uint32_t address, uint32_t size, uint32_t index) {
  return reinterpret_cast<const uint32_t *>(uintptr_t(address)) + size_t(size) * index;
}

std::string Text(uint32_t address) { return address ? reinterpret_cast<const char *>(uintptr_t(address)) : "(null)"; }

class RegistrationTablesTest : public DisplayTest {
 protected:
  const qzx_host::Host::Registration *Find(const std::string &name) {
    for (const auto &r : host_->Registrations())
      if (r.name == name) return &r;
    return nullptr;
  }

  std::vector<std::string> HostDeclarations(const char *cls, qzx_host::MemberKind kind) {
    std::vector<std::string> declarations;
    for (const qzx_host::MemberInfo &m : host_->Members(cls))
      if (m.kind == kind) declarations.push_back(m.declaration);
    return declarations;
  }

  // Declarations and flags of a method table as registered.
  static void ExpectMethods(const uint32_t *cls, ClassWord table, ClassWord count, uint32_t words,
                            const std::vector<MethodRow> &expected) {
    ASSERT_EQ(cls[count], expected.size());
    EXPECT_EQ(cls[table] == 0, expected.empty());
    for (uint32_t i = 0; i < expected.size(); i++) {
      const uint32_t *m = Record(cls[table], words, i);
      SCOPED_TRACE(expected[i].declaration);
      EXPECT_EQ(Text(m[2]), expected[i].declaration) << "entry " << i;
      EXPECT_EQ(m[3], expected[i].flags);
      EXPECT_NE(m[0], 0u) << "a function";
      EXPECT_EQ(m[1], 0u) << "no setter function";
    }
  }
};

// The records the plug-in handed over hold exactly the documented tables.
TEST_P(RegistrationTablesTest, RecordsMatchTheTables) {
  const int level = GetParam().level;
  const RecordWords words = level == 9 ? kLegacyWords : kCurrentWords;
  std::vector<size_t> positions;
  for (const ClassTable &t : Tables()) {
    SCOPED_TRACE(t.name);
    const auto *r = Find(t.name);
    ASSERT_NE(r, nullptr);
    positions.push_back(size_t(r - host_->Registrations().data()));
    EXPECT_FALSE(r->refused);
    EXPECT_EQ(r->legacyLayout, level == 9);
    const uint32_t *cls = static_cast<const uint32_t *>(r->definition);
    EXPECT_EQ(cls[kVersion], uint32_t(level));
    EXPECT_EQ(Text(cls[kName]), t.name);
    EXPECT_EQ(cls[kSuperName], 0u) << "no superclass";
    EXPECT_EQ(cls[kDataSize], t.dataSize);
    EXPECT_EQ(cls[kFlags], t.classFlags);
    EXPECT_EQ(cls[kConstructor] != 0, t.constructor);
    EXPECT_EQ(cls[kDestructor] != 0, t.destructor);

    ASSERT_EQ(cls[kPropertyCount], t.properties.size());
    for (uint32_t i = 0; i < t.properties.size(); i++) {
      const PropertyRow &want = t.properties[i];
      const uint32_t *p = Record(cls[kProperties], words.property, i);
      SCOPED_TRACE(want.name);
      EXPECT_EQ(p[0], 0u) << "no group";
      EXPECT_EQ(Text(p[1]), want.name);
      EXPECT_EQ(Text(p[2]), want.type);
      EXPECT_EQ(p[3], 0u) << "property flags";
      if (want.standardGetter) {
        EXPECT_EQ(p[4], kStandardGetter);
        EXPECT_EQ(p[6], want.offset);
      } else {
        EXPECT_NE(p[4], 0u);
        EXPECT_NE(p[4], kStandardGetter);
      }
      EXPECT_EQ(p[5] != 0, want.setter);
    }
    ExpectMethods(cls, kMethods, kMethodCount, words.method, t.methods);
    std::vector<MethodRow> shared;
    for (const char *d : t.sharedMethods) shared.push_back({d, 0});  // all with flags 0
    ExpectMethods(cls, kSharedMethods, kSharedMethodCount, words.method, shared);
    ASSERT_EQ(cls[kEventCount], t.events.size());
    for (uint32_t i = 0; i < t.events.size(); i++)
      EXPECT_EQ(Text(Record(cls[kEvents], words.event, i)[0]), t.events[i]);
    ASSERT_EQ(cls[kConstantCount], t.constants.size());
    for (uint32_t i = 0; i < t.constants.size(); i++) {
      const uint32_t *c = Record(cls[kConstants], words.constant, i);
      EXPECT_EQ(Text(c[0]), t.constants[i]) << "entry " << i;
      EXPECT_EQ(c[1], 0u) << t.constants[i];
      EXPECT_EQ(c[2], 0u) << t.constants[i];
    }
    EXPECT_EQ(cls[kSharedPropertyCount], 0u);
    EXPECT_EQ(cls[kSharedProperties], 0u);
  }
  for (size_t i = 1; i < positions.size(); i++) EXPECT_LT(positions[i - 1], positions[i]) << "registration order";
}

// The host parsed every declaration and holds the members in the same order.
TEST_P(RegistrationTablesTest, HostHoldsEveryMember) {
  using qzx_host::MemberKind;
  for (const ClassTable &t : Tables()) {
    SCOPED_TRACE(t.name);
    std::vector<std::string> methods, properties;
    for (const MethodRow &m : t.methods) methods.push_back(m.declaration);
    for (const PropertyRow &p : t.properties) properties.push_back(std::string(p.name) + " As " + p.type);
    EXPECT_EQ(HostDeclarations(t.name, MemberKind::Method), methods);
    EXPECT_EQ(HostDeclarations(t.name, MemberKind::Property), properties);
    EXPECT_EQ(HostDeclarations(t.name, MemberKind::SharedMethod),
              std::vector<std::string>(t.sharedMethods.begin(), t.sharedMethods.end()));
    EXPECT_EQ(HostDeclarations(t.name, MemberKind::Constant),
              std::vector<std::string>(t.constants.begin(), t.constants.end()));
    EXPECT_EQ(HostDeclarations(t.name, MemberKind::Event), std::vector<std::string>(t.events.begin(), t.events.end()));
    EXPECT_TRUE(HostDeclarations(t.name, MemberKind::SharedProperty).empty());
    for (const qzx_host::MemberInfo &m : host_->Members(t.name))
      if (m.kind == MemberKind::Property) {
        EXPECT_EQ(m.writable, t.name == std::string("CGDisplayTransferFormulaQZX")) << m.name;
      }
  }
  for (const std::string &line : host_->Log()) EXPECT_EQ(line.find("CGDisplay"), std::string::npos) << line;
}

INSTANTIATE_OVER_HOST_LEVELS(RegistrationTablesTest);

}  // namespace
}  // namespace display_test
