// Geometry values as sibling host objects: CGPointQZX, CGSizeQZX and CGRectQZX keep 64-bit
// doubles in their instance data; Quartz works in 32-bit floats.
#include "geometry.h"

#include <string.h>

#include "host_interface.h"
#include "instance_data.h"

// Reads the first `count` doubles of the object's instance data (zeros for nil).
static void ReadDoubles(REALobject object, double *values, int count)
{
    if (object == nullptr) {
        for (int i = 0; i < count; i++)
            values[i] = 0.0;
        return;
    }
    memcpy(values, GetInstanceData(object), sizeof(double) * count);
}

// A new CGRectQZX holding the rectangle, widened to doubles, or nil.
REALobject NewCGRectQZX(CGRect rect)
{
    REALobject object = REALnewInstance("CGRectQZX");
    if (object == nullptr)
        return nullptr;
    double *fields = static_cast<double *>(GetInstanceData(object));
    fields[0] = rect.origin.x;
    fields[1] = rect.origin.y;
    fields[2] = rect.size.width;
    fields[3] = rect.size.height;
    return object;
}

// Reads x, y, width, height of a CGRectQZX, narrowed to floats.
bool GetRect(REALobject object, CGRect *rect)
{
    double fields[4];
    ReadDoubles(object, fields, 4);
    rect->origin.x = static_cast<CGFloat>(fields[0]);
    rect->origin.y = static_cast<CGFloat>(fields[1]);
    rect->size.width = static_cast<CGFloat>(fields[2]);
    rect->size.height = static_cast<CGFloat>(fields[3]);
    return true;
}

// Reads x, y of a CGPointQZX, narrowed to floats.
bool GetPoint(REALobject object, CGPoint *point)
{
    double fields[2];
    ReadDoubles(object, fields, 2);
    point->x = static_cast<CGFloat>(fields[0]);
    point->y = static_cast<CGFloat>(fields[1]);
    return true;
}

// Reads width, height of a CGSizeQZX, narrowed to floats.
bool GetSize(REALobject object, CGSize *size)
{
    double fields[2];
    ReadDoubles(object, fields, 2);
    size->width = static_cast<CGFloat>(fields[0]);
    size->height = static_cast<CGFloat>(fields[1]);
    return true;
}
