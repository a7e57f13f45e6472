// Capture and release, the shielding window, the drawing context, the cursor, the mouse
// delta, the beam position and stereo operation.
#include "cf/ownership.h"
#include "cg_types.h"
#include "events.h"
#include "placement.h"
#include "sim_log.h"
#include "sim_model.h"

#include <chrono>

using namespace qzx_quartz;

namespace {

using Hold = std::lock_guard<std::recursive_mutex>;

// Puts a display into the captured state; the callers hold the lock. A display that is already
// captured is left alone, so a second capture keeps the first one's options, window ID, context
// and remembered mode.
void Capture(Display &d, CGCaptureOptions options) {
  if (d.captured) return;
  d.captured = true;
  d.captureOptions = options;
  d.shieldingID = Sys().nextWindowID++;
  // CGReleaseAllDisplays goes back to this mode, so it has to be noted before the program switches
  // modes.
  d.modeAtCapture = d.now.mode;
  CGRect b = Bounds(d);
  d.context = NewContext(d.id, b.size);
  // Pairs with ReleaseSystemOwned in EndCapture.
  qzx_cf::MarkSystemOwned(d.context);
}

}  // namespace

// Undoes Capture except for the mode, which stays as it is; a caller that wants the old mode back
// must set it first. Does nothing on a display that is not captured.
void qzx_quartz::EndCapture(Display &d) {
  if (!d.captured) return;
  d.captured = false;
  d.captureOptions = 0;
  d.shieldingID = 0;
  qzx_cf::ReleaseSystemOwned(d.context);
  d.context = nullptr;
}

