/* Quartz Display Services: display lists, per-display queries, capture, cursor, beam,
 * images, dictionary modes and mode objects. */
#ifndef CGDIRECTDISPLAY_H_
#define CGDIRECTDISPLAY_H_

#include <CoreGraphics/CGBase.h>
#include <CoreGraphics/CGGeometry.h>
#include <CoreGraphics/CGColorSpace.h>
#include <CoreGraphics/CGContext.h>
#include <CoreGraphics/CGImage.h>
#include <IOKit/IOTypes.h>

/* Declares display control around a numeric display ID: callers get IDs from the lists or the main
   display, then pass them to the queries, capture, cursor and mode calls. Modes come in two forms,
   older dictionaries owned by the system and newer counted mode objects, and each form has its own
   call to switch the display. Functions are weak outside the system build, so test the address of
   one that a release may lack before calling it. */
CG_EXTERN_C_BEGIN

typedef uint32_t CGDirectDisplayID;
typedef uint32_t CGOpenGLDisplayMask;
typedef double CGRefreshRate;
typedef uint32_t CGDisplayCount;
/* Another name for CGError, so the two kinds of result can be mixed freely. */
typedef CGError CGDisplayErr;
typedef uint32_t CGCaptureOptions;
typedef uint32_t CGBeamPosition;
typedef int32_t CGWindowLevel;
typedef uint32_t CGWindowID;
typedef struct CGDisplayMode *CGDisplayModeRef;

#define kCGNullDirectDisplay ((CGDirectDisplayID)0)
/* Expands to a function call at each use, so it is no compile-time constant and can't serve as a
   case label or a static initializer in C. */
#define kCGDirectMainDisplay CGMainDisplayID()

/* NoFill asks for the capture without blanking the display's contents first. */
enum { kCGCaptureNoOptions = 0, kCGCaptureNoFill = 1 };

/* Keys of the legacy mode dictionaries. */
#define kCGDisplayWidth CFSTR("Width")
#define kCGDisplayHeight CFSTR("Height")
#define kCGDisplayMode CFSTR("Mode")
#define kCGDisplayBitsPerPixel CFSTR("BitsPerPixel")
#define kCGDisplayBitsPerSample CFSTR("BitsPerSample")
#define kCGDisplaySamplesPerPixel CFSTR("SamplesPerPixel")
#define kCGDisplayRefreshRate CFSTR("RefreshRate")
#define kCGDisplayModeUsableForDesktopGUI CFSTR("UsableForDesktopGUI")
#define kCGDisplayIOFlags CFSTR("IOFlags")
/* From here some key strings carry the full constant name while others, like "Width", are short;
   use the macros instead of spelling the strings out. */
#define kCGDisplayBytesPerRow CFSTR("kCGDisplayBytesPerRow")
#define kCGIODisplayModeID CFSTR("IODisplayModeID")
#define kCGDisplayModeIsSafeForHardware CFSTR("kCGDisplayModeIsSafeForHardware")
#define kCGDisplayModeIsInterlaced CFSTR("kCGDisplayModeIsInterlaced")
#define kCGDisplayModeIsStretched CFSTR("kCGDisplayModeIsStretched")
#define kCGDisplayModeIsTelevisionOutput CFSTR("kCGDisplayModeIsTelevisionOutput")

/* Lists: at most maxDisplays IDs are written, the count is the number written; a null
 * array only counts. */
CG_EXTERN CGError CGGetActiveDisplayList(uint32_t maxDisplays, CGDirectDisplayID *activeDisplays,
                                         uint32_t *displayCount);
CG_EXTERN CGError CGGetOnlineDisplayList(uint32_t maxDisplays, CGDirectDisplayID *onlineDisplays,
                                         uint32_t *displayCount);
/* More than one display can match a point, since mirrored displays share the same area. */
CG_EXTERN CGError CGGetDisplaysWithPoint(CGPoint point, uint32_t maxDisplays, CGDirectDisplayID *displays,
                                         uint32_t *matchingDisplayCount);
CG_EXTERN CGError CGGetDisplaysWithRect(CGRect rect, uint32_t maxDisplays, CGDirectDisplayID *displays,
                                        uint32_t *matchingDisplayCount);
CG_EXTERN CGError CGGetDisplaysWithOpenGLDisplayMask(CGOpenGLDisplayMask mask, uint32_t maxDisplays,
                                                     CGDirectDisplayID *displays, uint32_t *matchingDisplayCount);
CG_EXTERN CGDirectDisplayID CGMainDisplayID(void);
/* Each display has one bit in the mask, so masks of several displays can be combined with OR for
   CGGetDisplaysWithOpenGLDisplayMask. */
