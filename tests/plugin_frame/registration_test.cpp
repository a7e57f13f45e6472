// Start and registration: the SDK level, what the host is told, the registered definitions
// in both layouts, and the legacy records built for level-9 hosts.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "class_registration.h"
#include "fixture_classes.h"
#include "frame_test.h"
#include "plugin_state.h"

namespace {

// A host version and the SDK level it must map to.
struct LevelCase {
  double version;
  int32_t level;
};

TEST(SDKLevel, FollowsTheHostVersion) {
  // The values sit on both sides of each step: 2013.03 and up gives 12, 2013.0 up to that gives
  // 11, 2012.0 up to 2013 gives 10, and the rest gives 9. NaN compares false with every number, so
  // it has to end at the lowest level as well.
  const LevelCase cases[] = {
      {2013.03, 12}, {2013.9, 12}, {2014.0, 12}, {2013.02, 11}, {2013.0, 11}, {2012.9, 10},
      {2012.0, 10},  {2011.4, 9},  {0.0, 9},     {-1.0, 9},     {NAN, 9},
  };
  for (const LevelCase &c : cases)
    EXPECT_EQ(SDKLevelForHostVersion(c.version), c.level) << "host version " << c.version;
}

using Start = FrameTest;

TEST_F(Start, StoresVersionAndLevelAndTellsTheHost) {
  // An absent version is expected to be stored as 0.0, which maps to level 9.
  EXPECT_EQ(rbversion_rbversion, TheRun().config.version.value_or(0.0));
  EXPECT_EQ(CurrentREALControlVersion, level());
  if (Withheld("RegisterPluginVersion")) {
    EXPECT_TRUE(TheRun().registeredVersions.empty());
  } else {
    // Comparing the whole list also shows that the host was told once, not merely that the right
    // level was among the calls.
    EXPECT_EQ(TheRun().registeredVersions, std::vector<int32_t>{level()});
  }
}

TEST_F(Start, LateBindingRunsOnlyInABuiltApplication) {
  // Late binding needs the host to answer that it is a running application. If the REALinRuntime
  // entry is withheld, the answer counts as no.
  bool builtApp = TheRun().config.inRuntime && !Withheld("REALinRuntime");
  EXPECT_EQ(gFixtureLateBindingRuns, builtApp ? 1 : 0);
}

TEST_F(Start, SecondCallChangesNothing) {
  size_t registrations = host().Registrations().size();
  // The resolver is passed in again as a host would do it. A repeat must neither register the
  // classes twice nor work out the level anew.
  REALPluginMain(TheHost().Resolver());
  EXPECT_EQ(host().Registrations().size(), registrations);
  EXPECT_EQ(CurrentREALControlVersion, level());
}

// The host's record of a registration by class name, or null.
const qzx_host::Host::Registration *FindRegistration(const std::string &name) {
  // The result points into the host's own list, so registering another class may move it. Look the
  // name up again after each registration instead of keeping the pointer.
  for (const auto &r : TheHost().Registrations())
    if (r.name == name) return &r;
  return nullptr;
}

using Registration = FrameTest;

TEST_F(Registration, FiveClassesInOrderWithRoundedSizes) {
  if (Withheld("PluginRegisterClass")) GTEST_SKIP() << "no registration entry";
  // Sizes after rounding up to 16; a class without instance data keeps 0 rather than getting a
  // block.
  const uint32_t sizes[5] = {80, 16, 16, 16, 0};
  const REALclassDefinition *definitions[5] = {&CGDisplayTransferFormularClass, &CGDisplayClass, &CGDisplayConfigClass,
                                               &CGDisplayModeClass, &CGDisplayReconfigurationCallBackeClass};
  size_t previous = 0;
  for (int i = 0; i < 5; i++) {
    SCOPED_TRACE(kFixtureClassNames[i]);
    const auto *r = FindRegistration(kFixtureClassNames[i]);
    ASSERT_NE(r, nullptr);
    // The distance from the start of the list is the registration index. It must grow from class
    // to class, though other registrations may lie in between.
    size_t position = size_t(r - host().Registrations().data());
    if (i > 0) { EXPECT_GT(position, previous) << "registration order"; }
    previous = position;
    // Compares addresses: the host keeps a pointer to the static definition at every level, so the
    // definition must outlive the registration. At level 9 its contents, not its address, are what
    // change.
    EXPECT_EQ(r->definition, definitions[i]) << "the static definition itself is handed over";
    EXPECT_EQ(r->version, uint32_t(level()));
    EXPECT_EQ(r->dataSize, sizes[i]);
    EXPECT_EQ(r->legacyLayout, level() == 9);
    EXPECT_FALSE(r->refused);
  }
}

TEST_F(Registration, MemberCountsSurviveBothLayouts) {
  if (Withheld("PluginRegisterClass")) GTEST_SKIP() << "no registration entry";
  const auto *display = FindRegistration("FixtureDisplayQZX");
  ASSERT_NE(display, nullptr);
  // A wrong layout would shift the counts into neighbouring fields, so checking each count,
  // including those that are 0, shows that the host read the record as it was written.
  EXPECT_EQ(display->propertyCount, 1u);
  EXPECT_EQ(display->methodCount, 2u);
  EXPECT_EQ(display->constantCount, 2u);
  EXPECT_EQ(display->sharedMethodCount, 1u);
  EXPECT_EQ(display->sharedPropertyCount, 0u);
  EXPECT_EQ(display->eventCount, 0u);
  const auto *events = FindRegistration("FixtureEventQZX");
  ASSERT_NE(events, nullptr);
  EXPECT_EQ(events->eventCount, 1u);
}

// Every member is usable through the host, whichever layout it read.
TEST_F(Registration, HostCallsTheRegisteredMembers) {
  if (Withheld("PluginRegisterClass") || Withheld("PluginNewInstance")) GTEST_SKIP() << "no registration or instances";
  std::string err;
  qzx_host::Value object;
  ASSERT_TRUE(host().New("FixtureDisplayQZX", {}, &object, &err)) << err;
  // The same argument serves two calls: Twice gives 42 and, further down, the shared method Next
  // gives 22.
  qzx_host::Value arg = qzx_host::Value::Int32(21), out;
  ASSERT_TRUE(host().Call(object, "Twice", {&arg}, &out, &err)) << err;
  EXPECT_EQ(out.AsInt32(), 42);
  qzx_host::Value half = qzx_host::Value::Double(5.0);
  ASSERT_TRUE(host().Call(object, "Half", {&half}, &out, &err)) << err;
  EXPECT_EQ(out.AsDouble(), 2.5);
  ASSERT_TRUE(host().GetProperty(object, "Handle", &out, &err)) << err;
  // Nothing has written the handle yet, so this also shows that new instance data starts out
  // zeroed.
  EXPECT_EQ(out.AsInt32(), 0);
  ASSERT_TRUE(host().CallShared("FixtureDisplayQZX", "Next", {&arg}, &out, &err)) << err;
  EXPECT_EQ(out.AsInt32(), 22);
  ASSERT_TRUE(host().Constant("FixtureDisplayQZX", "kFixtureOne", &out));
  EXPECT_EQ(out.AsInt32(), 1);
}

// At level 9 the head of each static definition holds the legacy record; above, it is the
// current record with the level as its version.
TEST_F(Registration, StaticDefinitionHoldsTheLayoutOfTheLevel) {
  if (level() > 9) {
    EXPECT_EQ(CGDisplayClass.version, uint32_t(level()));
    // Above level 9 the element tables are used in place, with no copies made.
    EXPECT_EQ(CGDisplayClass.properties, gFixtureProperties);
    EXPECT_EQ(CGDisplayClass.methods, gFixtureMethods);
    return;
  }
  if (Withheld("PluginRegisterClass")) GTEST_SKIP() << "no registration entry";
  LegacyClassDefinition legacy;
  // The static object is declared with the current type but holds a legacy record at its head.
  // Copying the bytes out reads it in that layout without accessing the object through another
  // type.
  std::memcpy(&legacy, &CGDisplayClass, sizeof legacy);
  EXPECT_EQ(legacy.version, 9u);
  EXPECT_STREQ(legacy.name, "FixtureDisplayQZX");
  EXPECT_EQ(legacy.dataSize, 16u);
  EXPECT_EQ(legacy.forSystemUse, 24u) << "the host writes the instance-data offset";
  EXPECT_EQ(legacy.attributes, nullptr);
  EXPECT_EQ(legacy.attributeCount, 0u);
  ASSERT_NE(legacy.methods, nullptr);
  // The legacy table is a separate allocation with shorter records. Indexing the static table with
  // the legacy record size would land in the middle of an entry.
  EXPECT_NE(static_cast<void *>(legacy.methods), static_cast<void *>(gFixtureMethods));
  for (int i = 0; i < 2; i++) EXPECT_EQ(std::memcmp(&legacy.methods[i], &gFixtureMethods[i], sizeof(LegacyMethod)), 0);
  EXPECT_EQ(legacy.sharedProperties, nullptr) << "count 0 gives no table";
  EXPECT_EQ(legacy.sharedPropertyCount, 0u);
}

TEST_F(Registration, LegacyEventIsLinkedFromTheStaticRecord) {
  if (level() > 9 || Withheld("PluginRegisterClass")) GTEST_SKIP() << "the event link exists at level 9";
  LegacyClassDefinition legacy;
  std::memcpy(&legacy, &CGDisplayReconfigurationCallBackeClass, sizeof legacy);
  ASSERT_NE(legacy.events, nullptr);
  // The copied struct still holds the pointer to the real event table, so the address taken here
  // is that of the live copy and not of something local to the test.
  EXPECT_EQ(gFixtureEvents[0].forSystemUse, uint32_t(uintptr_t(&legacy.events[0])));
  EXPECT_STREQ(legacy.events[0].declaration, "Changed(code as integer)");
  EXPECT_NE(legacy.events[0].forSystemUse, 0u) << "the host keeps its word in the copy";
}

// Instance-data sizes are rounded up to multiples of 16 before registration.
REALclassDefinition SizeProbe(const char *name, uint32_t dataSize) {
  REALclassDefinition definition = {};
  // Set to 12 whatever the host, so that at lower levels the test can see registration replace it
  // with the current level.
  definition.version = 12;
  definition.name = name;
  definition.dataSize = dataSize;
  definition.mFlags = REALconsoleSafe;
  return definition;
}

// Kept in static storage because registration hands the host the definition itself, and the host
// goes on pointing at it after the test ends.
REALclassDefinition gSizeProbes[] = {
    SizeProbe("SizeProbe1QZX", 1),   SizeProbe("SizeProbe15QZX", 15), SizeProbe("SizeProbe16QZX", 16),
    SizeProbe("SizeProbe17QZX", 17), SizeProbe("SizeProbe33QZX", 33),
};

TEST_F(Registration, RoundsInstanceDataSizes) {
  // For example 15 and 16 both give 16, while 17 gives 32 and 33 gives 48.
  const uint32_t rounded[] = {16, 16, 16, 32, 48};
  for (size_t i = 0; i < std::size(gSizeProbes); i++) {
    MyREALRegisterClass(&gSizeProbes[i]);
    // Checked before the skip below, since the size and version are adjusted in the definition
    // even if the host has no registration entry. At level 9 these fields are read through the
    // current type, so both layouts must agree up to the data size.
    EXPECT_EQ(gSizeProbes[i].dataSize, rounded[i]) << gSizeProbes[i].name;
    EXPECT_EQ(gSizeProbes[i].version, uint32_t(level()));
    if (Withheld("PluginRegisterClass")) continue;
    const auto *r = FindRegistration(gSizeProbes[i].name);
    ASSERT_NE(r, nullptr) << gSizeProbes[i].name;
    EXPECT_EQ(r->dataSize, rounded[i]);
  }
  MyREALRegisterClass(nullptr);
}

// Frees the element tables of a record made by FixClass in a test.
void FreeLegacy(LegacyClassDefinition *legacy) {
  // A table may be null, which free accepts. The record goes last because the table pointers are
  // read from it, and the strings are left alone as they belong to the source definition.
  std::free(legacy->properties);
  std::free(legacy->methods);
  std::free(legacy->events);
  std::free(legacy->constants);
  std::free(legacy->sharedProperties);
  std::free(legacy->sharedMethods);
  std::free(legacy);
}

TEST(FixClass, CopiesEveryFieldAndShortensTheRecords) {
  REALattribute attribute = {"Hidden", "True"};
  // The words 11 and 12 stand for earlier contents, so that their move into the copies can be
  // followed below.
  REALevent events[2] = {{"A()", 11, 1, &attribute}, {"B(x as integer)", 12, 0, nullptr}};
  REALproperty properties[2] = {
      {"g", "P", "Integer", 5, REALstandardGetter, nullptr, 8, nullptr, 0, nullptr, 1, &attribute},
      {"", "Q", "Double", 0, nullptr, REALstandardSetter, 16, nullptr, 0, nullptr, 0, nullptr}};
  REALconstant constants[1] = {{"kC = 3", 7, 8, 1, &attribute}};
  // FreeLegacy serves here just as a recognisable non-null address; it is not called through this
  // field.
  REALmethodDefinition methods[1] = {{(REALproc)FreeLegacy, nullptr, "M()", 3, 1, &attribute}};
  int instances = 0;
  // The initialisers follow the field order, and distinct numbers such as 32, 99, 4 and 6 make a
  // swapped field show up. The property and method tables are used twice, for instance and shared
  // members.
  REALclassDefinition definition = {12,
                                    "Probe",
                                    "Super",
                                    32,
                                    99,
                                    (REALproc)FreeLegacy,
                                    (REALproc)FreeLegacy,
                                    properties,
                                    2,
                                    methods,
                                    1,
                                    events,
                                    2,
                                    &instances,
                                    4,
                                    "IFace",
                                    &attribute,
                                    1,
                                    constants,
                                    1,
                                    6,
                                    properties,
                                    1,
                                    methods,
                                    1,
                                    nullptr,
                                    0,
                                    nullptr,
                                    0};

  LegacyClassDefinition *legacy = FixClass(&definition);
  ASSERT_NE(legacy, nullptr);
  // The version comes from the current level, not from the 12 in the definition.
  EXPECT_EQ(legacy->version, uint32_t(CurrentREALControlVersion));
  EXPECT_STREQ(legacy->name, "Probe");
  EXPECT_STREQ(legacy->superName, "Super");
  EXPECT_EQ(legacy->dataSize, 32u);
  EXPECT_EQ(legacy->forSystemUse, 99u);
  EXPECT_EQ(legacy->constructor, (REALproc)FreeLegacy);
  EXPECT_EQ(legacy->destructor, (REALproc)FreeLegacy);
  EXPECT_EQ(legacy->propertyCount, 2u);
  EXPECT_EQ(legacy->methodCount, 1u);
  EXPECT_EQ(legacy->eventCount, 2u);
  EXPECT_EQ(legacy->eventInstances, &instances);
  EXPECT_EQ(legacy->eventInstanceCount, 4u);
  EXPECT_STREQ(legacy->interfaces, "IFace");
  // Attributes are dropped along with their count, though the definition has one. A count left
  // behind would send a reader to a null table.
  EXPECT_EQ(legacy->attributes, nullptr);
  EXPECT_EQ(legacy->attributeCount, 0u);
  EXPECT_EQ(legacy->constantCount, 1u);
  EXPECT_EQ(legacy->mFlags, 6u);
  EXPECT_EQ(legacy->sharedPropertyCount, 1u);
  EXPECT_EQ(legacy->sharedMethodCount, 1u);
  // Each legacy record is the leading part of the current one, so comparing the legacy size covers
  // all that is kept. The trailing attribute fields fall outside it.
  for (int i = 0; i < 2; i++) EXPECT_EQ(std::memcmp(&legacy->properties[i], &properties[i], sizeof(LegacyProperty)), 0);
  // The shared tables come from the same sources but must be allocations of their own, because
  // FreeLegacy frees each pointer separately.
  EXPECT_EQ(std::memcmp(&legacy->sharedProperties[0], &properties[0], sizeof(LegacyProperty)), 0);
  EXPECT_EQ(std::memcmp(&legacy->methods[0], &methods[0], sizeof(LegacyMethod)), 0);
  EXPECT_EQ(std::memcmp(&legacy->sharedMethods[0], &methods[0], sizeof(LegacyMethod)), 0);
  EXPECT_EQ(std::memcmp(&legacy->constants[0], &constants[0], sizeof(LegacyConstant)), 0);
  // Event copies keep the declaration and the old word; the static records link to them.
  for (int i = 0; i < 2; i++) {
    // Compares the pointers, not the text: the copy shares the declaration string, which therefore
    // has to outlive it.
    EXPECT_EQ(legacy->events[i].declaration, events[i].declaration);
    EXPECT_EQ(legacy->events[i].forSystemUse, uint32_t(11 + i));
    // The old word moves to the copy before the static record's word is overwritten with the
    // copy's address; in the other order it would be lost. The copies must stay allocated for as
    // long as a static record links to them.
    EXPECT_EQ(events[i].forSystemUse, uint32_t(uintptr_t(&legacy->events[i])));
  }
  FreeLegacy(legacy);
}

TEST(FixClass, NullTableWithCountKeepsTheCount) {
  REALmethodDefinition methods[1] = {{nullptr, nullptr, "M()", 0, 0, nullptr}};
  // Covers both mismatches: a count without a table keeps its count beside a null pointer, and a
  // table with count 0 gives no table. Code that walks a legacy record must therefore check the
  // pointer as well as the count.
  REALclassDefinition definition = {
      12,      "Probe", nullptr, 0,       0,       nullptr, nullptr, nullptr, 3,  // properties: no table, count 3
      methods, 0,                                                                 // methods: table, count 0
      nullptr, 2,                                                                 // events: no table, count 2
      nullptr, 0,       nullptr, nullptr, 0,       nullptr, 5,       0,           // constants: no table, count 5
      nullptr, 0,       nullptr, 7,       nullptr, 0,       nullptr, 0};
  LegacyClassDefinition *legacy = FixClass(&definition);
  ASSERT_NE(legacy, nullptr);
  EXPECT_EQ(legacy->properties, nullptr);
  EXPECT_EQ(legacy->propertyCount, 3u);
  EXPECT_EQ(legacy->methods, nullptr);
  EXPECT_EQ(legacy->methodCount, 0u);
  EXPECT_EQ(legacy->events, nullptr);
  EXPECT_EQ(legacy->eventCount, 2u);
  EXPECT_EQ(legacy->constants, nullptr);
  EXPECT_EQ(legacy->constantCount, 5u);
  EXPECT_EQ(legacy->sharedMethods, nullptr);
  // Shared methods follow the same rule as the instance tables, so 7 is kept although there is
  // nothing to point to.
  EXPECT_EQ(legacy->sharedMethodCount, 7u);
  FreeLegacy(legacy);
}

TEST(FixProperties, NullOrEmptyGivesNull) {
  REALproperty property = {"", "P", "Integer", 0, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, nullptr};
  // A null table is not read whatever the count says, and a count of 0 allocates nothing, so null
  // is a normal result here and not a sign of failure.
  EXPECT_EQ(FixProperties(nullptr, 3), nullptr);
  EXPECT_EQ(FixProperties(&property, 0), nullptr);
  LegacyProperty *one = FixProperties(&property, 1);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(std::memcmp(one, &property, sizeof(LegacyProperty)), 0);
  // The returned table is allocated for the caller, who frees it with std::free.
  std::free(one);
}

}  // namespace
