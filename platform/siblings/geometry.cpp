// The geometry value classes CGPointQZX, CGSizeQZX and CGRectQZX.
//
// Each keeps its coordinates as 64-bit doubles at the start of its instance data, one right
// after another (point: x, y; size: width, height; rectangle: x, y, width, height), so other
// plug-ins of the set can read and write them by layout. The properties use the host's
// standard accessors at those offsets; the constructors take the numbers.
#include "classes.h"
#include "host_glue.h"

#include <cstddef>

namespace qzx_siblings {
namespace {

struct PointData {
  double x, y;
};
struct SizeData {
  double width, height;
};
struct RectData {
  double x, y, width, height;
};

template <typename Data>
Data *Fields(REALobject self) {
  return reinterpret_cast<Data *>(InstanceData(self));
}

// Constructor(x as double, y as double)
void CGPointConstructor(REALobject self, double x, double y) {
  if (!self) return;
  *Fields<PointData>(self) = {x, y};
}

// Constructor(width as double, height as double)
void CGSizeConstructor(REALobject self, double width, double height) {
  if (!self) return;
  *Fields<SizeData>(self) = {width, height};
}

// Constructor(x as double, y as double, width as double, height as double)
void CGRectConstructor(REALobject self, double x, double y, double width, double height) {
  if (!self) return;
  *Fields<RectData>(self) = {x, y, width, height};
}

// Constructor(): the instance data is zero-filled by the host already.
void GeometryEmptyConstructor(REALobject) {}

#define DOUBLE_FIELD(name, record, field)                                               \
  {                                                                                     \
    "", name, "Double", REALconsoleSafe, REALstandardGetter, REALstandardSetter,        \
        static_cast<uint32_t>(offsetof(record, field)), nullptr, 0, nullptr, 0, nullptr \
  }

REALproperty pointProperties[] = {
    DOUBLE_FIELD("X", PointData, x),
    DOUBLE_FIELD("Y", PointData, y),
};

REALproperty sizeProperties[] = {
    DOUBLE_FIELD("Width", SizeData, width),
    DOUBLE_FIELD("Height", SizeData, height),
};

REALproperty rectProperties[] = {
    DOUBLE_FIELD("X", RectData, x),
    DOUBLE_FIELD("Y", RectData, y),
    DOUBLE_FIELD("Width", RectData, width),
    DOUBLE_FIELD("Height", RectData, height),
};

REALmethodDefinition pointMethods[] = {
    {(REALproc)GeometryEmptyConstructor, nullptr, "Constructor()", REALconsoleSafe, 0, nullptr},
    {(REALproc)CGPointConstructor, nullptr, "Constructor(x as double, y as double)", REALconsoleSafe, 0, nullptr},
};

REALmethodDefinition sizeMethods[] = {
    {(REALproc)GeometryEmptyConstructor, nullptr, "Constructor()", REALconsoleSafe, 0, nullptr},
    {(REALproc)CGSizeConstructor, nullptr, "Constructor(width as double, height as double)", REALconsoleSafe, 0,
     nullptr},
};

REALmethodDefinition rectMethods[] = {
    {(REALproc)GeometryEmptyConstructor, nullptr, "Constructor()", REALconsoleSafe, 0, nullptr},
    {(REALproc)CGRectConstructor, nullptr, "Constructor(x as double, y as double, width as double, height as double)",
     REALconsoleSafe, 0, nullptr},
};

REALclassDefinition pointClass =
    ClassDefinition("CGPointQZX", nullptr, sizeof(PointData), nullptr, nullptr, pointProperties,
                    CountOf(pointProperties), pointMethods, CountOf(pointMethods));
REALclassDefinition sizeClass =
    ClassDefinition("CGSizeQZX", nullptr, sizeof(SizeData), nullptr, nullptr, sizeProperties, CountOf(sizeProperties),
                    sizeMethods, CountOf(sizeMethods));
REALclassDefinition rectClass =
    ClassDefinition("CGRectQZX", nullptr, sizeof(RectData), nullptr, nullptr, rectProperties, CountOf(rectProperties),
                    rectMethods, CountOf(rectMethods));

}  // namespace

void RegisterGeometryClasses(int level) {
  RegisterClassAtLevel(&rectClass, level);
  RegisterClassAtLevel(&pointClass, level);
  RegisterClassAtLevel(&sizeClass, level);
}

}  // namespace qzx_siblings
