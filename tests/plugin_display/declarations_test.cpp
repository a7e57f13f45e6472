// The members of CGDisplayQZX as the host received them, declaration for declaration and in
// registration order, at every host level (the legacy layout at level 9 included).
#include "display_fixture.h"

namespace display_test {
namespace {

class DeclarationsTest : public DisplayTest {
 protected:
  // The declarations of one kind of member of `cls`, in the order the host holds them.
  std::vector<std::string> Declarations(const char *cls, qzxhost::MemberKind kind) {
    std::vector<std::string> declarations;
    for (const qzxhost::MemberInfo &m : host_->Members(cls))
      if (m.kind == kind) declarations.push_back(m.declaration);
    return declarations;
  }
};

const std::vector<std::string> kMethods = {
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
    "BestModeForParameters(BitsPerPixel as integer, Width as integer, Height as integer, byref ExactMatch as boolean) as Dictionary",
    "BestModeForParametersAndRefreshRate(BitsPerPixel as integer, Width as integer, Height as integer, RefreshRate as integer, byref ExactMatch as boolean) as Dictionary",
    "BestModeForParametersAndRefreshRateWithProperty(BitsPerPixel as integer, Width as integer, Height as integer, RefreshRate as integer, propertyName as string, byref ExactMatch as boolean) as Dictionary",
    "SwitchToMode(Mode as Dictionary) as integer",
    "SetDisplayTransferFormula(formula as CGDisplayTransferFormulaQZX) as integer",
    "GetDisplayTransferFormula(byref formula as CGDisplayTransferFormulaQZX) as integer",
    "SetDisplayTransferByTable(count as integer, red as memoryblock, green as memoryblock, blue as memoryblock) as integer",
    "GetDisplayTransferByTable(capacity as integer, red as memoryblock, green as memoryblock, blue as memoryblock, byref samplecount as integer) as integer",
    "SetDisplayTransferByByteTable(count as integer, red as memoryblock, green as memoryblock, blue as memoryblock) as integer",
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

const std::vector<std::string> kSharedMethods = {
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

const std::vector<std::string> kConstants = {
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

TEST_P(DeclarationsTest, DisplayClassMembersInRegistrationOrder) {
  using qzxhost::MemberKind;
  EXPECT_EQ(Declarations("CGDisplayQZX", MemberKind::Method), kMethods);
  EXPECT_EQ(Declarations("CGDisplayQZX", MemberKind::SharedMethod), kSharedMethods);
  EXPECT_EQ(Declarations("CGDisplayQZX", MemberKind::Constant), kConstants);
  EXPECT_TRUE(Declarations("CGDisplayQZX", MemberKind::SharedProperty).empty());
  EXPECT_TRUE(Declarations("CGDisplayQZX", MemberKind::Event).empty());

  // Handle: a read-only Integer read by the host's standard getter.
  std::vector<qzxhost::MemberInfo> properties;
  for (const qzxhost::MemberInfo &m : host_->Members("CGDisplayQZX"))
    if (m.kind == MemberKind::Property) properties.push_back(m);
  ASSERT_EQ(properties.size(), 1u);
  EXPECT_EQ(properties[0].name, "Handle");
  EXPECT_EQ(properties[0].declaration, "Handle As Integer");
  EXPECT_TRUE(properties[0].readable);
  EXPECT_FALSE(properties[0].writable);
}

// Every class is registered without a superclass.
TEST_P(DeclarationsTest, NoClassHasASuperclass) {
  for (const char *cls : {"CGDisplayTransferFormulaQZX", "CGDisplayQZX", "CGDisplayConfigQZX",
                          "CGDisplayModeQZX", "CGDisplayReconfigurationEventQZX"}) {
    ASSERT_TRUE(host_->HasClass(cls)) << cls;
    EXPECT_EQ(host_->SuperclassName(cls), "") << cls;
  }
}

INSTANTIATE_OVER_HOST_LEVELS(DeclarationsTest);

}  // namespace
}  // namespace display_test