CG_EXTERN CGOpenGLDisplayMask CGDisplayIDToOpenGLDisplayMask(CGDirectDisplayID display);
CG_EXTERN CGDirectDisplayID CGOpenGLDisplayMaskToDisplayID(CGOpenGLDisplayMask mask);

/* Per-display queries. Bounds and pixel sizes are in points. */
CG_EXTERN CGRect CGDisplayBounds(CGDirectDisplayID display);
CG_EXTERN size_t CGDisplayPixelsWide(CGDirectDisplayID display);
CG_EXTERN size_t CGDisplayPixelsHigh(CGDirectDisplayID display);
/* A physical size in millimetres, unlike the bounds; it can't be used for layout in points. */
CG_EXTERN CGSize CGDisplayScreenSize(CGDirectDisplayID display);
CG_EXTERN double CGDisplayRotation(CGDirectDisplayID display);                /* 10.5 on */
/* The caller releases the colour space. */
CG_EXTERN CGColorSpaceRef CGDisplayCopyColorSpace(CGDirectDisplayID display); /* 10.5 on */
CG_EXTERN boolean_t CGDisplayUsesOpenGLAcceleration(CGDirectDisplayID display);
CG_EXTERN boolean_t CGDisplayIsActive(CGDirectDisplayID display);
CG_EXTERN boolean_t CGDisplayIsAsleep(CGDirectDisplayID display);
CG_EXTERN boolean_t CGDisplayIsOnline(CGDirectDisplayID display);
CG_EXTERN boolean_t CGDisplayIsMain(CGDirectDisplayID display);
CG_EXTERN boolean_t CGDisplayIsBuiltin(CGDirectDisplayID display);
CG_EXTERN boolean_t CGDisplayIsInMirrorSet(CGDirectDisplayID display);
CG_EXTERN boolean_t CGDisplayIsAlwaysInMirrorSet(CGDirectDisplayID display);
CG_EXTERN boolean_t CGDisplayIsInHWMirrorSet(CGDirectDisplayID display);
CG_EXTERN boolean_t CGDisplayIsStereo(CGDirectDisplayID display);
/* Gives kCGNullDirectDisplay when the display mirrors no other, so check for that before using the
   result as an ID. */
CG_EXTERN CGDirectDisplayID CGDisplayMirrorsDisplay(CGDirectDisplayID display);
CG_EXTERN CGDirectDisplayID CGDisplayPrimaryDisplay(CGDirectDisplayID display);
CG_EXTERN uint32_t CGDisplayUnitNumber(CGDirectDisplayID display);
CG_EXTERN uint32_t CGDisplayVendorNumber(CGDirectDisplayID display);
CG_EXTERN uint32_t CGDisplayModelNumber(CGDirectDisplayID display);
CG_EXTERN uint32_t CGDisplaySerialNumber(CGDirectDisplayID display);
CG_EXTERN boolean_t CGDisplayCanSetPalette(CGDirectDisplayID display);
CG_EXTERN io_service_t CGDisplayIOServicePort(CGDirectDisplayID display);
CG_EXTERN CGError CGDisplaySetStereoOperation(CGDirectDisplayID display, boolean_t stereo, boolean_t forceBlueLine,
                                              uint32_t option);

/* Capture. */
CG_EXTERN CGError CGDisplayCapture(CGDirectDisplayID display);
CG_EXTERN CGError CGDisplayCaptureWithOptions(CGDirectDisplayID display, CGCaptureOptions options);
/* Ends a capture; despite the name it is not a reference-count release such as
   CGDisplayModeRelease. */
CG_EXTERN CGError CGDisplayRelease(CGDirectDisplayID display);
CG_EXTERN CGError CGCaptureAllDisplays(void);
CG_EXTERN CGError CGCaptureAllDisplaysWithOptions(CGCaptureOptions options);
CG_EXTERN CGError CGReleaseAllDisplays(void);
CG_EXTERN boolean_t CGDisplayIsCaptured(CGDirectDisplayID display);
CG_EXTERN CGWindowID CGShieldingWindowID(CGDirectDisplayID display);
/* A window needs at least this level to appear above the shield that covers a captured display. */
CG_EXTERN CGWindowLevel CGShieldingWindowLevel(void);
CG_EXTERN CGContextRef CGDisplayGetDrawingContext(CGDirectDisplayID display); /* system-owned */

/* Images, in pixels (10.6 on). The rectangle is display-local, in points. */
CG_EXTERN CGImageRef CGDisplayCreateImage(CGDirectDisplayID display);
/* Input and output units differ: at two pixels per point, a 100 by 50 rectangle gives a 200 by 100
   image. */
