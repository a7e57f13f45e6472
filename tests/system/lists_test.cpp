// Display lists on the default layout: which displays, in which order, and the capacity rules.
#include "sim_fixture.h"

#include <functional>

using Ids = std::vector<CGDirectDisplayID>;

TEST_F(SimTest, ActiveAndOnlineListsPutTheMainDisplayFirst) {
  // The active list leaves out the projector, which mirrors the panel, and the spare, which is
  // asleep. The online list has both.
  EXPECT_EQ((Ids{kLCD, kStudio}), List(CGGetActiveDisplayList));
  EXPECT_EQ((Ids{kLCD, kStudio, kProjector, kSpare}), List(CGGetOnlineDisplayList));
  EXPECT_EQ(kLCD, CGMainDisplayID());
}

// The expected ids are compared as a vector, so their order counts as well as their presence.
struct PointCase {
  float x, y;
  Ids expected;
};

TEST_F(SimTest, DisplaysWithPointSearchTheOnlineDisplays) {
  // Bounds include their left and top edges and exclude the right and bottom ones. The studio
  // display covers x 1440 to 4000 and y -270 to 1170, so (3999, 1169) hits it while (4000, 0) and
  // (3999, 1170) miss.
  const PointCase cases[] = {
      {0, 0, {kLCD, kProjector}},  // the mirror set shares the panel's bounds
      {1439.5f, 899.5f, {kLCD, kProjector}},
      {1440, 0, {kStudio}},  // right edge belongs to the next display
      {1440, -270, {kStudio}},
      {3999, 1169, {kStudio}},
      {4000, 0, {}},
      {3999, 1170, {}},
      {-1, 0, {kSpare}},  // asleep but online
      {-1280, 1023, {kSpare}},
      {-1281, 0, {}},
      {100, 950, {}},
      {0, -1, {}},
  };
  for (const PointCase &c : cases) {
    // The lambda fixes the point, which leaves the capacity, array and count signature that List
    // can call like a plain list function.
    auto call = [&](uint32_t n, CGDirectDisplayID *ids, uint32_t *count) {
      return CGGetDisplaysWithPoint(CGPointMake(c.x, c.y), n, ids, count);
    };
    EXPECT_EQ(c.expected, List(call)) << "at " << c.x << ", " << c.y;
  }
}

struct RectCase {
  CGRect rect;
  Ids expected;
};

TEST_F(SimTest, DisplaysWithRectNeedAnOverlap) {
  // Sharing an edge or a corner is not enough. The rectangle at (1440, 900) starts where the panel
  // ends in both directions, so it finds the studio display alone. A negative size is turned round
  // before the test: 10 - 20 gives an origin of -10, which reaches into the spare.
  const RectCase cases[] = {
      {CGRectMake(0, 0, 1, 1), {kLCD, kProjector}},
      {CGRectMake(1400, 0, 100, 10), {kLCD, kStudio, kProjector}},
      {CGRectMake(1440, 900, 10, 10), {kStudio}},
      {CGRectMake(-10, -10, 10, 10), {}},  // touches the corner only
      {CGRectMake(-2000, 0, 4000, 1), {kLCD, kStudio, kProjector, kSpare}},
      {CGRectMake(10, 10, -20, -20), {kLCD, kProjector, kSpare}},  // (-10, -10, 20, 20)
      {CGRectMake(10, 10, 0, 0), {kLCD, kProjector}},              // an empty rectangle is a point
      {CGRectMake(5000, 5000, 1, 1), {}},
  };
  for (const RectCase &c : cases) {
    auto call = [&](uint32_t n, CGDirectDisplayID *ids, uint32_t *count) {
      return CGGetDisplaysWithRect(c.rect, n, ids, count);
    };
    EXPECT_EQ(c.expected, List(call)) << c.rect.origin.x << ", " << c.rect.origin.y << ", " << c.rect.size.width << ", "
                                      << c.rect.size.height;
  }
}

TEST_F(SimTest, DisplaysWithOpenGLMaskMatchAnyBit) {
  // Each display of the default layout answers to one bit, and one shared bit is enough: 6 is 2 +
  // 4 and finds two displays. 0x10 belongs to none of them.
  const std::pair<uint32_t, Ids> cases[] = {
      {1, {kLCD}},
      {2, {kStudio}},
      {4, {kProjector}},
      {8, {kSpare}},
      {6, {kStudio, kProjector}},
      {0xFFFFFFFF, {kLCD, kStudio, kProjector, kSpare}},
      {0x10, {}},
      {0, {}},
  };
  for (const auto &c : cases) {
    auto call = [&](uint32_t n, CGDirectDisplayID *ids, uint32_t *count) {
      return CGGetDisplaysWithOpenGLDisplayMask(c.first, n, ids, count);
    };
    EXPECT_EQ(c.second, List(call)) << "mask " << c.first;
  }
}

