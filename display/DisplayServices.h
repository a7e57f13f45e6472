/*
 * The display services classes inside display/: the instance data of the five classes, the
 * maker and reader of display objects, and the member functions that the class tables point
 * at. Each member takes the receiving host object first (instance members) and the arguments
 * in the host's form after it, as its declaration gives them.
 */
#ifndef DISPLAYSERVICES_H
#define DISPLAYSERVICES_H

#include <stdint.h>

#include <ApplicationServices/ApplicationServices.h>

#include "DisplayClasses.h"
#include "DisplayServicesQZX.h"

/* A member function as a class table holds it. */
#define RB(function) reinterpret_cast<REALproc>(function)
/* The number of entries of a static table. */
#define COUNT(table) static_cast<uint32_t>(sizeof(table) / sizeof((table)[0]))

/* Instance data of CGDisplayTransferFormulaQZX: the system's transfer formula per channel,
 * widened to doubles. Reached through the offset the host writes into the class record. */
typedef struct CGDisplayTransferFormulaData {
    double redMin, redMax, redGamma;
    double greenMin, greenMax, greenGamma;
    double blueMin, blueMax, blueGamma;
} CGDisplayTransferFormulaData;
static_assert(sizeof(CGDisplayTransferFormulaData) == 72, "formula instance data");

/* Instance data of CGDisplayQZX: the display ID, shown as Handle. */
typedef struct CGDisplayData {
    CGDirectDisplayID display;
} CGDisplayData;
static_assert(sizeof(CGDisplayData) == 4, "display instance data");

/* Instance data of CGDisplayConfigQZX: the last error (Lasterror), then the open transaction
 * (Handle). */
typedef struct CGDisplayConfigData {
    int32_t lastError;
    CGDisplayConfigRef config;
} CGDisplayConfigData;
static_assert(sizeof(CGDisplayConfigData) == 8, "configuration instance data");

/* Instance data of CGDisplayModeQZX: one retained mode, shown as Handle. */
typedef struct CGDisplayModeData {
    CGDisplayModeRef mode;
} CGDisplayModeData;
static_assert(sizeof(CGDisplayModeData) == 4, "mode instance data");

/* CGDisplayReconfigurationEventQZX keeps no instance data (its class record declares 0
 * bytes): the host object's own address, found among the live instances, is all that its
 * callback needs. */

/* Display objects (CGDisplayObject.cpp). */
REALobject NewCGDisplayQZX(CGDirectDisplayID display);
CGDirectDisplayID GetCGDirectDisplayID(REALobject object);
void CGDisplayDestructor(REALobject self);

/* The late-bound pixel-size functions of mode objects and their framework
 * (CGDisplayModeBinding.cpp); null until start, and where the system lacks them. */
typedef size_t (*CGDisplayModeSizeFunction)(CGDisplayModeRef mode);
extern CFBundleRef ApplicationServicesFramework;
extern CGDisplayModeSizeFunction myCGDisplayModeGetPixelWidth;
extern CGDisplayModeSizeFunction myCGDisplayModeGetPixelHeight;

/* Mode objects (CGDisplayModeClass.cpp). */
REALobject NewCGDisplayModeQZX(CGDisplayModeRef mode);
int32_t rbCGDisplayModeGetPixelWidth(REALobject self);
int32_t rbCGDisplayModeGetPixelHeight(REALobject self);
RBBoolean rbCGDisplayModeIsUsableForDesktopGUI(REALobject self);
int32_t rbCGDisplayModeGetWidth(REALobject self);
int32_t rbCGDisplayModeGetHeight(REALobject self);
double rbCGDisplayModeGetRefreshRate(REALobject self);
REALstring rbCGDisplayModeCopyPixelEncoding(REALobject self);
uint32_t rbCGDisplayModeGetIOFlags(REALobject self);
int32_t rbCGDisplayModeGetIODisplayModeID(REALobject self);
void CGDisplayModeConstructor(REALobject self);
void CGDisplayModeDestructor(REALobject self);

