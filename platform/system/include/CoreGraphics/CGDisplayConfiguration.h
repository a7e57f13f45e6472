/* Display configuration transactions and reconfiguration callbacks. */
#ifndef CGDISPLAYCONFIGURATION_H_
#define CGDISPLAYCONFIGURATION_H_

#include <CoreGraphics/CGDirectDisplay.h>

/* Declares a transaction for changing displays. CGBeginDisplayConfiguration hands out an opaque
   config, the CGConfigure calls gather changes in it, and one closing call ends it by completing
   or cancelling. Programs that must follow such changes register a callback, which receives the
   display and a set of change flags. */
CG_EXTERN_C_BEGIN

typedef struct _CGDisplayConfigRef *CGDisplayConfigRef;
typedef uint32_t CGConfigureOption;
/* Tells CGCompleteDisplayConfiguration how long the new setup lasts: while the application runs,
   for the login session, or permanently. */
enum { kCGConfigureForAppOnly = 0, kCGConfigureForSession = 1, kCGConfigurePermanently = 2 };

CG_EXTERN CGError CGBeginDisplayConfiguration(CGDisplayConfigRef *config);
/* The origin is in the global coordinate space, whose (0, 0) is the upper left corner of the main
   display. */
CG_EXTERN CGError CGConfigureDisplayOrigin(CGDisplayConfigRef config, CGDirectDisplayID display, int32_t x, int32_t y);
CG_EXTERN CGError CGConfigureDisplayMode(CGDisplayConfigRef config, CGDirectDisplayID display, CFDictionaryRef mode);
CG_EXTERN CGError CGConfigureDisplayWithDisplayMode(CGDisplayConfigRef config, CGDirectDisplayID display,
                                                    CGDisplayModeRef mode, CFDictionaryRef options);
CG_EXTERN CGError CGConfigureDisplayStereoOperation(CGDisplayConfigRef config, CGDirectDisplayID display,
                                                    boolean_t stereo, boolean_t forceBlueLine);
CG_EXTERN CGError CGConfigureDisplayMirrorOfDisplay(CGDisplayConfigRef config, CGDirectDisplayID display,
                                                    CGDirectDisplayID master);
CG_EXTERN CGError CGCancelDisplayConfiguration(CGDisplayConfigRef config);
/* The config is finished after this call, as after a cancel, and must not be used again. */
CG_EXTERN CGError CGCompleteDisplayConfiguration(CGDisplayConfigRef config, CGConfigureOption option);
CG_EXTERN void CGRestorePermanentDisplayConfiguration(void);

typedef uint32_t CGDisplayChangeSummaryFlags;
/* Bits that can be combined, so test them with & rather than ==: a display that moved and became
   main carries 0x2 | 0x4 = 0x6. Bits 6 and 7 have no name here. */
enum {
  kCGDisplayBeginConfigurationFlag = (1 << 0),
  kCGDisplayMovedFlag = (1 << 1),
  kCGDisplaySetMainFlag = (1 << 2),
  kCGDisplaySetModeFlag = (1 << 3),
  kCGDisplayAddFlag = (1 << 4),
  kCGDisplayRemoveFlag = (1 << 5),
  kCGDisplayEnabledFlag = (1 << 8),
  kCGDisplayDisabledFlag = (1 << 9),
  kCGDisplayMirrorFlag = (1 << 10),
  kCGDisplayUnMirrorFlag = (1 << 11),
  kCGDisplayDesktopShapeChangedFlag = (1 << 12)
};
typedef void (*CGDisplayReconfigurationCallBack)(CGDirectDisplayID display, CGDisplayChangeSummaryFlags flags,
                                                 void *userInfo);

/* The same function may be registered with several user infos; removal matches the pair. */
CG_EXTERN CGError CGDisplayRegisterReconfigurationCallback(CGDisplayReconfigurationCallBack callback, void *userInfo);
CG_EXTERN CGError CGDisplayRemoveReconfigurationCallback(CGDisplayReconfigurationCallBack callback, void *userInfo);

CG_EXTERN_C_END

#endif
