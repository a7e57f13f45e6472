// Geometry objects: making CGRectQZX and reading the three sibling classes, narrowing their
// doubles to Quartz's floats.
#include <cmath>
#include <cstring>
#include <limits>

#include "frame_test.h"
#include "geometry.h"
#include "instance_data.h"

namespace {

using qzx_host::Value;
using Geometry = FrameTest;

// A new sibling object made with the constructor taking the numbers.
Value NewSibling(const char *cls, std::vector<double> numbers) {
  // The values must all be in place before any pointer to them is taken, because growing the
  // vector moves its elements. Merging the two loops would leave dangling pointers in args.
  std::vector<Value> values;
  for (double n : numbers) values.push_back(Value::Double(n));
  std::vector<Value *> args;
  for (Value &v : values) args.push_back(&v);
  Value out;
  std::string err;
  EXPECT_TRUE(TheHost().New(cls, args, &out, &err)) << err;
  return out;
}

// Reading nil counts as success and still writes the output. The structs start with non-zero
// numbers, so a reader that returned true without writing would be caught.
TEST_F(Geometry, NilReadsAsZero) {
  CGRect rect = {{1, 2}, {3, 4}};
  CGPoint point = {5, 6};
  CGSize size = {7, 8};
  EXPECT_TRUE(GetRect(nullptr, &rect));
  EXPECT_TRUE(GetPoint(nullptr, &point));
  EXPECT_TRUE(GetSize(nullptr, &size));
  EXPECT_EQ(rect.origin.x, 0.0f);
  EXPECT_EQ(rect.origin.y, 0.0f);
  EXPECT_EQ(rect.size.width, 0.0f);
  EXPECT_EQ(rect.size.height, 0.0f);
  EXPECT_EQ(point.x, 0.0f);
  EXPECT_EQ(point.y, 0.0f);
  EXPECT_EQ(size.width, 0.0f);
  EXPECT_EQ(size.height, 0.0f);
}

struct NarrowCase {
  double x, y, width, height;
};

TEST_F(Geometry, ReadersNarrowToNearestFloat) {
  if (!TheRun().siblings || Withheld("PluginNewInstance")) GTEST_SKIP() << "needs the sibling classes";
  // Beyond the largest finite float, about 3.4028235e38, so narrowing gives infinity.
  const double huge = 1e39;
  // The third row holds rounding cases: 16777217 is 2^24 + 1 and becomes 16777216, while 1e-50
  // becomes 0. The last height lies exactly halfway between the largest float and 2^128, and the
  // tie rounds to infinity.
  const NarrowCase cases[] = {
      {10.5, 20.25, 300.0, 0.1},
      {-1280.0, 0.0, 1280.0, 1024.0},
      {1.0 / 3.0, -2.0 / 3.0, 16777217.0, 1e-50},
      {huge, -huge, 0.0, 3.4028235677973366e38},
  };
  for (const NarrowCase &c : cases) {
    SCOPED_TRACE(c.x);
    Value rectObject = NewSibling("CGRectQZX", {c.x, c.y, c.width, c.height});
    CGRect rect;
    EXPECT_TRUE(GetRect(rectObject.Object(), &rect));
    EXPECT_EQ(rect.origin.x, float(c.x));
    EXPECT_EQ(rect.origin.y, float(c.y));
    EXPECT_EQ(rect.size.width, float(c.width));
    EXPECT_EQ(rect.size.height, float(c.height));

    Value pointObject = NewSibling("CGPointQZX", {c.x, c.y});
    CGPoint point;
    EXPECT_TRUE(GetPoint(pointObject.Object(), &point));
    EXPECT_EQ(point.x, float(c.x));
    EXPECT_EQ(point.y, float(c.y));

    Value sizeObject = NewSibling("CGSizeQZX", {c.width, c.height});
    CGSize size;
    EXPECT_TRUE(GetSize(sizeObject.Object(), &size));
    EXPECT_EQ(size.width, float(c.width));
    EXPECT_EQ(size.height, float(c.height));
  }
  // The loop compares with the compiler's own float conversion; here the overflow result is
  // spelled out, with its sign.
  CGPoint point;
  Value far = NewSibling("CGPointQZX", {huge, -huge});
  GetPoint(far.Object(), &point);
  EXPECT_EQ(point.x, std::numeric_limits<float>::infinity());
  EXPECT_EQ(point.y, -std::numeric_limits<float>::infinity());
}

TEST_F(Geometry, NewRectWidensIntoTheSiblingLayout) {
  CGRect rect = {{10.5f, -270.0f}, {2560.0f, 0.1f}};
  REALobject object = NewCGRectQZX(rect);
  if (!TheRun().siblings || Withheld("PluginNewInstance")) {
    EXPECT_EQ(object, nullptr) << "no CGRectQZX class, no object";
    return;
  }
  ASSERT_NE(object, nullptr);
  // Takes over the reference the maker returned, so a count of 1 shows that the maker kept none
  // for itself.
  Value held = Value::AdoptObject(object);
  EXPECT_EQ(host().ClassName(held), "CGRectQZX");
  EXPECT_EQ(host().RefCount(held), 1);
  double fields[4];
  // The instance data must be four doubles in the order x, y, width, height, since the sibling
  // class reads the same bytes.
  std::memcpy(fields, GetInstanceData(object), sizeof fields);
  EXPECT_EQ(fields[0], 10.5);
  EXPECT_EQ(fields[1], -270.0);
  EXPECT_EQ(fields[2], 2560.0);
  // Widening keeps the float's error: the field holds about 0.10000000149, not 0.1.
  EXPECT_EQ(fields[3], double(0.1f));
  const char *names[4] = {"X", "Y", "Width", "Height"};
  std::string err;
  for (int i = 0; i < 4; i++) {
    Value out;
    ASSERT_TRUE(host().GetProperty(held, names[i], &out, &err)) << err;
    EXPECT_EQ(out.AsDouble(), fields[i]) << names[i];
  }
  CGRect back;
  GetRect(object, &back);
  // Each float has an exact double, so even 0.1f must come back bit for bit.
  EXPECT_EQ(std::memcmp(&back, &rect, sizeof rect), 0) << "widening and narrowing round-trip";
}

}  // namespace
