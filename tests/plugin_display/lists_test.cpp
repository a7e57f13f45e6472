// The display lists: which displays, in which order, the empty array on every failure, the
// 32-display cap, and the arguments Quartz gets.
#include "display_fixture.h"

#include <cmath>

namespace display_test {
namespace {

using IDList = std::vector<uint32_t>;

class ListsTest : public DisplayTest {};

struct ListCase {
  const char *name;
  const char *member;
  std::vector<Value> args;
  IDList expected;
};

// Lists on the default layout. The point, rectangle and mask lists search the online
// displays, main first; the projector mirrors the main display at the same place.
TEST_P(ListsTest, DefaultLayout) {
  const ListCase cases[] = {
      {"active", "GetActiveDisplayList", {}, {kColorLCD, kStudio}},
      {"online", "GetOnlineDisplayList", {}, {kColorLCD, kStudio, kProjector, kSpare}},
      {"origin", "GetDisplaysWithPoint", {Value::Double(0), Value::Double(0)}, {kColorLCD, kProjector}},
      {"studio point", "GetDisplaysWithPoint", {Value::Double(2000), Value::Double(-100)}, {kStudio}},
      {"spare point", "GetDisplaysWithPoint", {Value::Double(-1), Value::Double(10)}, {kSpare}},
      {"no display", "GetDisplaysWithPoint", {Value::Double(9000), Value::Double(9000)}, {}},
      // 1439.99999999 narrows to the float 1440, the studio's left edge.
      {"narrowed point", "GetDisplaysWithPoint", {Value::Double(1439.99999999), Value::Double(0)}, {kStudio}},
      {"narrowed rect",
       "GetDisplaysWithRect",
       {Value::Double(-100), Value::Double(0), Value::Double(100.000000001), Value::Double(1)},
       {kSpare}},
      {"everything",
       "GetDisplaysWithRect",
       {Value::Double(-2000), Value::Double(-1000), Value::Double(8000), Value::Double(4000)},
       {kColorLCD, kStudio, kProjector, kSpare}},
      {"right half",
       "GetDisplaysWithRect",
       {Value::Double(1000), Value::Double(0), Value::Double(1000), Value::Double(10)},
       {kColorLCD, kStudio, kProjector}},
      {"empty area",
       "GetDisplaysWithRect",
       {Value::Double(9000), Value::Double(0), Value::Double(10), Value::Double(10)},
       {}},
      {"mask 1", "GetDisplaysWithOpenGLDisplayMask", {Value::Int32(1)}, {kColorLCD}},
      {"mask 6", "GetDisplaysWithOpenGLDisplayMask", {Value::Int32(6)}, {kStudio, kProjector}},
      {"mask asleep", "GetDisplaysWithOpenGLDisplayMask", {Value::Int32(8)}, {kSpare}},
      {"mask all", "GetDisplaysWithOpenGLDisplayMask", {Value::Int32(-1)}, {kColorLCD, kStudio, kProjector, kSpare}},
      {"mask none", "GetDisplaysWithOpenGLDisplayMask", {Value::Int32(0)}, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Value list = Shared(c.member, c.args);
    ASSERT_FALSE(list.IsNil());
    EXPECT_EQ(IDs(list), c.expected);
  }
}

// The object forms read the sibling geometry objects; nil reads as the origin or the zero
// rectangle, and Quartz gets exactly the narrowed floats.
TEST_P(ListsTest, GeometryObjects) {
  Value point = New("CGPointQZX", {Value::Double(2000.25), Value::Double(-100.1)});
  EXPECT_EQ(IDs(Shared("GetDisplaysWithPoint", {point})), (IDList{kStudio}));
  EXPECT_EQ(LastNumbers("CGGetDisplaysWithPoint", 3), (std::vector<double>{2000.25, -100.1, 32}))
      << LastArgs("CGGetDisplaysWithPoint");

  EXPECT_EQ(IDs(Shared("GetDisplaysWithPoint", {Value()})), (IDList{kColorLCD, kProjector}));
  EXPECT_EQ(LastNumbers("CGGetDisplaysWithPoint", 3), (std::vector<double>{0, 0, 32}));

  Value rect = New("CGRectQZX", {Value::Double(-1300), Value::Double(5), Value::Double(100), Value::Double(0.1)});
  EXPECT_EQ(IDs(Shared("GetDisplaysWithRect", {rect})), (IDList{kSpare}));
  EXPECT_EQ(LastNumbers("CGGetDisplaysWithRect", 5), (std::vector<double>{-1300, 5, 100, 0.1, 32}));

  Shared("GetDisplaysWithRect", {Value()});
  EXPECT_EQ(LastNumbers("CGGetDisplaysWithRect", 5), (std::vector<double>{0, 0, 0, 0, 32}));
  EXPECT_EQ(SimCallCount("CGGetDisplaysWithRect"), 2);
}

// Every list gives an empty array, not nil, when Quartz fails.
TEST_P(ListsTest, FailedCallGivesEmptyArray) {
  const struct {
    const char *member;
    const char *function;
    std::vector<Value> args;
  } cases[] = {
      {"GetActiveDisplayList", "CGGetActiveDisplayList", {}},
      {"GetOnlineDisplayList", "CGGetOnlineDisplayList", {}},
      {"GetDisplaysWithPoint", "CGGetDisplaysWithPoint", {Value::Double(0), Value::Double(0)}},
      {"GetDisplaysWithRect",
       "CGGetDisplaysWithRect",
       {Value::Double(0), Value::Double(0), Value::Double(10), Value::Double(10)}},
      {"GetDisplaysWithOpenGLDisplayMask", "CGGetDisplaysWithOpenGLDisplayMask", {Value::Int32(1)}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.member);
    SimFailNext(c.function, kCGErrorFailure);
    Value list = Shared(c.member, c.args);
    ASSERT_FALSE(list.IsNil());
    EXPECT_EQ(host_->ArrayUBound(list), -1);
    EXPECT_EQ(SimCallCount(c.function), 1);
  }
}

// The handles of displays with IDs of 2^31 or more read as negative Integers.
TEST_P(ListsTest, HighIDsReadNegative) {
  Value list = Shared("GetActiveDisplayList");
  ASSERT_EQ(host_->ArrayUBound(list), 1);
  Value studio;
  ASSERT_TRUE(host_->ArrayGet(list, 1, &studio));
  EXPECT_EQ(Property(studio, "Handle").AsInt32(), -1707402235);
}

// The main display, and its absence of problems when asked twice: each call a new object.
TEST_P(ListsTest, MainDisplay) {
  Value first = Shared("MainDisplay");
  Value second = Shared("MainDisplay");
  EXPECT_EQ(host_->ClassName(first), "CGDisplayQZX");
  EXPECT_EQ(Property(first, "Handle").AsInt32(), static_cast<int32_t>(kColorLCD));
  EXPECT_NE(first.Object(), second.Object());
}

// A host that cannot make display objects gives empty arrays and a nil main display; one
// that cannot make arrays gives nil lists. Quartz is asked all the same, and nothing leaks.
TEST_P(ListsTest, HostCannotMakeObjects) {
  Start(Withholding("PluginNewInstance"));
  {
    Value list = Shared("GetOnlineDisplayList");
    ASSERT_FALSE(list.IsNil());
    EXPECT_EQ(host_->ArrayUBound(list), -1);
    EXPECT_TRUE(Shared("MainDisplay").IsNil());
    EXPECT_EQ(SimCallCount("CGMainDisplayID"), 1);
  }
  Start(Withholding("RuntimeArrayCreateSingleDimBoundedArray"));
  EXPECT_TRUE(Shared("GetActiveDisplayList").IsNil());
  EXPECT_EQ(SimCallCount("CGGetActiveDisplayList"), 1);

  // Objects that cannot be inserted are still given back.
  Start(Withholding("RuntimeArrayDirectGetInsertProc"));
  Value empty = Shared("GetOnlineDisplayList");
  ASSERT_FALSE(empty.IsNil());
  EXPECT_EQ(host_->ArrayUBound(empty), -1);
}

// The lists work without the sibling plug-in, but the object forms then have no classes to
// take: their nil arguments read as the origin and the zero rectangle.
TEST_P(ListsTest, WithoutSiblings) {
  Start(NoSiblings());
  EXPECT_EQ(IDs(Shared("GetOnlineDisplayList")), (IDList{kColorLCD, kStudio, kProjector, kSpare}));
  EXPECT_EQ(IDs(Shared("GetDisplaysWithPoint", {Value()})), (IDList{kColorLCD, kProjector}));
}

// With 40 displays only the first 32 that Quartz gives are listed, in its order.
TEST_P(ListsTest, ThirtyTwoDisplayCap) {
  Start(WithLayout("forty_displays.json"));
  IDList first32;
  for (uint32_t i = 0; i < 32; i++) first32.push_back(1001 + i);
  EXPECT_EQ(IDs(Shared("GetActiveDisplayList")), first32);
  EXPECT_EQ(IDs(Shared("GetOnlineDisplayList")), first32);
  EXPECT_EQ(IDs(Shared("GetDisplaysWithOpenGLDisplayMask", {Value::Int32(-1)})), first32);
  EXPECT_EQ(IDs(Shared("GetDisplaysWithRect",
                       {Value::Double(0), Value::Double(0), Value::Double(100000), Value::Double(100)})),
            first32);
  // Displays 33 to 40 are there, just not listed.
  EXPECT_EQ(IDs(Shared("GetDisplaysWithPoint", {Value::Double(3950), Value::Double(50)})), (IDList{1040}));
}

INSTANTIATE_OVER_HOST_LEVELS(ListsTest);

}  // namespace
}  // namespace display_test
