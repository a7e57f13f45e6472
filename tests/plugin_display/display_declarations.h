// The declarations of CGDisplayQZX's members as documented, in registration order: the one
// table the suites that check the registered class compare with.
#ifndef TESTS_PLUGIN_DISPLAY_DECLARATIONS_H
#define TESTS_PLUGIN_DISPLAY_DECLARATIONS_H

#include <vector>

namespace display_test {

// The methods.
inline const std::vector<const char *> &DisplayMethods() {
  // The test copies this list to strings and compares it with the host's list as whole vectors, so
  // the number of entries, their order, letter case and spacing all count: swapping two entries
  // fails just as a missing one does. A declaration too long for one line is split into adjacent
  // literals that the compiler joins, so the first piece must end in a space and no comma may
  // follow it. A comma there would make two entries of one declaration, while a comma forgotten
  // between two declarations would still compile and merge them into one.
  static const std::vector<const char *> declarations = {
      "SetRotation(angle as integer) as integer",
      "SetStereoOperation(stereo as boolean, forceBlueLine as boolean, option as integer) as integer",
      "CreateImageForRect(rect as CGRectQZX) as CGImageQZX",
      "CreateImage as CGImageQZX",
      "ShieldingWindowID as UInt32",
      "DrawingContext as CGContextQZX",
      "AllDisplayModes as CGDisplayModeQZX()",
      "DisplayMode as CGDisplayModeQZX",
      "SetDisplayMode(mode as CGDisplayModeQZX) as integer",
      "OpenGLDisplayMask as integer",
      "ScreenSizeWidth as double",
      "ScreenSizeHeight as double",
      "UsesOpenGLAcceleration as boolean",
      "ColorSpace as CGColorSpaceQZX",
      "Rotation as double",
      "PrimaryDisplay as CGDisplayQZX",
      "MirrorsDisplay as CGDisplayQZX",
      "UnitNumber as integer",
      "VendorNumber as integer",
      "ModelNumber as integer",
      "SerialNumber as integer",
      "IsStereo as boolean",
      "IsInHWMirrorSet as boolean",
      "IsAlwaysInMirrorSet as boolean",
      "IsInMirrorSet as boolean",
      "IsOnline as boolean",
      "IsMain as boolean",
      "IsBuiltin as boolean",
      "IsAsleep as boolean",
      "IsActive as boolean",
      "Info as Dictionary",
      "PixelsWide as integer",
      "PixelsHigh as integer",
      "Bounds as CGRectQZX",
      "AvailableModes as Dictionary()",
      "CurrentMode as Dictionary",
      "BestModeForParameters(BitsPerPixel as integer, Width as integer, Height as integer, byref ExactMatch as "
      "boolean) as Dictionary",
      "BestModeForParametersAndRefreshRate(BitsPerPixel as integer, Width as integer, Height as integer, RefreshRate "
      "as integer, byref ExactMatch as boolean) as Dictionary",
      "BestModeForParametersAndRefreshRateWithProperty(BitsPerPixel as integer, Width as integer, Height as integer, "
      "RefreshRate as integer, propertyName as string, byref ExactMatch as boolean) as Dictionary",
      "SwitchToMode(Mode as Dictionary) as integer",
      "SetDisplayTransferFormula(formula as CGDisplayTransferFormulaQZX) as integer",
      "GetDisplayTransferFormula(byref formula as CGDisplayTransferFormulaQZX) as integer",
      "SetDisplayTransferByTable(count as integer, red as memoryblock, green as memoryblock, blue as memoryblock) as "
      "integer",
      "GetDisplayTransferByTable(capacity as integer, red as memoryblock, green as memoryblock, blue as memoryblock, "
      "byref samplecount as integer) as integer",
      "SetDisplayTransferByByteTable(count as integer, red as memoryblock, green as memoryblock, blue as memoryblock) "
      "as integer",
      "IsCaptured as boolean",
      "CaptureWithOptions(options as integer) as integer",
      "Capture as integer",
      "Release as integer",
      "HideCursor as integer",
      "ShowCursor as integer",
      "MoveCursorToPoint(x as double, y as double) as integer",
      "CanSetPalette as boolean",
      "WaitForBeamPositionOutsideLines(upperScanLine as UInt32, lowerScanLine as UInt32) as integer",
      "BeamPosition as UInt32",
      "IOServicePort as ptr",
  };
  // The vector is built on the first call and lives until the program ends, so callers may hold
  // the reference. Its elements are pointers, and comparing them directly would compare addresses,
  // not text; hence the conversion to std::string before the test compares.
  return declarations;
}

// The shared methods.
inline const std::vector<const char *> &DisplaySharedMethods() {
  // GetDisplaysWithPoint and GetDisplaysWithRect each appear twice, once taking plain doubles and
  // once taking a CGPointQZX or CGRectQZX. Each overload is a registration of its own, so both
  // entries must stay, in these positions.
  static const std::vector<const char *> declarations = {
      "GetLastMouseDelta(byref deltax as integer, byref deltay as integer)",
      "ShieldingWindowLevel as Int32",
      "GetDisplaysWithOpenGLDisplayMask(mask as integer) as CGDisplayQZX()",
      "GetDisplaysWithPoint(x as double, y as double) as CGDisplayQZX()",
      "GetDisplaysWithRect(x as double, y as double, w as double, h as double) as CGDisplayQZX()",
      "GetDisplaysWithPoint(cgpoint as CGPointQZX) as CGDisplayQZX()",
      "GetDisplaysWithRect(cgrect as CGRectQZX) as CGDisplayQZX()",
      "GetActiveDisplayList as CGDisplayQZX()",
      "GetOnlineDisplayList as CGDisplayQZX()",
      "MainDisplay as CGDisplayQZX",
      "CaptureAllDisplaysWithOptions(options as integer) as integer",
      "CaptureAllDisplays as integer",
      "ReleaseAllDisplays as integer",
      "RestoreColorSyncSettings",
  };
  // The host's members are filtered by kind before the comparison, so order is checked only within
  // a kind. A method that changes between instance and shared must move to the other table.
  return declarations;
}

// The constants, with their values.
inline const std::vector<const char *> &DisplayConstants() {
  // The value is part of the compared text: numbers stand bare, strings keep their escaped quotes.
  // A value can't be worked out from its name: kCGDisplayWidth holds "Width", but
  // kCGDisplayBytesPerRow holds its own full name.
  static const std::vector<const char *> declarations = {
      "kCGCaptureNoOptions = 0",
      "kCGCaptureNoFill = 1",
      "kCGDisplayWidth = \"Width\"",
      "kCGDisplayHeight = \"Height\"",
      "kCGDisplayMode = \"Mode\"",
      "kCGDisplayBitsPerPixel = \"BitsPerPixel\"",
      "kCGDisplayBitsPerSample = \"BitsPerSample\"",
      "kCGDisplaySamplesPerPixel = \"SamplesPerPixel\"",
      "kCGDisplayRefreshRate = \"RefreshRate\"",
      "kCGDisplayModeUsableForDesktopGUI = \"UsableForDesktopGUI\"",
      "kCGDisplayIOFlags = \"IOFlags\"",
      "kCGDisplayBytesPerRow = \"kCGDisplayBytesPerRow\"",
      "kCGIODisplayModeID = \"IODisplayModeID\"",
      "kCGDisplayModeIsSafeForHardware = \"kCGDisplayModeIsSafeForHardware\"",
      "kCGDisplayModeIsInterlaced = \"kCGDisplayModeIsInterlaced\"",
      "kCGDisplayModeIsStretched = \"kCGDisplayModeIsStretched\"",
      "kCGDisplayModeIsTelevisionOutput = \"kCGDisplayModeIsTelevisionOutput\"",
  };
  // The same three lists serve every host level, with no branch on the level, so a member
  // registered at only some levels would fail the comparison at the others.
  return declarations;
}

}  // namespace display_test

#endif