/* The mode-object members of CGDisplayQZX (CGDisplayModes.cpp). */
REALarray rbCGDisplayCopyAllDisplayModes(REALobject self);
REALobject rbCGDisplayCopyDisplayMode(REALobject self);
int32_t rbCGDisplaySetDisplayMode(REALobject self, REALobject mode);

/* Display lists (CGDisplayLists.cpp). */
REALarray rbCGGetDisplaysWithOpenGLDisplayMask(int32_t mask);
REALarray rbCGGetDisplaysWithPoint(double x, double y);
REALarray rbCGGetDisplaysWithRect(double x, double y, double w, double h);
REALarray rbCGGetDisplaysWithCGPoint(REALobject cgpoint);
REALarray rbCGGetDisplaysWithCGRect(REALobject cgrect);
REALarray rbCGGetActiveDisplayList(void);
REALarray rbCGGetOnlineDisplayList(void);

/* The other shared methods (CGDisplayShared.cpp). */
void rbCGGetLastMouseDelta(int32_t *deltax, int32_t *deltay);
int32_t rbCGShieldingWindowLevel(void);
REALobject rbCGMainDisplayID(void);
int32_t rbCGCaptureAllDisplaysWithOptions(int32_t options);
int32_t rbCGCaptureAllDisplays(void);
int32_t rbCGReleaseAllDisplays(void);
void rbCGDisplayRestoreColorSyncSettings(void);

/* Numbers, sizes and state of one display (CGDisplayQueries.cpp). */
uint32_t rbCGShieldingWindowID(REALobject self);
int32_t rbCGDisplayIDToOpenGLDisplayMask(REALobject self);
double rbCGDisplayScreenSizeWidth(REALobject self);
double rbCGDisplayScreenSizeHeight(REALobject self);
double rbCGDisplayRotation(REALobject self);
REALobject rbCGDisplayPrimaryDisplay(REALobject self);
REALobject rbCGDisplayMirrorsDisplay(REALobject self);
int32_t rbCGDisplayUnitNumber(REALobject self);
int32_t rbCGDisplayVendorNumber(REALobject self);
int32_t rbCGDisplayModelNumber(REALobject self);
int32_t rbCGDisplaySerialNumber(REALobject self);
int32_t rbCGDisplayPixelsWide(REALobject self);
int32_t rbCGDisplayPixelsHigh(REALobject self);
REALobject rbCGDisplayBounds(REALobject self);
uint32_t rbCGDisplayBeamPosition(REALobject self);
void *rbCGDisplayIOServicePort(REALobject self);

/* Yes-or-no questions about one display (CGDisplayFlags.cpp). */
RBBoolean rbCGDisplayUsesOpenGLAcceleration(REALobject self);
RBBoolean rbCGDisplayIsStereo(REALobject self);
RBBoolean rbCGDisplayIsInHWMirrorSet(REALobject self);
RBBoolean rbCGDisplayIsAlwaysInMirrorSet(REALobject self);
RBBoolean rbCGDisplayIsInMirrorSet(REALobject self);
RBBoolean rbCGDisplayIsOnline(REALobject self);
RBBoolean rbCGDisplayIsMain(REALobject self);
RBBoolean rbCGDisplayIsBuiltin(REALobject self);
RBBoolean rbCGDisplayIsAsleep(REALobject self);
RBBoolean rbCGDisplayIsActive(REALobject self);
RBBoolean rbCGDisplayIsCaptured(REALobject self);
RBBoolean rbCGDisplayCanSetPalette(REALobject self);

/* Actions on one display (CGDisplayActions.cpp). */
int32_t rbIOServiceRequestProbe(REALobject self, int32_t angle);
int32_t rbCGDisplaySetStereoOperation(REALobject self, RBBoolean stereo, RBBoolean forceBlueLine,
                                      int32_t option);
int32_t rbCGDisplayCaptureWithOptions(REALobject self, int32_t options);
int32_t rbCGDisplayCapture(REALobject self);
int32_t rbCGDisplayRelease(REALobject self);
int32_t rbCGDisplayHideCursor(REALobject self);
int32_t rbCGDisplayShowCursor(REALobject self);
int32_t rbCGDisplayMoveCursorToPoint(REALobject self, double x, double y);
int32_t rbCGDisplayWaitForBeamPositionOutsideLines(REALobject self, uint32_t upperScanLine,
                                                   uint32_t lowerScanLine);

