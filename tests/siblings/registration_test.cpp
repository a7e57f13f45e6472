// Registration of every sibling class at each SDK level the host version selects.
#include "siblings_fixture.h"

#include <optional>

namespace siblings_test {
namespace {

// Compares the classes the host recorded with one fixed table, for host versions on both sides of
// each level boundary and for a host that refuses some classes. The parameterised fixture starts
// the host with the version under test, and the refusal test derives its expected list from the
// same table. Any change to a class's name, superclass, data size, member count or place in the
// order must therefore be made in the table too.
struct ExpectedClass {
  const char *name;
  const char *superName;
  uint32_t dataSize;
  size_t members;  // properties and methods, every declaration accepted by the host
};

// The order is the expected registration order, since entries are compared by index. Sizes are in
// bytes: four doubles make 32 for the rectangle, two make 16 for the point and size, a single
// 32-bit word makes 4, and the CF family has three words, 12 bytes, with the kind tag in the last.
const ExpectedClass kClasses[] = {
    {"CGRectQZX", "", 32, 6},
    {"CGPointQZX", "", 16, 4},
    {"CGSizeQZX", "", 16, 4},
    {"CGImageQZX", "", 4, 5},
    {"CGContextQZX", "", 4, 0},
    {"CGColorSpaceQZX", "", 4, 2},
    {"CGColorQZX", "", 4, 4},
    {"CGLayerQZX", "", 4, 2},
    {"CGDataProviderQZX", "", 4, 2},
    {"CGDataConsumerQZX", "", 4, 2},
    {"CFObjectQZX", "", 12, 2},
    {"CFURLQZX", "CFObjectQZX", 12, 0},
    {"CFDictionaryQZX", "CFObjectQZX", 12, 0},
    {"CFStringQZX", "CFObjectQZX", 12, 0},
    {"CFNumberQZX", "CFObjectQZX", 12, 0},
    {"CFArrayQZX", "CFObjectQZX", 12, 0},
    {"CFBooleanQZX", "CFObjectQZX", 12, 0},
    {"CFBinaryDataQZX", "CFObjectQZX", 12, 0},
    {"CFCharacterSetQZX", "CFObjectQZX", 12, 0},
    {"CFBundleQZX", "CFObjectQZX", 12, 0},
    {"CFSetQZX", "CFObjectQZX", 12, 0},
    {"CFBagQZX", "CFObjectQZX", 12, 0},
    {"CFUUIDQZX", "CFObjectQZX", 12, 0},
    {"CFTimeZoneQZX", "CFObjectQZX", 12, 0},
    {"CFDateQZX", "CFObjectQZX", 12, 0},
    {"CFAttributedStringQZX", "CFObjectQZX", 12, 0},
    {"CFErrorQZX", "CFObjectQZX", 12, 0},
    {"KeychainQZX", "", 4, 3},
    {"KeychainItemQZX", "", 4, 3},
};

// An empty version stands for a host configuration with no version set, which must give the same
// level as 0.0.
struct LevelCase {
  std::optional<double> version;
  uint32_t level;
};

// Pairs on either side of a boundary fix where it lies: 2013.02 gives 11 but 2013.03 gives 12,
// 2012.99 gives 10 but 2013.0 gives 11, and 2011.4 gives 9 but 2012.0 gives 10.
const LevelCase kLevels[] = {
    {2013.03, 12}, {2014.0, 12}, {2013.02, 11}, {2013.0, 11},      {2012.99, 10},
    {2012.0, 10},  {2011.4, 9},  {0.0, 9},      {std::nullopt, 9},
};

class RegistrationTest : public SiblingsTest, public ::testing::WithParamInterface<LevelCase> {
 protected:
  // Replaces the base SetUp without calling it, so the host is started here with the parameter's
  // version.
  void SetUp() override {
    qzx_host::Config config;
    config.version = GetParam().version;
    Start(config);
  }
};

TEST_P(RegistrationTest, EveryClassAtTheNegotiatedLevel) {
  const auto &regs = host_->Registrations();
  // Must be fatal, because an extra registration would make the loop read past the end of
  // kClasses.
  ASSERT_EQ(regs.size(), std::size(kClasses));
  for (size_t i = 0; i < regs.size(); ++i) {
    const ExpectedClass &want = kClasses[i];
    SCOPED_TRACE(want.name);
    EXPECT_EQ(regs[i].name, want.name);
    EXPECT_EQ(regs[i].superName, want.superName);
    EXPECT_EQ(regs[i].version, GetParam().level);
    // Level 9 is the only one expected to use the legacy layout.
    EXPECT_EQ(regs[i].legacyLayout, GetParam().level == 9);
    EXPECT_FALSE(regs[i].refused);
    EXPECT_EQ(regs[i].dataSize, want.dataSize);
    EXPECT_EQ(host_->Members(want.name).size(), want.members);
    // The superclass is checked twice, as the registration states it and as the host reports it
    // for the class. The two can differ when the superclass was refused.
    EXPECT_EQ(host_->SuperclassName(want.name), want.superName);
  }
}

// The short records of the legacy layout must still carry every accessor and function.
TEST_P(RegistrationTest, MembersWorkAtThisLevel) {
  {
    qzx_host::Value rect = New("CGRectQZX", {qzx_host::Value::Double(1.5), qzx_host::Value::Double(-2),
                                             qzx_host::Value::Double(300), qzx_host::Value::Double(0.25)});
    EXPECT_EQ(Property(rect, "Height").AsDouble(), 0.25);
    qzx_host::Value color = New("CGColorQZX", {qzx_host::Value::Double(1), qzx_host::Value::Double(0.5),
                                               qzx_host::Value::Double(0), qzx_host::Value::Double(1)});
    EXPECT_EQ(Call(color, "Component", {qzx_host::Value::Int32(1)}).AsDouble(), 0.5);
    qzx_host::Value object = New("CFUUIDQZX");
    EXPECT_EQ(Word(object, 2), 0x52424346u);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, RegistrationTest, ::testing::ValuesIn(kLevels));

// A class the host refuses to make is left unregistered, whatever its family; the others
// arrive in their order, and a subclass of a refused class still comes (without its superclass).
TEST_F(SiblingsTest, ClassesTheHostRefusesAreLeftOut) {
  qzx_host::Config config;
  // The lower-case entry must also refuse CGRectQZX, so the host's match has to ignore case. The
  // filter below names CGRectQZX separately for that reason. Of the 29 classes in the table, 26
  // remain.
  config.refusedClasses = {"cgrectqzx", "CFObjectQZX", "KeychainItemQZX"};
  Start(config);
  std::vector<std::string> expected;
  for (const ExpectedClass &c : kClasses)
    if (!config.refusedClasses.count(c.name) && std::string(c.name) != "CGRectQZX") expected.push_back(c.name);
  std::vector<std::string> registered;
  for (const auto &r : host_->Registrations()) registered.push_back(r.name);
  EXPECT_EQ(registered, expected);
  for (const char *name : {"CGRectQZX", "CFObjectQZX", "KeychainItemQZX"}) EXPECT_FALSE(host_->HasClass(name)) << name;
  EXPECT_TRUE(host_->HasClass("CFUUIDQZX"));
  EXPECT_EQ(host_->SuperclassName("CFUUIDQZX"), "");
}

}  // namespace
}  // namespace siblings_test
