/* Framebuffer constants: the probe option for a new transform and the transform bits. */
#ifndef IOKIT_IOGRAPHICSTYPES_H_
#define IOKIT_IOGRAPHICSTYPES_H_

#include <IOKit/IOTypes.h>

/* Defines the values that describe a framebuffer's rotation, its mode flags and its pixel layouts.
   A probe request carries the transform in its upper half: for 90 degrees, 0x400 | (0x30 << 16) =
   0x00300400. */
enum { kIOFBSetTransform = 0x00000400 };

enum {
  kIOScaleSwapAxes = 0x00000010,
  kIOScaleInvertX = 0x00000020,
  kIOScaleInvertY = 0x00000040,
  /* Rotations are combinations of the three bits above, and 0 degrees is no bit at all, so compare
     the whole value. Only 90 and 270 swap the axes. */
  kIOScaleRotate0 = 0x00000000,
  kIOScaleRotate90 = kIOScaleSwapAxes | kIOScaleInvertX,
  kIOScaleRotate180 = kIOScaleInvertX | kIOScaleInvertY,
  kIOScaleRotate270 = kIOScaleSwapAxes | kIOScaleInvertY
};

/* Display mode IOFlags. */
enum {
  kDisplayModeValidFlag = 0x00000001,
  kDisplayModeSafeFlag = 0x00000002,
  kDisplayModeDefaultFlag = 0x00000004,
  kDisplayModeAlwaysShowFlag = 0x00000008,
  kDisplayModeNotResizeFlag = 0x00000010,
  kDisplayModeRequiresPanFlag = 0x00000020,
  kDisplayModeInterlacedFlag = 0x00000040,
  kDisplayModeNeverShowFlag = 0x00000080,
  kDisplayModeSimulscanFlag = 0x00000100,
  kDisplayModeNotPresetFlag = 0x00000200,
  kDisplayModeBuiltInFlag = 0x00000400,
  kDisplayModeStretchedFlag = 0x00000800,
  kDisplayModeNotGraphicsQualityFlag = 0x00001000,
  kDisplayModeTelevisionFlag = 0x00100000,
  kDisplayModeValidForMirroringFlag = 0x00200000,
  kDisplayModeValidForHiResFlag = 0x00800000,
  kDisplayModeNativeFlag = 0x02000000
};

/* One character stands for one bit, highest first; a dash is an unused bit and P a palette index
   bit. */
#define IO32BitDirectPixels "--------RRRRRRRRGGGGGGGGBBBBBBBB"
#define IO16BitDirectPixels "-RRRRRGGGGGBBBBB"
#define IO8BitIndexedPixels "PPPPPPPP"
#define kIO30BitDirectPixels "--RRRRRRRRRRGGGGGGGGGGBBBBBBBBBB"

#endif