extern "C" {

CGError CGDisplayCapture(CGDirectDisplayID display) {
  QZX_CALL(display);
  // QZX_FAULT fills this in when it returns true; the call then ends with that code before any
  // display state is touched.
  int32_t code;
  if (QZX_FAULT(code)) return code;
  Hold hold(Lock());
  Display *d = FindOnline(display);
  if (!d) return kCGErrorIllegalArgument;
  Capture(*d, kCGCaptureNoOptions);
  return kCGErrorSuccess;
}

CGError CGDisplayCaptureWithOptions(CGDirectDisplayID display, CGCaptureOptions options) {
  QZX_CALL(display, options);
  int32_t code;
  if (QZX_FAULT(code)) return code;
  Hold hold(Lock());
  Display *d = FindOnline(display);
  if (!d) return kCGErrorIllegalArgument;
  Capture(*d, options);
  return kCGErrorSuccess;
}

// Succeeds on an online display that was not captured, and leaves the current mode in place,
// unlike CGReleaseAllDisplays.
CGError CGDisplayRelease(CGDirectDisplayID display) {
  QZX_CALL(display);
  int32_t code;
  if (QZX_FAULT(code)) return code;
  Hold hold(Lock());
  Display *d = FindOnline(display);
  if (!d) return kCGErrorIllegalArgument;
  EndCapture(*d);
  return kCGErrorSuccess;
}

CGError CGCaptureAllDisplays(void) {
  QZX_CALL();
  int32_t code;
  if (QZX_FAULT(code)) return code;
  Hold hold(Lock());
  for (Display &d : Sys().displays)
    if (d.plugged) Capture(d, kCGCaptureNoOptions);
  return kCGErrorSuccess;
}

CGError CGCaptureAllDisplaysWithOptions(CGCaptureOptions options) {
  QZX_CALL(options);
  int32_t code;
  if (QZX_FAULT(code)) return code;
  Hold hold(Lock());
  for (Display &d : Sys().displays)
    if (d.plugged) Capture(d, options);
  return kCGErrorSuccess;
}

// Releases every display and gives each back the mode it had when it was captured.
CGError CGReleaseAllDisplays(void) {
  QZX_CALL();
  int32_t code;
  if (QZX_FAULT(code)) return code;
  {
    Hold hold(Lock());
    bool restore = false;
    // Only a captured display whose mode has changed since needs a reconfiguration; otherwise the
    // captures are simply ended below.
    for (const Display &d : Sys().displays) restore = restore || (d.captured && d.now.mode != d.modeAtCapture);
    if (!restore) {
      for (Display &d : Sys().displays) EndCapture(d);
      return kCGErrorSuccess;
    }
  }
  // The lock above ends with its block, before Reconfigure is entered. The function passed in
  // changes nothing when apply is false.
  return Reconfigure([](bool apply) {
    if (!apply) return kCGErrorSuccess;
    for (Display &d : Sys().displays) {
      // Must come before EndCapture, which clears the captured flag tested here.
      if (d.captured) d.now.mode = d.modeAtCapture;
      EndCapture(d);
    }
    ApplyChanges(kLevelNow, {});
    return kCGErrorSuccess;
  });
}

CGWindowLevel CGShieldingWindowLevel(void) {
  QZX_CALL();
  int32_t code;
  if (QZX_FAULT(code)) return 0;
  // 19 below the largest 32-bit signed integer.
  return 2147483628;
}

// The context is borrowed and belongs to the capture: null before it, and dropped when EndCapture
// runs.
CGContextRef CGDisplayGetDrawingContext(CGDirectDisplayID display) {
  QZX_CALL(display);
  int32_t code;
  if (QZX_FAULT(code)) return nullptr;
  Hold hold(Lock());
  Display *d = FindOnline(display);
  return d && d->captured ? d->context : nullptr;
}

CGError CGDisplayHideCursor(CGDirectDisplayID display) {
  QZX_CALL(display);
  int32_t code;
  if (QZX_FAULT(code)) return code;
  Hold hold(Lock());
  // One count serves all displays, so the display argument does not select anything. Two hides
  // need two shows.
  Sys().hideCount++;
  return kCGErrorSuccess;
}

CGError CGDisplayShowCursor(CGDirectDisplayID display) {
  QZX_CALL(display);
  int32_t code;
  if (QZX_FAULT(code)) return code;
  Hold hold(Lock());
  // Stops at zero, so surplus shows do not cancel a later hide.
  if (Sys().hideCount > 0) Sys().hideCount--;
  return kCGErrorSuccess;
}

CGError CGDisplayMoveCursorToPoint(CGDirectDisplayID display, CGPoint point) {
  QZX_CALL(display, point);
  int32_t code;
  if (QZX_FAULT(code)) return code;
  Hold hold(Lock());
  Display *d = FindOnline(display);
  if (!d) return kCGErrorIllegalArgument;
  CGRect b = Bounds(*d);
  // The point is relative to the display: (10, 20) on a display at (1920, 0) becomes (1930, 20).
  Sys().cursorX = b.origin.x + point.x;
  Sys().cursorY = b.origin.y + point.y;
  return kCGErrorSuccess;
}

// The mouse movement since the last read; a read takes it.
void CGGetLastMouseDelta(int32_t *deltaX, int32_t *deltaY) {
  QZX_CALL(static_cast<const void *>(deltaX), static_cast<const void *>(deltaY));
  int32_t code;
  if (QZX_FAULT(code)) return;
  Hold hold(Lock());
  if (deltaX) *deltaX = Sys().mouseDX;
  if (deltaY) *deltaY = Sys().mouseDY;
  // Both deltas are cleared even if the caller passed null for one of them.
  Sys().mouseDX = Sys().mouseDY = 0;
}

// The scan line the beam is on, from the clock and the refresh rate (60 Hz for panels).
uint32_t CGDisplayBeamPosition(CGDirectDisplayID display) {
  QZX_CALL(display);
  int32_t code;
  if (QZX_FAULT(code)) return 0;
  Hold hold(Lock());
  const Display *d = FindOnline(display);
  if (!d || !IsActive(*d)) return 0;
  double hz = d->mode().refresh > 0 ? d->mode().refresh : 60.0;
  double t = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  double frame = t * hz;
  double phase = frame - static_cast<double>(static_cast<long long>(frame));
  return static_cast<uint32_t>(phase * d->mode().pixelHeight) % d->mode().pixelHeight;
}

// The beam leaves any band of lines within a frame, so the wait returns at once; a band
// that covers the whole frame could never be left.
CGError CGDisplayWaitForBeamPositionOutsideLines(CGDirectDisplayID display, uint32_t upperScanLine,
                                                 uint32_t lowerScanLine) {
  QZX_CALL(display, upperScanLine, lowerScanLine);
  int32_t code;
  if (QZX_FAULT(code)) return code;
  Hold hold(Lock());
  const Display *d = FindOnline(display);
  if (!d) return kCGErrorIllegalArgument;
  if (upperScanLine > lowerScanLine) return kCGErrorRangeCheck;
  // With 1080 lines, the band 0 to 1079 is refused while 1 to 1079 is accepted.
  if (upperScanLine == 0 && lowerScanLine >= d->mode().pixelHeight - 1) return kCGErrorRangeCheck;
  return kCGErrorSuccess;
}

CGError CGDisplaySetStereoOperation(CGDirectDisplayID display, boolean_t stereo, boolean_t forceBlueLine,
                                    uint32_t option) {
  QZX_CALL(display, stereo, forceBlueLine, option);
  int32_t code;
  if (QZX_FAULT(code)) return code;
  {
    Hold hold(Lock());
    Display *d = FindOnline(display);
    if (!d) return kCGErrorIllegalArgument;
    // A display without stereo refuses only switching it on.
    if (!d->stereoCapable) return stereo ? kCGErrorRangeCheck : kCGErrorSuccess;  // off: nothing to change
    d->now.stereo = stereo != 0;
  }
  return kCGErrorSuccess;
}

}  // extern "C"