CG_EXTERN CGImageRef CGDisplayCreateImageForRect(CGDirectDisplayID display, CGRect rect);

/* Cursor and beam. */
CG_EXTERN CGError CGDisplayHideCursor(CGDirectDisplayID display);
CG_EXTERN CGError CGDisplayShowCursor(CGDirectDisplayID display);
/* The point is relative to the display's own origin, not the global space of CGDisplayBounds. */
CG_EXTERN CGError CGDisplayMoveCursorToPoint(CGDirectDisplayID display, CGPoint point);
CG_EXTERN void CGGetLastMouseDelta(int32_t *deltaX, int32_t *deltaY);
CG_EXTERN uint32_t CGDisplayBeamPosition(CGDirectDisplayID display);
CG_EXTERN CGError CGDisplayWaitForBeamPositionOutsideLines(CGDirectDisplayID display, uint32_t upperScanLine,
                                                           uint32_t lowerScanLine);

/* Legacy dictionary modes; the system owns the dictionaries and the array. */
CG_EXTERN CFArrayRef CGDisplayAvailableModes(CGDirectDisplayID display);
CG_EXTERN CFDictionaryRef CGDisplayCurrentMode(CGDirectDisplayID display);
/* The closest mode is returned even when nothing fits exactly, so read exactMatch before relying
   on the requested size or depth. */
CG_EXTERN CFDictionaryRef CGDisplayBestModeForParameters(CGDirectDisplayID display, size_t bitsPerPixel, size_t width,
                                                         size_t height, boolean_t *exactMatch);
CG_EXTERN CFDictionaryRef CGDisplayBestModeForParametersAndRefreshRate(CGDirectDisplayID display, size_t bitsPerPixel,
                                                                       size_t width, size_t height,
                                                                       CGRefreshRate refreshRate,
                                                                       boolean_t *exactMatch);
CG_EXTERN CFDictionaryRef CGDisplayBestModeForParametersAndRefreshRateWithProperty(
    CGDirectDisplayID display, size_t bitsPerPixel, size_t width, size_t height, CGRefreshRate refreshRate,
    CFStringRef property, boolean_t *exactMatch);
/* Takes a dictionary obtained from the mode calls above, not a mode object; those go to
   CGDisplaySetDisplayMode. */
CG_EXTERN CGError CGDisplaySwitchToMode(CGDirectDisplayID display, CFDictionaryRef mode);

/* Mode objects (CF type, 10.6 on; the pixel sizes 10.8 on). */
CG_EXTERN CFArrayRef CGDisplayCopyAllDisplayModes(CGDirectDisplayID display, CFDictionaryRef options);
CG_EXTERN CGDisplayModeRef CGDisplayCopyDisplayMode(CGDirectDisplayID display);
CG_EXTERN CGError CGDisplaySetDisplayMode(CGDirectDisplayID display, CGDisplayModeRef mode, CFDictionaryRef options);
CG_EXTERN CFTypeID CGDisplayModeGetTypeID(void);
CG_EXTERN CGDisplayModeRef CGDisplayModeRetain(CGDisplayModeRef mode); /* null accepted */
CG_EXTERN void CGDisplayModeRelease(CGDisplayModeRef mode);            /* null accepted */
CG_EXTERN size_t CGDisplayModeGetWidth(CGDisplayModeRef mode);
CG_EXTERN size_t CGDisplayModeGetHeight(CGDisplayModeRef mode);
/* Pixels can outnumber the points of CGDisplayModeGetWidth: a mode 1440 points wide at double
   scale is 2880 pixels wide. Having mode objects doesn't imply having this call, so test its
   address separately. */
CG_EXTERN size_t CGDisplayModeGetPixelWidth(CGDisplayModeRef mode);
CG_EXTERN size_t CGDisplayModeGetPixelHeight(CGDisplayModeRef mode);
/* The caller releases the string. */
CG_EXTERN CFStringRef CGDisplayModeCopyPixelEncoding(CGDisplayModeRef mode);
/* Can be 0 for displays without a conventional refresh rate, so guard any division by it. */
CG_EXTERN double CGDisplayModeGetRefreshRate(CGDisplayModeRef mode);
CG_EXTERN uint32_t CGDisplayModeGetIOFlags(CGDisplayModeRef mode);
CG_EXTERN int32_t CGDisplayModeGetIODisplayModeID(CGDisplayModeRef mode);
/* Returns bool, whereas the display queries return the int-sized boolean_t; function pointers to
   the two kinds are not interchangeable. */
CG_EXTERN bool CGDisplayModeIsUsableForDesktopGUI(CGDisplayModeRef mode);

CG_EXTERN_C_END

#endif
