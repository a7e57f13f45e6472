/* Control interface of the display simulator, for tests and plughost. Not part of any real
 * system API. Every function is exported by every release. Text results are valid until the
 * next Sim call from any thread. */
#ifndef QZX_SIMULATOR_H_
#define QZX_SIMULATOR_H_

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Layouts. Each load resets the whole simulated system (displays, capture, cursor, mouse,
 * gamma, modes, configuration levels); the registered callbacks, the call log and the armed
 * faults stay. Loading frees the system-owned mode dictionaries of the previous layout. */
int SimLoadDefaultLayout(void);          /* the embedded default layout; 0 */
int SimLoadLayoutFile(const char *path); /* JSON layout; 0 ok, -1 error (SimLastError) */
int SimLoadLayoutJSON(const char *json); /* same, from text */
const char *SimLastError(void);          /* text of the last failed load, "" if none */
/* Writes the system as it is now (running origins, current modes, mirroring, stereo, gamma,
 * every mode and display field) as a layout file that SimLoadLayoutFile reads back. 0 ok, -1
 * when the file cannot be written (errno tells why). */
int SimSaveLayoutFile(const char *path);

/* Hot plug, with the reconfiguration notifications the system gives. 0 ok, -1 unknown
 * display or nothing to do. */
int SimUnplug(uint32_t displayID);
int SimPlug(uint32_t displayID);
int SimIsPlugged(uint32_t displayID); /* 1 plugged, 0 unplugged, -1 not in the layout */
/* What the end of the program undoes, as the next program then finds the system: each
 * display's running arrangement (origin, mode, mirroring, stereo) and the main display go back
 * to the session's, so a configuration completed with kCGConfigureForAppOnly, a
 * CGDisplaySwitchToMode or CGDisplaySetDisplayMode and a capture's mode changes end; on the
 * displays plugged in now (a hot plug is no program's change). Gamma stays. No notification
 * is given: no program is left to hear it. */
void SimEndProgram(void);

/* Mouse: the next CGGetLastMouseDelta reports the sum of the moves since the last read. */
void SimMoveMouse(int32_t dx, int32_t dy);

/* Fault injection: the next call of the named function fails with code (CGError, IOReturn or
 * OSErr) or, for a function that gives a reference or a value, gives null / 0 / false. One
 * fault a name. Every Quartz and IOKit function with a result takes one (the CG object type
 * functions do not: GetTypeID, Retain, Release, the image, colour, colour space and layer
 * accessors), and these CoreFoundation and File Manager functions:
 *   null:  CFArrayCreate, CFArrayCreateMutable, CFDictionaryCreate, CFDictionaryCreateMutable,
 *          CFStringCreateWithCString, CFStringCreateWithBytes, CFStringCreateWithCharacters,
 *          CFStringCreateMutableCopy, CFDataCreate, CFNumberCreate, CFDateCreate,
 *          CFURLCopyAbsoluteURL, CFURLCopyLastPathComponent,
 *          CFURLCreateCopyDeletingLastPathComponent, CFURLCreateCopyAppendingPathComponent,
 *          CFURLCreateFromFSRef, CFBundleCreate, CFBundleGetFunctionPointerForName
 *   false: CFBundleLoadExecutable, CFStringGetCString, CFNumberGetValue, CFURLGetFSRef (the
 *          outputs are left as they were)
 *   code:  FSGetCatalogInfo, FSpMakeFSRef, FSFindFolder
 * Only a call from outside the system takes a fault: the calls the system makes to its own
 * functions never do (a Quartz call building a dictionary, a URL call making a string), while
 * the calls of a reconfiguration callback count as the program's. A function without a result
 * (the ...Release family, CGRestorePermanentDisplayConfiguration,
 * CGDisplayRestoreColorSyncSettings) takes none; CGGetLastMouseDelta takes one by leaving its
 * outputs unwritten. SimFailNext ignores a name that SimCanFail refuses. */
void SimFailNext(const char *function, int32_t code);
/* 1 when the function is a system function of the loaded release that takes a fault, else 0. */
int SimCanFail(const char *function);
/* Calls the calling thread makes between these two are the platform's own, as the system's
 * calls to itself: they take no armed fault (for the stand-in host's own bookkeeping). Nest. */
void SimBeginPlatformCalls(void);
void SimEndPlatformCalls(void);
/* The next call of the named list function finds nothing, once: the display lists
 * (CGGetActiveDisplayList, CGGetOnlineDisplayList, CGGetDisplaysWithPoint, ...WithRect,
 * ...WithOpenGLDisplayMask) succeed with a count of 0; CGDisplayAvailableModes gives an empty
 * system-owned CFArray; CGDisplayCopyAllDisplayModes a new empty CFArray the caller releases. */
void SimEmptyNext(const char *function);
void SimClearFaults(void); /* disarms every fault and empty list */

/* Call log of every exported Quartz and IOKit function; the CoreFoundation and File Manager
 * functions that take faults (SimFailNext) are counted too, calls from outside the system
 * only, their arguments not logged. */