TEST_F(SimTest, ListCapacityAndCountRules) {
  // Starts at a value the call would not give, so the 4 below must have been written by it.
  uint32_t count = 99;
  EXPECT_EQ(kCGErrorSuccess, CGGetOnlineDisplayList(0, nullptr, &count));
  EXPECT_EQ(4u, count) << "a null array only counts";
  // A capacity below the number of displays is no error: the first two of the four come back, in
  // the usual order.
  EXPECT_EQ((Ids{kLCD, kStudio}), List(CGGetOnlineDisplayList, 2));
  EXPECT_EQ(Ids{}, List(CGGetOnlineDisplayList, 0));
  CGDirectDisplayID one;
  // The count pointer is required even when there is room for an id.
  EXPECT_EQ(kCGErrorIllegalArgument, CGGetActiveDisplayList(1, &one, nullptr));
}

TEST_F(SimTest, FortyDisplayLayoutListsOnlyUpToTheCapacity) {
  ASSERT_EQ(0, SimLoadLayoutFile(QZX_LAYOUTS_DIR "/forty.json")) << SimLastError();
  uint32_t count = 0;
  CGGetActiveDisplayList(0, nullptr, &count);
  EXPECT_EQ(40u, count);
  // 32 of the 40 fit, and the main display has to be among them, in first place.
  Ids first = List(CGGetActiveDisplayList, 32);
  ASSERT_EQ(32u, first.size());
  EXPECT_EQ(CGMainDisplayID(), first[0]);
}

// An emptied list finds nothing once: the ID lists succeed with a count of 0 (also when only
// counting), the mode lists give a real empty CFArray; the call after it is whole again.
TEST_F(SimTest, EmptyNextGivesOneEmptyList) {
  using Call = std::function<CGError(uint32_t, CGDirectDisplayID *, uint32_t *)>;
  // The names are the keys that SimEmptyNext takes. The arguments are chosen to find at least one
  // display on the default layout (the rectangle spans -5000 to 5000, the mask has every bit set),
  // so an empty result can come from the fault alone.
  const struct {
    const char *function;
    Call call;
  } lists[] = {
      {"CGGetActiveDisplayList", CGGetActiveDisplayList},
      {"CGGetOnlineDisplayList", CGGetOnlineDisplayList},
      {"CGGetDisplaysWithPoint",
       [](uint32_t n, CGDirectDisplayID *ids, uint32_t *count) {
         return CGGetDisplaysWithPoint(CGPointMake(10, 10), n, ids, count);
       }},
      {"CGGetDisplaysWithRect",
       [](uint32_t n, CGDirectDisplayID *ids, uint32_t *count) {
         return CGGetDisplaysWithRect(CGRectMake(-5000, -5000, 10000, 10000), n, ids, count);
       }},
      {"CGGetDisplaysWithOpenGLDisplayMask",
       [](uint32_t n, CGDirectDisplayID *ids, uint32_t *count) {
         return CGGetDisplaysWithOpenGLDisplayMask(0xFFFFFFFF, n, ids, count);
       }},
  };
  for (const auto &l : lists) {
    SCOPED_TRACE(l.function);
    SimEmptyNext(l.function);
    EXPECT_EQ(Ids{}, List(l.call));
    EXPECT_FALSE(List(l.call).empty()) << "only once";
    // Armed a second time because the List call above used up the first. The count starts at 99 to
    // show that a counting call writes the 0.
    SimEmptyNext(l.function);
    uint32_t count = 99;
    EXPECT_EQ(kCGErrorSuccess, l.call(0, nullptr, &count));
    EXPECT_EQ(0u, count);
  }
  SimEmptyNext("CGGetOnlineDisplayList");
  // The active list is asked first, while the fault waits for the online list. The 0 on the next
  // line shows that it was still waiting.
  EXPECT_EQ(2u, List(CGGetActiveDisplayList).size()) << "another list is not affected";
  EXPECT_EQ(0u, List(CGGetOnlineDisplayList).size());

  // Taken before the calls, as the base for the ownership checks that follow.
  long live = SimLiveCFObjects();
  SimEmptyNext("CGDisplayAvailableModes");
  CFArrayRef owned = CGDisplayAvailableModes(kLCD);
  ASSERT_NE(nullptr, owned);
  EXPECT_EQ(CFArrayGetTypeID(), CFGetTypeID(owned));
  EXPECT_EQ(0, CFArrayGetCount(owned));
  // The second call gives the five modes again. Neither array is released here, because the system
  // owns them.
  EXPECT_EQ(5, CFArrayGetCount(CGDisplayAvailableModes(kLCD)));
  EXPECT_EQ(live, SimLiveCFObjects()) << "the system keeps the empty list";
  // The function's address is null on a release that does not have it, so this tests for the
  // function and does not call it.
  if (CGDisplayCopyAllDisplayModes) {
    SimEmptyNext("CGDisplayCopyAllDisplayModes");
    CFArrayRef copy = CGDisplayCopyAllDisplayModes(kStudio, nullptr);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(0, CFArrayGetCount(copy));
    EXPECT_EQ(live + 1, SimLiveCFObjects()) << "a new list for the caller";
    // The caller owns the result of a Copy function even when it is empty, and releasing it brings
    // the count back to the base.
    CFRelease(copy);
    EXPECT_EQ(live, SimLiveCFObjects());
  }
  // Armed but not used before the faults are cleared, so the next call must give the full list.
  SimEmptyNext("CGGetActiveDisplayList");
  SimClearFaults();
  EXPECT_EQ(2u, List(CGGetActiveDisplayList).size()) << "cleared";
}