/* Images, drawing context and colour space of one display (CGDisplayImages.cpp). */
REALobject rbCGDisplayCreateImageForRect(REALobject self, REALobject rect);
REALobject rbCGDisplayCreateImage(REALobject self);
REALobject rbCGDisplayGetDrawingContext(REALobject self);
REALobject rbCGDisplayCopyColorSpace(REALobject self);

/* Dictionary modes of one display (CGDisplayDictionaryModes.cpp) and its IOKit information
 * dictionary (CGDisplayInfo.cpp). */
REALobject rbIODisplayCreateInfoDictionary(REALobject self);
REALarray rbCGDisplayAvailableModes(REALobject self);
REALobject rbCGDisplayCurrentMode(REALobject self);
REALobject rbCGDisplayBestModeForParameters(REALobject self, int32_t bitsPerPixel, int32_t width,
                                            int32_t height, RBBoolean *exactMatch);
REALobject rbCGDisplayBestModeForParametersAndRefreshRate(REALobject self, int32_t bitsPerPixel,
                                                          int32_t width, int32_t height,
                                                          int32_t refreshRate,
                                                          RBBoolean *exactMatch);
REALobject rbCGDisplayBestModeForParametersAndRefreshRateWithProperty(
    REALobject self, int32_t bitsPerPixel, int32_t width, int32_t height, int32_t refreshRate,
    REALstring propertyName, RBBoolean *exactMatch);
int32_t rbCGDisplaySwitchToMode(REALobject self, REALobject mode);

/* Gamma transfer formula objects (CGDisplayTransferFormulaClass.cpp). */
CGDisplayTransferFormulaData *GetCGDisplayTransferFormulaData(REALobject formula);

/* Gamma transfer of one display (CGDisplayGamma.cpp). */
int32_t rbCGSetDisplayTransferByFormula(REALobject self, REALobject formula);
int32_t rbCGGetDisplayTransferByFormula(REALobject self, REALobject *formula);
int32_t rbCGSetDisplayTransferByTable(REALobject self, int32_t count, REALmemoryBlock red,
                                      REALmemoryBlock green, REALmemoryBlock blue);
int32_t rbCGGetDisplayTransferByTable(REALobject self, int32_t capacity, REALmemoryBlock red,
                                      REALmemoryBlock green, REALmemoryBlock blue,
                                      int32_t *samplecount);
int32_t rbCGSetDisplayTransferByByteTable(REALobject self, int32_t count, REALmemoryBlock red,
                                          REALmemoryBlock green, REALmemoryBlock blue);

/* Reconfiguration events (CGDisplayReconfigurationEventClass.cpp). */
void MyCGDisplayReconfigurationCallBack(CGDirectDisplayID display,
                                        CGDisplayChangeSummaryFlags flags, void *userInfo);
void CGDisplayReconfigurationCallBackeConstructor(REALobject self);
void CGDisplayReconfigurationCallBackeDestructor(REALobject self);

/* The live event instances that the callback may use (CGDisplayEventInstances.cpp). */
struct EventInstanceEntry;
/* Adds a new instance; false when there is no memory for it. */
bool AddEventInstance(REALobject instance);
/* The entry of `instance`, held for one delivery, while the instance is live; else null. */
EventInstanceEntry *BeginEventDelivery(REALobject instance);
/* Ends a delivery that BeginEventDelivery admitted. */
void EndEventDelivery(EventInstanceEntry *entry);
/* Takes `instance` out at the start of its destructor, so that no later delivery reaches it,
 * and gives its entry for ReleaseEventInstance (null for an instance that was never added). */
EventInstanceEntry *WithdrawEventInstance(REALobject instance);
/* Lets go of a withdrawn entry at the end of the destructor, first waiting, when asked, until
 * no delivery to the instance is under way; null does nothing. */
void ReleaseEventInstance(EventInstanceEntry *entry, bool awaitDeliveries);

#endif
