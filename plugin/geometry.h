/*
 * Points, sizes and rectangles as host objects of the sibling classes CGPointQZX, CGSizeQZX
 * and CGRectQZX, whose instance data holds 64-bit doubles (x, y / width, height / x, y,
 * width, height). Quartz takes 32-bit floats: reading narrows, making widens.
 */
#ifndef QZX_GEOMETRY_H
#define QZX_GEOMETRY_H

#include <ApplicationServices/ApplicationServices.h>

#include "REALplugin.h"

/* A new CGRectQZX holding `rect` (one reference for the caller), or nil. */
REALobject NewCGRectQZX(CGRect rect);
/* Reads a CGRectQZX into `rect`; nil reads as the zero rectangle. Always true. */
bool GetRect(REALobject object, CGRect *rect);
/* Reads a CGPointQZX into `point`; nil reads as the origin. Always true. */
bool GetPoint(REALobject object, CGPoint *point);
/* Reads a CGSizeQZX into `size`; nil reads as the zero size. Always true. */
bool GetSize(REALobject object, CGSize *size);

#endif
