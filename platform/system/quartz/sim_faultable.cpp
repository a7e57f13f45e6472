// Which functions take an armed fault (SimCanFail): the system functions whose failure a caller
// can see (an error code, null, 0 or false, or outputs left unwritten, as CGGetLastMouseDelta
// leaves them). A function without a result (the Release family,
// CGRestorePermanentDisplayConfiguration, CGDisplayRestoreColorSyncSettings) could only fail
// by skipping its work unseen, a release skipped showing up as the caller's leak, so it takes
// none. A name counts only when the loaded release exports it.
#include "sim_log.h"
#include "simulator.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Sorted, for the binary search.
const char *const kFaultable[] = {
    "CFArrayCreate",
    "CFArrayCreateMutable",
    "CFBundleCreate",
    "CFBundleGetFunctionPointerForName",
    "CFBundleLoadExecutable",
    "CFDataCreate",
    "CFDateCreate",
    "CFDictionaryCreate",
    "CFDictionaryCreateMutable",
    "CFNumberCreate",
    "CFNumberGetValue",
    "CFStringCreateMutableCopy",
    "CFStringCreateWithBytes",
    "CFStringCreateWithCString",
    "CFStringCreateWithCharacters",
    "CFStringGetCString",
    "CFURLCopyAbsoluteURL",
    "CFURLCopyLastPathComponent",
    "CFURLCreateCopyAppendingPathComponent",
    "CFURLCreateCopyDeletingLastPathComponent",
    "CFURLCreateFromFSRef",
    "CFURLGetFSRef",
    "CGBeginDisplayConfiguration",
    "CGCancelDisplayConfiguration",
    "CGCaptureAllDisplays",
    "CGCaptureAllDisplaysWithOptions",
    "CGColorCreate",
    "CGColorCreateGenericRGB",
    "CGColorSpaceCreateDeviceRGB",
    "CGColorSpaceCreateWithName",
    "CGCompleteDisplayConfiguration",
    "CGConfigureDisplayMirrorOfDisplay",
    "CGConfigureDisplayMode",
    "CGConfigureDisplayOrigin",
    "CGConfigureDisplayStereoOperation",
    "CGConfigureDisplayWithDisplayMode",
    "CGDataConsumerCreateWithCFData",
    "CGDataProviderCreateWithCFData",
    "CGDisplayAvailableModes",
    "CGDisplayBeamPosition",
    "CGDisplayBestModeForParameters",
    "CGDisplayBestModeForParametersAndRefreshRate",
    "CGDisplayBestModeForParametersAndRefreshRateWithProperty",
    "CGDisplayBounds",
    "CGDisplayCanSetPalette",
    "CGDisplayCapture",
    "CGDisplayCaptureWithOptions",
    "CGDisplayCopyAllDisplayModes",
    "CGDisplayCopyColorSpace",
    "CGDisplayCopyDisplayMode",
    "CGDisplayCreateImage",
    "CGDisplayCreateImageForRect",
    "CGDisplayCurrentMode",
    "CGDisplayGammaTableCapacity",
    "CGDisplayGetDrawingContext",
    "CGDisplayHideCursor",
    "CGDisplayIDToOpenGLDisplayMask",
    "CGDisplayIOServicePort",
    "CGDisplayIsActive",
    "CGDisplayIsAlwaysInMirrorSet",
    "CGDisplayIsAsleep",
    "CGDisplayIsBuiltin",
    "CGDisplayIsCaptured",
    "CGDisplayIsInHWMirrorSet",
    "CGDisplayIsInMirrorSet",
    "CGDisplayIsMain",
    "CGDisplayIsOnline",
    "CGDisplayIsStereo",
    "CGDisplayMirrorsDisplay",
    "CGDisplayModeCopyPixelEncoding",
    "CGDisplayModeGetHeight",
    "CGDisplayModeGetIODisplayModeID",
    "CGDisplayModeGetIOFlags",
    "CGDisplayModeGetPixelHeight",
    "CGDisplayModeGetPixelWidth",
    "CGDisplayModeGetRefreshRate",
    "CGDisplayModeGetWidth",
    "CGDisplayModeIsUsableForDesktopGUI",
    "CGDisplayModelNumber",
    "CGDisplayMoveCursorToPoint",
    "CGDisplayPixelsHigh",
    "CGDisplayPixelsWide",
    "CGDisplayPrimaryDisplay",
    "CGDisplayRegisterReconfigurationCallback",
    "CGDisplayRelease",
    "CGDisplayRemoveReconfigurationCallback",
    "CGDisplayRotation",
    "CGDisplayScreenSize",
    "CGDisplaySerialNumber",
    "CGDisplaySetDisplayMode",
    "CGDisplaySetStereoOperation",
    "CGDisplayShowCursor",
    "CGDisplaySwitchToMode",
    "CGDisplayUnitNumber",
    "CGDisplayUsesOpenGLAcceleration",
    "CGDisplayVendorNumber",
    "CGDisplayWaitForBeamPositionOutsideLines",
    "CGGetActiveDisplayList",
    "CGGetDisplayTransferByFormula",
    "CGGetDisplayTransferByTable",
    "CGGetDisplaysWithOpenGLDisplayMask",
    "CGGetDisplaysWithPoint",
    "CGGetDisplaysWithRect",
    "CGGetLastMouseDelta",
    "CGGetOnlineDisplayList",
    "CGLayerCreateWithContext",
    "CGMainDisplayID",
    "CGOpenGLDisplayMaskToDisplayID",
    "CGReleaseAllDisplays",
    "CGSetDisplayTransferByByteTable",
    "CGSetDisplayTransferByFormula",
    "CGSetDisplayTransferByTable",
    "CGShieldingWindowID",
    "CGShieldingWindowLevel",
    "FSFindFolder",
    "FSGetCatalogInfo",
    "FSpMakeFSRef",
    "IODisplayCreateInfoDictionary",
    "IOServiceRequestProbe",
};

// Compares the characters, since the default order on these pointers would compare addresses. The
// order is strcmp's byte order, with capitals before small letters:
// "CGDisplayModeIsUsableForDesktopGUI" precedes "CGDisplayModelNumber" because 'I' sorts before
// 'l', and "CFArrayCreate" precedes the longer "CFArrayCreateMutable". A name added to the table
// must be placed by this same order.
bool Less(const char *a, const char *b) { return std::strcmp(a, b) < 0; }

// Answers from the table alone, whatever the loaded release exports. The name must not be null,
// because Less hands it to strcmp.
bool TakesFault(const char *function) {
  // The search halves the range at each step and relies on the table being sorted by Less; one
  // entry out of place can hide itself or its neighbours without any error. Only a full,
  // case-exact name matches, so the start of a listed name is not found unless it is listed
  // itself.
  return std::binary_search(std::begin(kFaultable), std::end(kFaultable), function, Less);
}

}  // namespace

// Needs no system lock, as the table is constant. SimCountsCalls asks this function first, so
// adding a name here also makes that function report it as counted once it is exported.
extern "C" int SimCanFail(const char *function) {
  // The order of the tests matters: null is stopped before strcmp sees it, and the symbol lookup
  // in Exports runs only for a listed name. "CGColorRelease" is not in the table and gives 0
  // without a lookup, while "CGDisplayCopyDisplayMode" is listed and gives 1 only if the release
  // exports it.
  return function && TakesFault(function) && qzx_quartz::Exports(function) ? 1 : 0;
}
