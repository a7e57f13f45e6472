// The display lists of CGDisplayQZX: active, online, at a point, in a rectangle and on an
// OpenGL display mask. Each asks Quartz for at most kMaxListedDisplays IDs and gives a host
// array of display objects in Quartz's order; a failed call gives the empty array.
#include "DisplayServices.h"

// How many display IDs a list call may give back.
enum { kMaxListedDisplays = 32 };

// Fills `list` with display objects for the first `count` IDs and gives it. A failed call or
// an empty answer leaves the array empty; an object the host cannot make is left out.
static REALarray FillDisplayList(REALarray list, CGError error, const CGDirectDisplayID *ids,
                                 uint32_t count)
{
    if (error != kCGErrorSuccess || list == nullptr)
        return list;
    if (count > kMaxListedDisplays) // never trust a count beyond the buffer
        count = kMaxListedDisplays;
    int32_t filled = 0;
    for (uint32_t i = 0; i < count; i++)
        AppendObjectToArray(list, &filled, NewCGDisplayQZX(ids[i]));
    return list;
}

// Displays whose OpenGL display mask bits are in `mask`.
REALarray rbCGGetDisplaysWithOpenGLDisplayMask(int32_t mask)
{
    REALarray list = REALCreateArrayObject(-1);
    CGDirectDisplayID ids[kMaxListedDisplays] = {};
    uint32_t count = 0;
    CGError error = CGGetDisplaysWithOpenGLDisplayMask(static_cast<CGOpenGLDisplayMask>(mask),
                                                       kMaxListedDisplays, ids, &count);
    return FillDisplayList(list, error, ids, count);
}

// Displays that contain `point`, as a new host array.
static REALarray DisplaysWithPoint(CGPoint point)
{
    REALarray list = REALCreateArrayObject(-1);
    CGDirectDisplayID ids[kMaxListedDisplays] = {};
    uint32_t count = 0;
    CGError error = CGGetDisplaysWithPoint(point, kMaxListedDisplays, ids, &count);
    return FillDisplayList(list, error, ids, count);
}

// Displays that meet `rect`, as a new host array.
static REALarray DisplaysWithRect(CGRect rect)
{
    REALarray list = REALCreateArrayObject(-1);
    CGDirectDisplayID ids[kMaxListedDisplays] = {};
    uint32_t count = 0;
    CGError error = CGGetDisplaysWithRect(rect, kMaxListedDisplays, ids, &count);
    return FillDisplayList(list, error, ids, count);
}

// Displays that contain the point (x, y), narrowed to floats.
REALarray rbCGGetDisplaysWithPoint(double x, double y)
{
    return DisplaysWithPoint(CGPointMake(static_cast<CGFloat>(x), static_cast<CGFloat>(y)));
}

// Displays that meet the rectangle (x, y, w, h), narrowed to floats.
REALarray rbCGGetDisplaysWithRect(double x, double y, double w, double h)
{
    return DisplaysWithRect(CGRectMake(static_cast<CGFloat>(x), static_cast<CGFloat>(y),
                                       static_cast<CGFloat>(w), static_cast<CGFloat>(h)));
}

// Displays that contain a CGPointQZX point; nil searches at the origin.
REALarray rbCGGetDisplaysWithCGPoint(REALobject cgpoint)
{
    CGPoint point;
    GetPoint(cgpoint, &point);
    return DisplaysWithPoint(point);
}

// Displays that meet a CGRectQZX rectangle; nil searches the zero rectangle.
REALarray rbCGGetDisplaysWithCGRect(REALobject cgrect)
{
    CGRect rect;
    GetRect(cgrect, &rect);
    return DisplaysWithRect(rect);
}

// The active displays, the main display first.
REALarray rbCGGetActiveDisplayList(void)
{
    REALarray list = REALCreateArrayObject(-1);
    CGDirectDisplayID ids[kMaxListedDisplays] = {};
    uint32_t count = 0;
    CGError error = CGGetActiveDisplayList(kMaxListedDisplays, ids, &count);
    return FillDisplayList(list, error, ids, count);
}

// The online displays: active, mirrored or asleep.
REALarray rbCGGetOnlineDisplayList(void)
{
    REALarray list = REALCreateArrayObject(-1);
    CGDirectDisplayID ids[kMaxListedDisplays] = {};
    uint32_t count = 0;
    CGError error = CGGetOnlineDisplayList(kMaxListedDisplays, ids, &count);
    return FillDisplayList(list, error, ids, count);
}
