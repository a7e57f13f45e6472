// The members of CGDisplayQZX as the host received them, declaration for declaration and in
// registration order, at every host level (the legacy layout at level 9 included).
#include "display_declarations.h"
#include "display_fixture.h"

namespace display_test {
namespace {

class DeclarationsTest : public DisplayTest {
 protected:
  // The declarations of one kind of member of `cls`, in the order the host holds them.
  std::vector<std::string> Declarations(const char *cls, qzx_host::MemberKind kind) {
    std::vector<std::string> declarations;
    for (const qzx_host::MemberInfo &m : host_->Members(cls))
      if (m.kind == kind) declarations.push_back(m.declaration);
    return declarations;
  }
};

// The declarations as strings, in order.
std::vector<std::string> Strings(const std::vector<const char *> &declarations) {
  return {declarations.begin(), declarations.end()};
}

TEST_P(DeclarationsTest, DisplayClassMembersInRegistrationOrder) {
  using qzx_host::MemberKind;
  EXPECT_EQ(Declarations("CGDisplayQZX", MemberKind::Method), Strings(DisplayMethods()));
  EXPECT_EQ(Declarations("CGDisplayQZX", MemberKind::SharedMethod), Strings(DisplaySharedMethods()));
  EXPECT_EQ(Declarations("CGDisplayQZX", MemberKind::Constant), Strings(DisplayConstants()));
  EXPECT_TRUE(Declarations("CGDisplayQZX", MemberKind::SharedProperty).empty());
  EXPECT_TRUE(Declarations("CGDisplayQZX", MemberKind::Event).empty());

  // Handle: a read-only Integer read by the host's standard getter.
  std::vector<qzx_host::MemberInfo> properties;
  for (const qzx_host::MemberInfo &m : host_->Members("CGDisplayQZX"))
    if (m.kind == MemberKind::Property) properties.push_back(m);
  ASSERT_EQ(properties.size(), 1u);
  EXPECT_EQ(properties[0].name, "Handle");
  EXPECT_EQ(properties[0].declaration, "Handle As Integer");
  EXPECT_TRUE(properties[0].readable);
  EXPECT_FALSE(properties[0].writable);
}

// Every class is registered without a superclass.
TEST_P(DeclarationsTest, NoClassHasASuperclass) {
  for (const char *cls : {"CGDisplayTransferFormulaQZX", "CGDisplayQZX", "CGDisplayConfigQZX", "CGDisplayModeQZX",
                          "CGDisplayReconfigurationEventQZX"}) {
    ASSERT_TRUE(host_->HasClass(cls)) << cls;
    EXPECT_EQ(host_->SuperclassName(cls), "") << cls;
  }
}

INSTANTIATE_OVER_HOST_LEVELS(DeclarationsTest);

}  // namespace
}  // namespace display_test