int SimCallCount(const char *function); /* calls since the last SimResetCallLog */
/* 1 when the call log counts the function on the loaded release (a Quartz or IOKit function it
 * exports, or a CoreFoundation or File Manager function that SimCanFail takes), else 0. */
int SimCountsCalls(const char *function);
const char *SimLastArgs(const char *function); /* "69733382, 5243904": decimal ints, floats in
                                                 shortest form, pointers as 0x..., ", " between;
                                                 a CF value argument (mode dictionaries, the
                                                 property name, options, mode objects) as typed
                                                 text: {Height = 1440 (SInt32), RefreshRate =
                                                 60 (Float64)} with the keys sorted, numbers
                                                 with their CFNumber type, strings quoted,
                                                 true/false, null for kCFNull, <N bytes>, dates
                                                 as 2001-01-01T00:00:30Z, arrays in [...], other
                                                 types by name ("CGDisplayMode"), 0x0 for null;
                                                 null when never called */
void SimResetCallLog(void);

/* One notification with exactly these flags to every registered callback pair, delivered on a
 * new thread; returns once every callback has returned. 0 ok, -1 when no thread could be
 * started for it. */
int SimDeliverNotificationFromThread(uint32_t displayID, uint32_t flags);

/* Misuse log, shared by the host and system stand-ins: each call that the real platform would
 * punish without a word (an object or string used or unlocked after its last reference, a Get
 * result released below its owner's reference, NULL or a wrong CF type given to a CF function,
 * a freed or finished configuration given back, ...). Nothing is repaired silently; suites and
 * plughost fail on a non-empty log, naming its first record. Records read "what in function
 * (0x...)"; a record is null past the end. The system's own records (the call does nothing
 * and gives its empty result):
 *   "NULL for a CF object", "not a CF object", "a CFNumber for a CFString" (a wrong type)
 *   "use after the last release", "release after the last release" (released objects wait in
 *       a quarantine in the normal build, so none of this reads freed memory; the sanitizer
 *       build frees at once and reports the access itself)
 *   "release below the system's own reference" (a Get result the system lends out: mode
 *       dictionaries and lists, drawing and layer contexts, an image's or colour's colour
 *       space, an image's data provider; the release is not done)
 *   "index out of range", "range out of bounds" (CFArray)
 *   "NULL components" (CGColorCreate)
 *   "a finished configuration" (completed or cancelled but still allocated) */
void SimRecordMisuse(const char *what, const char *function, const void *object);
int SimMisuseCount(void);
const char *SimMisuseRecord(int index);
void SimClearMisuse(void);

const char *SimSystemVersion(void); /* the loaded release: "10.4", "10.5", ... */
long SimLiveCFObjects(void);        /* every live CF object */
long SimLiveCFObjectsOfType(unsigned long typeID);

/* State reads. */
int SimCursorHideCount(void);                   /* hides minus shows, never below 0 */
int SimCursorPosition(int32_t *x, int32_t *y);  /* global position in points; 0 */
int SimIsCaptured(uint32_t displayID);          /* 1 captured, 0 not or unknown */
uint32_t SimCaptureOptions(uint32_t displayID); /* options of the capture */
int SimIsBlackFilled(uint32_t displayID);       /* 1 when captured with fill */
uint32_t SimShieldingWindowID(uint32_t displayID);
int SimCurrentModeSize(uint32_t displayID, int32_t *width, int32_t *height, int32_t *pixelWidth,
                       int32_t *pixelHeight);        /* 0 ok, -1 unknown */
int32_t SimCurrentModeID(uint32_t displayID);        /* IODisplayModeID of the current mode, 0 unknown */
int SimFormula(uint32_t displayID, float values[9]); /* rmin rmax rgamma gmin ... ; 0 ok */
const char *SimGammaFormula(uint32_t displayID);     /* the same nine as text in shortest form, ", "
                                                 between ("0, 1, 2.2, 0, 1, 1, ..."); null
                                                 for an unknown display */
uint32_t SimGammaTableSize(uint32_t displayID);
int SimGammaTable(uint32_t displayID, uint32_t index, float rgb[3]); /* effective table; 0 ok */
int SimGammaIsIdentity(uint32_t displayID);
uint32_t SimFramebufferPixel(uint32_t displayID, uint32_t x, uint32_t y); /* 0x00RRGGBB, pixel coords */
uint32_t SimFramebufferPixelWidth(uint32_t displayID);
uint32_t SimFramebufferPixelHeight(uint32_t displayID);
uint32_t SimLastProbeOption(uint32_t service); /* last IOServiceRequestProbe option, 0 none */
uint32_t SimRotationDegrees(uint32_t displayID);
int SimStereoEnabled(uint32_t displayID);
int SimCallbackCount(void);                           /* registered reconfiguration callback pairs */
int SimConfigurationLevel(void);                      /* option of the last completed configuration
                                                 (0 app only, 1 session, 2 permanently); -1
                                                 before any since the layout was loaded */
int SimDisplayConfigurationLevel(uint32_t displayID); /* the lowest level that differs from the
                                                 running arrangement of the display: 0 an
                                                 app-only change is active, 1 a session
                                                 change, 2 none; -1 unknown */

#ifdef __cplusplus
}
#endif

#endif
