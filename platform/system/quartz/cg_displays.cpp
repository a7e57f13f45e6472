// Display lists and the per-display queries. Lists search the online displays (the active
// list only the active ones), main display first; an unknown display gives 0, false or null.
// A list armed by SimEmptyNext finds nothing once.
#include "sim_log.h"
#include "sim_model.h"
#include "cg_types.h"

#include <algorithm>

using namespace qzx_quartz;

namespace {

using Hold = std::lock_guard<std::recursive_mutex>;

// Writes at most max IDs and the number written; a null array only counts.
CGError WriteList(const std::vector<uint32_t> &ids, uint32_t max, CGDirectDisplayID *out, uint32_t *count) {
  if (!count) return kCGErrorIllegalArgument;
  if (!out) {
    *count = static_cast<uint32_t>(ids.size());
    return kCGErrorSuccess;
  }
  uint32_t n = std::min<uint32_t>(max, static_cast<uint32_t>(ids.size()));
  std::copy(ids.begin(), ids.begin() + n, out);
  *count = n;
  return kCGErrorSuccess;
}

template <class Pred>
std::vector<uint32_t> OnlineWhere(Pred pred) {
  std::vector<uint32_t> ids;
  for (const Display *d : OnlineOrdered())
    if (pred(*d)) ids.push_back(d->id);
  return ids;
}

// Overlap on one axis; an extent of 0 is a point test on that axis.
bool AxisHits(CGFloat a0, CGFloat aLen, CGFloat b0, CGFloat bLen) {
  if (aLen < 0) {
    a0 += aLen;
    aLen = -aLen;
  }
  if (aLen == 0) return a0 >= b0 && a0 < b0 + bLen;
  return std::max(a0, b0) < std::min(a0 + aLen, b0 + bLen);
}

// The error a list function gives under an armed fault, with the count cleared.
bool ListFault(const char *name, uint32_t *count, CGError *err) {
  int32_t code;
  if (!TakeFault(name, &code)) return false;
  if (count) *count = 0;
  *err = code;
  return true;
}

// A list call after its log line: the armed fault's error (the count cleared), nothing once
// after SimEmptyNext, else the online displays that meet `pred`, written as WriteList does.
template <class Pred>
CGError ListWhere(const char *name, uint32_t max, CGDirectDisplayID *out, uint32_t *count, Pred pred) {
  CGError err;
  if (ListFault(name, count, &err)) return err;
  Hold hold(Lock());
  if (TakeEmpty(name)) return WriteList({}, max, out, count);
  return WriteList(OnlineWhere(pred), max, out, count);
}

}  // namespace

// A query of one online display: `fallback` for an unknown display or under a fault.
#define QZX_DISPLAY_QUERY(Type, Name, fallback, expr) \
  Type Name(CGDirectDisplayID display) {              \
    QZX_CALL(display);                                \
    int32_t code;                                     \
    if (QZX_FAULT(code)) return fallback;             \
    Hold hold(Lock());                                \
    const Display *d = FindOnline(display);           \
    return d ? (expr) : (fallback);                   \
  }

// A boolean query of one display: false for an unknown display or under a fault.
#define QZX_DISPLAY_BOOL(Name, expr) QZX_DISPLAY_QUERY(boolean_t, Name, 0, (expr) ? 1 : 0)

// A number of one display: 0 for an unknown display or under a fault.
#define QZX_DISPLAY_U32(Name, expr) QZX_DISPLAY_QUERY(uint32_t, Name, 0, static_cast<uint32_t>(expr))

