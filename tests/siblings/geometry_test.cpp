// The geometry classes: doubles in the instance data in the documented order, reached through
// the constructors and the X/Y/Width/Height properties.
#include "siblings_fixture.h"

namespace siblings_test {
namespace {

struct GeometryCase {
  const char *cls;
  std::vector<const char *> properties;  // in instance-data order
  std::vector<double> values;            // constructor arguments, same order
};

const GeometryCase kGeometry[] = {
    {"CGPointQZX", {"X", "Y"}, {-12.5, 1e300}},
    {"CGSizeQZX", {"Width", "Height"}, {2880.0, 0.1}},
    {"CGRectQZX", {"X", "Y", "Width", "Height"}, {10.5, 20.25, 300.0, 0.1}},
};

double Field(const qzx_host::Value &v, size_t index) {
  double d;
  std::memcpy(&d, Data(v) + index * sizeof d, sizeof d);
  return d;
}

class GeometryTest : public SiblingsTest, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(GeometryTest, ConstructorStoresDoublesInOrder) {
  const GeometryCase &c = GetParam();
  std::vector<qzx_host::Value> args;
  for (double d : c.values) args.push_back(qzx_host::Value::Double(d));
  qzx_host::Value v = New(c.cls, args);
  for (size_t i = 0; i < c.values.size(); ++i) {
    SCOPED_TRACE(c.properties[i]);
    EXPECT_EQ(Field(v, i), c.values[i]);  // exact: kept as doubles, not narrowed
    EXPECT_EQ(Property(v, c.properties[i]).AsDouble(), c.values[i]);
  }
}

TEST_P(GeometryTest, EmptyConstructorGivesZeros) {
  const GeometryCase &c = GetParam();
  qzx_host::Value v = New(c.cls);
  for (size_t i = 0; i < c.properties.size(); ++i) {
    EXPECT_EQ(Field(v, i), 0.0);
    EXPECT_EQ(Property(v, c.properties[i]).AsDouble(), 0.0);
  }
}

// Each setter writes its own field and no other.
TEST_P(GeometryTest, SetterWritesItsField) {
  const GeometryCase &c = GetParam();
  qzx_host::Value v = New(c.cls);
  for (size_t i = 0; i < c.properties.size(); ++i) {
    std::string error;
    ASSERT_TRUE(host_->SetProperty(v, c.properties[i], qzx_host::Value::Double(i + 1.5), &error)) << error;
    for (size_t j = 0; j < c.properties.size(); ++j)
      EXPECT_EQ(Field(v, j), j <= i ? j + 1.5 : 0.0) << c.properties[i] << " then field " << j;
  }
}

// An Integer argument converts to the declared Double, as the host converts numbers.
TEST_F(SiblingsTest, RectFromIntegers) {
  qzx_host::Value rect = New("CGRectQZX", {qzx_host::Value::Int32(1), qzx_host::Value::Int32(2),
                                           qzx_host::Value::Int32(3), qzx_host::Value::Int32(4)});
  EXPECT_EQ(Field(rect, 0), 1.0);
  EXPECT_EQ(Field(rect, 3), 4.0);
}

INSTANTIATE_TEST_SUITE_P(Classes, GeometryTest, ::testing::ValuesIn(kGeometry),
                         [](const auto &info) { return std::string(info.param.cls); });

}  // namespace
}  // namespace siblings_test
