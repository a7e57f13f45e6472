/* CoreGraphics geometry: points, sizes and rectangles of 32-bit floats. */
#ifndef CGGEOMETRY_H_
#define CGGEOMETRY_H_

#include <CoreGraphics/CGBase.h>

CG_EXTERN_C_BEGIN

struct CGPoint {
  CGFloat x;
  CGFloat y;
};
typedef struct CGPoint CGPoint;
struct CGSize {
  CGFloat width;
  CGFloat height;
};
typedef struct CGSize CGSize;
struct CGRect {
  CGPoint origin;
  CGSize size;
};
typedef struct CGRect CGRect;

/* A point of the two coordinates. */
CG_INLINE CGPoint CGPointMake(CGFloat x, CGFloat y) {
  CGPoint p;
  p.x = x;
  p.y = y;
  return p;
}
/* A size of the two extents. */
CG_INLINE CGSize CGSizeMake(CGFloat w, CGFloat h) {
  CGSize s;
  s.width = w;
  s.height = h;
  return s;
}
/* A rectangle of origin and size. */
CG_INLINE CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat w, CGFloat h) {
  CGRect r;
  r.origin.x = x;
  r.origin.y = y;
  r.size.width = w;
  r.size.height = h;
  return r;
}

CG_EXTERN_C_END

#endif