extern "C" {

CGError CGGetActiveDisplayList(uint32_t maxDisplays, CGDirectDisplayID *activeDisplays, uint32_t *displayCount) {
  QZX_CALL(maxDisplays, static_cast<const void *>(activeDisplays), static_cast<const void *>(displayCount));
  return ListWhere(__func__, maxDisplays, activeDisplays, displayCount, [](const Display &d) { return IsActive(d); });
}

CGError CGGetOnlineDisplayList(uint32_t maxDisplays, CGDirectDisplayID *onlineDisplays, uint32_t *displayCount) {
  QZX_CALL(maxDisplays, static_cast<const void *>(onlineDisplays), static_cast<const void *>(displayCount));
  return ListWhere(__func__, maxDisplays, onlineDisplays, displayCount, [](const Display &) { return true; });
}

CGError CGGetDisplaysWithPoint(CGPoint point, uint32_t maxDisplays, CGDirectDisplayID *displays,
                               uint32_t *matchingDisplayCount) {
  QZX_CALL(point, maxDisplays, static_cast<const void *>(displays), static_cast<const void *>(matchingDisplayCount));
  return ListWhere(__func__, maxDisplays, displays, matchingDisplayCount, [&](const Display &d) {
    CGRect b = Bounds(d);
    return AxisHits(point.x, 0, b.origin.x, b.size.width) && AxisHits(point.y, 0, b.origin.y, b.size.height);
  });
}

CGError CGGetDisplaysWithRect(CGRect rect, uint32_t maxDisplays, CGDirectDisplayID *displays,
                              uint32_t *matchingDisplayCount) {
  QZX_CALL(rect, maxDisplays, static_cast<const void *>(displays), static_cast<const void *>(matchingDisplayCount));
  return ListWhere(__func__, maxDisplays, displays, matchingDisplayCount, [&](const Display &d) {
    CGRect b = Bounds(d);
    return AxisHits(rect.origin.x, rect.size.width, b.origin.x, b.size.width) &&
           AxisHits(rect.origin.y, rect.size.height, b.origin.y, b.size.height);
  });
}

CGError CGGetDisplaysWithOpenGLDisplayMask(CGOpenGLDisplayMask mask, uint32_t maxDisplays, CGDirectDisplayID *displays,
                                           uint32_t *matchingDisplayCount) {
  QZX_CALL(mask, maxDisplays, static_cast<const void *>(displays), static_cast<const void *>(matchingDisplayCount));
  return ListWhere(__func__, maxDisplays, displays, matchingDisplayCount,
                   [&](const Display &d) { return (d.glMask & mask) != 0; });
}

CGDirectDisplayID CGMainDisplayID(void) {
  QZX_CALL();
  int32_t code;
  if (QZX_FAULT(code)) return 0;
  Hold hold(Lock());
  return Sys().mainID;
}

QZX_DISPLAY_QUERY(CGOpenGLDisplayMask, CGDisplayIDToOpenGLDisplayMask, 0, d->glMask)

CGDirectDisplayID CGOpenGLDisplayMaskToDisplayID(CGOpenGLDisplayMask mask) {
  QZX_CALL(mask);
  int32_t code;
  if (QZX_FAULT(code)) return 0;
  Hold hold(Lock());
  for (const Display *d : OnlineOrdered())
    if (d->glMask & mask) return d->id;
  return 0;
}

QZX_DISPLAY_QUERY(CGRect, CGDisplayBounds, (CGRectMake(0, 0, 0, 0)), Bounds(*d))

QZX_DISPLAY_QUERY(size_t, CGDisplayPixelsWide, 0, static_cast<size_t>(Bounds(*d).size.width))

QZX_DISPLAY_QUERY(size_t, CGDisplayPixelsHigh, 0, static_cast<size_t>(Bounds(*d).size.height))

CGSize CGDisplayScreenSize(CGDirectDisplayID display) {
  QZX_CALL(display);
  int32_t code;
  if (QZX_FAULT(code)) return CGSizeMake(0, 0);
  Hold hold(Lock());
  const Display *d = FindOnline(display);
  if (!d) return CGSizeMake(0, 0);
  bool swap = d->rotation == 90 || d->rotation == 270;
  return swap ? CGSizeMake(d->heightMM, d->widthMM) : CGSizeMake(d->widthMM, d->heightMM);
}

QZX_DISPLAY_QUERY(double, CGDisplayRotation, 0.0, static_cast<double>(d->rotation))

QZX_DISPLAY_QUERY(CGColorSpaceRef, CGDisplayCopyColorSpace, nullptr, NewColorSpace(d->colorSpace, 3))

}  // extern "C"

namespace {

// Whether another online display mirrors this one.
bool IsMirrorMaster(const Display &d) {
  for (const Display &o : Sys().displays)
    if (o.plugged && o.now.mirrorOf == d.id) return true;
  return false;
}

}  // namespace

extern "C" {

QZX_DISPLAY_BOOL(CGDisplayUsesOpenGLAcceleration, IsActive(*d))
QZX_DISPLAY_BOOL(CGDisplayIsActive, IsActive(*d))
QZX_DISPLAY_BOOL(CGDisplayIsAsleep, d->asleep)
QZX_DISPLAY_BOOL(CGDisplayIsOnline, IsOnline(*d))
QZX_DISPLAY_BOOL(CGDisplayIsMain, d->id == Sys().mainID)
QZX_DISPLAY_BOOL(CGDisplayIsBuiltin, d->builtin)
QZX_DISPLAY_BOOL(CGDisplayIsInMirrorSet, d->now.mirrorOf != 0 || IsMirrorMaster(*d))
QZX_DISPLAY_BOOL(CGDisplayIsAlwaysInMirrorSet, d->alwaysMirrored)
QZX_DISPLAY_BOOL(CGDisplayIsInHWMirrorSet, d->now.mirrorOf != 0 || IsMirrorMaster(*d))
QZX_DISPLAY_BOOL(CGDisplayIsStereo, d->now.stereo)
QZX_DISPLAY_BOOL(CGDisplayCanSetPalette, d->mode().bitsPerPixel == 8)
QZX_DISPLAY_BOOL(CGDisplayIsCaptured, d->captured)

QZX_DISPLAY_U32(CGDisplayMirrorsDisplay, d->now.mirrorOf)
QZX_DISPLAY_U32(CGDisplayPrimaryDisplay, d->now.mirrorOf ? d->now.mirrorOf : d->id)
QZX_DISPLAY_U32(CGDisplayUnitNumber, d->unit)
QZX_DISPLAY_U32(CGDisplayVendorNumber, d->vendor)
QZX_DISPLAY_U32(CGDisplayModelNumber, d->model)
QZX_DISPLAY_U32(CGDisplaySerialNumber, d->serial)
QZX_DISPLAY_U32(CGDisplayIOServicePort, d->service())
QZX_DISPLAY_U32(CGDisplayGammaTableCapacity, d->gammaSize)
QZX_DISPLAY_U32(CGShieldingWindowID, d->captured ? d->shieldingID : 0)

}  // extern "C"
