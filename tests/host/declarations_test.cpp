// The declaration parser: every member declaration the plug-in registers or looks up parses
// to the right signature; malformed ones give a reason.
#include <gtest/gtest.h>

#include "declarations.h"

namespace {

using qzx_host::ConstantDecl;
using qzx_host::ParseConstantDeclaration;
using qzx_host::ParseMethodDeclaration;
using qzx_host::Signature;
using qzx_host::TypeRef;

// "Name(byref Type, Assigns Type) As Type", the canonical spelling of a signature.
std::string Canonical(const Signature &s) {
  // The parentheses are written even when the declaration has none, so "BeamPosition as UInt32"
  // and a declaration with an empty list come out alike, as "BeamPosition() As UInt32" does.
  std::string out = s.name + "(";
  for (size_t i = 0; i < s.params.size(); ++i) {
    // The separator goes in front of each parameter except the first, so an empty or one-parameter
    // list has no stray comma.
    if (i) out += ", ";
    // The two flags are tested separately and printed in lower case before the type. "Value(key As
    // Variant, Assigns _value As Variant)" becomes "Value(Variant, assigns Variant)".
    if (s.params[i].byRef) out += "byref ";
    if (s.params[i].assigns) out += "assigns ";
    // Parameter names are left out because they are no part of what a signature is compared by.
    // Built-in types come back in one spelling, so "integer" gives Int32, while a class name such
    // as memoryblock keeps the spelling of the declaration.
    out += s.params[i].type.Text();
  }
  out += ")";
  // A base of None stands for a member without a result, so "Complete(options as integer)" ends at
  // the closing parenthesis.
  if (s.result.base != TypeRef::None) out += " As " + s.result.Text();
  return out;
}

// One row of a table: the text given to the parser and the exact text that Canonical must build
// from the result. A change to the format in Canonical therefore needs the same change in every
// expected string.
struct MethodCase {
  const char *declaration;
  const char *canonical;
};

// Every member and event declaration that the plug-in registers or looks up.
const MethodCase kPluginDeclarations[] = {
    {"AllDisplayModes as CGDisplayModeQZX()", "AllDisplayModes() As CGDisplayModeQZX()"},
    {"AvailableModes as Dictionary()", "AvailableModes() As Dictionary()"},
    {"BeamPosition as UInt32", "BeamPosition() As UInt32"},
    {"BestModeForParameters(BitsPerPixel as integer, Width as integer, Height as integer, byref ExactMatch as boolean) "
     "as Dictionary",
     "BestModeForParameters(Int32, Int32, Int32, byref Boolean) As Dictionary"},
    {"BestModeForParametersAndRefreshRate(BitsPerPixel as integer, Width as integer, Height as integer, RefreshRate as "
     "integer, byref ExactMatch as boolean) as Dictionary",
     "BestModeForParametersAndRefreshRate(Int32, Int32, Int32, Int32, byref Boolean) As Dictionary"},
    {"BestModeForParametersAndRefreshRateWithProperty(BitsPerPixel as integer, Width as integer, Height as integer, "
     "RefreshRate as integer, propertyName as string, byref ExactMatch as boolean) as Dictionary",
     "BestModeForParametersAndRefreshRateWithProperty(Int32, Int32, Int32, Int32, String, byref Boolean) As "
     "Dictionary"},
    {"Bounds as CGRectQZX", "Bounds() As CGRectQZX"},
    {"CanSetPalette as boolean", "CanSetPalette() As Boolean"},
    {"Capture as integer", "Capture() As Int32"},
    {"CaptureAllDisplays as integer", "CaptureAllDisplays() As Int32"},
    {"CaptureAllDisplaysWithOptions(options as integer) as integer", "CaptureAllDisplaysWithOptions(Int32) As Int32"},
    {"CaptureWithOptions(options as integer) as integer", "CaptureWithOptions(Int32) As Int32"},
    {"ColorSpace as CGColorSpaceQZX", "ColorSpace() As CGColorSpaceQZX"},
    {"Complete(options as integer)", "Complete(Int32)"},
    {"Constructor(bytes as Integer)", "Constructor(Int32)"},
    {"CreateImage as CGImageQZX", "CreateImage() As CGImageQZX"},
    {"CreateImageForRect(rect as CGRectQZX) as CGImageQZX", "CreateImageForRect(CGRectQZX) As CGImageQZX"},
    {"CurrentMode as Dictionary", "CurrentMode() As Dictionary"},
    {"DisplayMode as CGDisplayModeQZX", "DisplayMode() As CGDisplayModeQZX"},
    {"DisplayMode(display as CGDisplayQZX, mode as CGDisplayModeQZX)", "DisplayMode(CGDisplayQZX, CGDisplayModeQZX)"},
    {"DisplayReconfiguration(DisplayID as integer, flags as integer)", "DisplayReconfiguration(Int32, Int32)"},
    {"DrawingContext as CGContextQZX", "DrawingContext() As CGContextQZX"},
    {"GetActiveDisplayList as CGDisplayQZX()", "GetActiveDisplayList() As CGDisplayQZX()"},
    {"GetDisplayTransferByTable(capacity as integer, red as memoryblock, green as memoryblock, blue as memoryblock, "
     "byref samplecount as integer) as integer",
     "GetDisplayTransferByTable(Int32, memoryblock, memoryblock, memoryblock, byref Int32) As Int32"},
    {"GetDisplayTransferFormula(byref formula as CGDisplayTransferFormulaQZX) as integer",
     "GetDisplayTransferFormula(byref CGDisplayTransferFormulaQZX) As Int32"},
    {"GetDisplaysWithOpenGLDisplayMask(mask as integer) as CGDisplayQZX()",
     "GetDisplaysWithOpenGLDisplayMask(Int32) As CGDisplayQZX()"},
    {"GetDisplaysWithPoint(cgpoint as CGPointQZX) as CGDisplayQZX()",
     "GetDisplaysWithPoint(CGPointQZX) As CGDisplayQZX()"},
    {"GetDisplaysWithPoint(x as double, y as double) as CGDisplayQZX()",
     "GetDisplaysWithPoint(Double, Double) As CGDisplayQZX()"},
    {"GetDisplaysWithRect(cgrect as CGRectQZX) as CGDisplayQZX()", "GetDisplaysWithRect(CGRectQZX) As CGDisplayQZX()"},
    {"GetDisplaysWithRect(x as double, y as double, w as double, h as double) as CGDisplayQZX()",
     "GetDisplaysWithRect(Double, Double, Double, Double) As CGDisplayQZX()"},
    {"GetLastMouseDelta(byref deltax as integer, byref deltay as integer)",
     "GetLastMouseDelta(byref Int32, byref Int32)"},
    {"GetOnlineDisplayList as CGDisplayQZX()", "GetOnlineDisplayList() As CGDisplayQZX()"},
    {"Height as integer", "Height() As Int32"},
    {"HideCursor as integer", "HideCursor() As Int32"},
    {"IODisplayModeID as Int32", "IODisplayModeID() As Int32"},
    {"IOFlags as UInt32", "IOFlags() As UInt32"},
    {"IOServicePort as ptr", "IOServicePort() As Ptr"},
    {"Info as Dictionary", "Info() As Dictionary"},
    {"IsActive as boolean", "IsActive() As Boolean"},
    {"IsAlwaysInMirrorSet as boolean", "IsAlwaysInMirrorSet() As Boolean"},
    {"IsAsleep as boolean", "IsAsleep() As Boolean"},
    {"IsBuiltin as boolean", "IsBuiltin() As Boolean"},
    {"IsCaptured as boolean", "IsCaptured() As Boolean"},
    {"IsInHWMirrorSet as boolean", "IsInHWMirrorSet() As Boolean"},
    {"IsInMirrorSet as boolean", "IsInMirrorSet() As Boolean"},
    {"IsMain as boolean", "IsMain() As Boolean"},
    {"IsOnline as boolean", "IsOnline() As Boolean"},
    {"IsStereo as boolean", "IsStereo() As Boolean"},
    {"IsUsableForDesktopGUI as boolean", "IsUsableForDesktopGUI() As Boolean"},
    {"Key(index As Integer) As Variant", "Key(Int32) As Variant"},
    {"MainDisplay as CGDisplayQZX", "MainDisplay() As CGDisplayQZX"},
    {"MirrorOfDisplay(display as CGDisplayQZX, master as CGDisplayQZX)", "MirrorOfDisplay(CGDisplayQZX, CGDisplayQZX)"},
    {"MirrorsDisplay as CGDisplayQZX", "MirrorsDisplay() As CGDisplayQZX"},
    {"Mode(display as CGDisplayQZX, mode as Dictionary)", "Mode(CGDisplayQZX, Dictionary)"},
    {"ModelNumber as integer", "ModelNumber() As Int32"},
    {"MoveCursorToPoint(x as double, y as double) as integer", "MoveCursorToPoint(Double, Double) As Int32"},
    {"OpenGLDisplayMask as integer", "OpenGLDisplayMask() As Int32"},
    {"Origin(display as CGDisplayQZX, x as integer, y as integer)", "Origin(CGDisplayQZX, Int32, Int32)"},
    {"PixelEncoding as string", "PixelEncoding() As String"},
    {"PixelHeight as integer", "PixelHeight() As Int32"},
    {"PixelWidth as integer", "PixelWidth() As Int32"},
    {"PixelsHigh as integer", "PixelsHigh() As Int32"},
    {"PixelsWide as integer", "PixelsWide() As Int32"},
    {"PrimaryDisplay as CGDisplayQZX", "PrimaryDisplay() As CGDisplayQZX"},
    {"RefreshRate as double", "RefreshRate() As Double"},
    {"Release as integer", "Release() As Int32"},
    {"ReleaseAllDisplays as integer", "ReleaseAllDisplays() As Int32"},
    {"Rotation as double", "Rotation() As Double"},
    {"ScreenSizeHeight as double", "ScreenSizeHeight() As Double"},
    {"ScreenSizeWidth as double", "ScreenSizeWidth() As Double"},
    {"SerialNumber as integer", "SerialNumber() As Int32"},
    {"SetDisplayMode(mode as CGDisplayModeQZX) as integer", "SetDisplayMode(CGDisplayModeQZX) As Int32"},
    {"SetDisplayTransferByByteTable(count as integer, red as memoryblock, green as memoryblock, blue as memoryblock) "
     "as integer",
     "SetDisplayTransferByByteTable(Int32, memoryblock, memoryblock, memoryblock) As Int32"},
    {"SetDisplayTransferByTable(count as integer, red as memoryblock, green as memoryblock, blue as memoryblock) as "
     "integer",
     "SetDisplayTransferByTable(Int32, memoryblock, memoryblock, memoryblock) As Int32"},
    {"SetDisplayTransferFormula(formula as CGDisplayTransferFormulaQZX) as integer",
     "SetDisplayTransferFormula(CGDisplayTransferFormulaQZX) As Int32"},
    {"SetRotation(angle as integer) as integer", "SetRotation(Int32) As Int32"},
    {"SetStereoOperation(stereo as boolean, forceBlueLine as boolean, option as integer) as integer",
     "SetStereoOperation(Boolean, Boolean, Int32) As Int32"},
    {"ShieldingWindowID as UInt32", "ShieldingWindowID() As UInt32"},
    {"ShieldingWindowLevel as Int32", "ShieldingWindowLevel() As Int32"},
    {"ShowCursor as integer", "ShowCursor() As Int32"},
    {"StereoOperation(display as CGDisplayQZX, stereo as Boolean, forceBlueLine as Boolean)",
     "StereoOperation(CGDisplayQZX, Boolean, Boolean)"},
    {"SwitchToMode(Mode as Dictionary) as integer", "SwitchToMode(Dictionary) As Int32"},
    {"TrueItem(Index as integer) as Folderitem", "TrueItem(Int32) As Folderitem"},
    {"UnitNumber as integer", "UnitNumber() As Int32"},
    {"UsesOpenGLAcceleration as boolean", "UsesOpenGLAcceleration() As Boolean"},
    {"Value(key As Variant) As Variant", "Value(Variant) As Variant"},
    {"Value(key As Variant, Assigns _value As Variant)", "Value(Variant, assigns Variant)"},
    {"VarType(value As Variant) As Int32", "VarType(Variant) As Int32"},
    {"VendorNumber as integer", "VendorNumber() As Int32"},
    {"WaitForBeamPositionOutsideLines(upperScanLine as UInt32, lowerScanLine as UInt32) as integer",
     "WaitForBeamPositionOutsideLines(UInt32, UInt32) As Int32"},
    {"Width as integer", "Width() As Int32"},
};

// What the parser offers beyond them: Color, ByVal, array parameters, free spacing.
const MethodCase kMethods[] = {
    {"Constructor", "Constructor()"},
    {"Tint(c As Color) As Color", "Tint(Color) As Color"},
    {"Fill(ByVal a As Int64, list() As Single)", "Fill(Int64, Single())"},
    {"  Spaced ( a  as  Double ,b as string )as  boolean ", "Spaced(Double, String) As Boolean"},
};

// Taking the array by reference lets N be deduced from the table, so tables of different lengths
// can be passed without a separate count and the range loop still knows where each one ends.
template <size_t N>
void ExpectSignatures(const MethodCase (&cases)[N]) {
  for (const MethodCase &c : cases) {
    // Signature and error are new for each case, so parameters or flags left from one declaration
    // cannot show up in the canonical text of the next.
    Signature s;
    std::string error;
    // A failed parse ends the helper here, because comparing a half-filled signature would only
    // add noise. The rest of that table is then not run. ASSERT_TRUE returns without a value,
    // which is why this helper has to return void.
    ASSERT_TRUE(ParseMethodDeclaration(c.declaration, &s, &error)) << c.declaration << ": " << error;
    // The left side is a std::string, so this compares characters and not pointers. It is an
    // EXPECT, so one wrong signature does not hide the others in the table.
    EXPECT_EQ(Canonical(s), c.canonical) << c.declaration;
  }
}

// Overloads have a row each, such as the two forms of GetDisplaysWithPoint, one with a CGPointQZX
// and one with two Doubles. A declaration newly used by the plug-in belongs in this table with its
// canonical form.
TEST(Declarations, EveryPluginDeclarationParsesToItsSignature) { ExpectSignatures(kPluginDeclarations); }

// In "Fill(ByVal a As Int64, list() As Single)" ByVal leaves no mark, as it is the plain way of
// passing, and the parentheses after the name move to the type: "Fill(Int64, Single())".
// "Constructor" alone shows that both the list and the result may be left out.
TEST(Declarations, MethodDeclarationsParseToTheirSignatures) { ExpectSignatures(kMethods); }

// Parses both texts of a pair and compares the signatures with SameAs. The pairs that must differ
// do so in the number of parameters, a type's width, byref or the result. The last pair writes the
// array parentheses once after the name and once after the type, and both mean the same parameter.
TEST(Declarations, LookupsMatchIgnoringCaseSpacingAndParameterNames) {
  const struct {
    const char *a;
    const char *b;
    // The answer expected of SameAs. Both declarations have to parse in either case, so a pair
    // marked false is still two valid declarations.
    bool same;
  } kPairs[] = {
      {"TrueItem(Index as integer) as Folderitem", "trueitem( i AS Int32 )AS FOLDERITEM", true},
      {"Value(key As Variant) As Variant", "Value(k As Variant, Assigns v As Variant)", false},
      {"Constructor(bytes as Integer)", "Constructor(bytes as Int64)", false},
      {"F(byref a As Integer)", "F(a As Integer)", false},
      {"F(a As Integer) As Integer", "F(a As Integer)", false},
      {"F(a() As Integer)", "F(a As Integer())", true},
  };
  for (const auto &p : kPairs) {
    // Both signatures start empty for each pair, so the comparison sees only what these two parses
    // filled in.
    Signature a, b;
    std::string error;
    // The error string is shared by the two parses, but each assertion prints it straight after
    // its own parse, so the message belongs to the declaration that failed.
    ASSERT_TRUE(ParseMethodDeclaration(p.a, &a, &error)) << error;
    ASSERT_TRUE(ParseMethodDeclaration(p.b, &b, &error)) << error;
    // A bare true or false would not tell which pair went wrong, so both declarations are added to
    // the message.
    EXPECT_EQ(a.SameAs(b), p.same) << p.a << " vs " << p.b;
  }
}

// For each bad declaration the parser has to return false and say why. An empty text and "As
// Integer" give the same reason, since a leading As is not taken for a member name. Text after a
// complete signature is an error too, so "extra" behind the result type is named in the reason and
// not ignored.
TEST(Declarations, MalformedMethodsAreRefusedWithAReason) {
  const struct {
    const char *declaration;
    // A fragment that must occur somewhere in the error, not the whole message. The parser may
    // word the rest freely, as in the row for Optional, which only asks for "not supported".
    const char *reason;
  } kBad[] = {
      {"", "member name expected"},
      {"Broken(a As) As Integer", "type name expected"},
      {"Broken(a Integer)", "'As' expected after parameter 'a'"},
      {"Broken(a As Integer", "',' or ')' expected"},
      {"Broken(a As Integer) As", "type name expected"},
      {"Broken(Assigns a As Integer, b As Integer)", "only the last parameter may be Assigns"},
      {"Broken(a As Integer = 3)", "default values are not supported"},
      {"Broken(Optional a As Integer)", "not supported"},
      {"Broken(a As Integer) As Integer extra", "unexpected 'extra'"},
      {"Broken(a As Integer; b As Integer)", "unexpected character ';'"},
      {"As Integer", "member name expected"},
  };
  for (const auto &c : kBad) {
    Signature s;
    // A new string per case matters here because several rows expect the same reason. With a
    // shared one, "type name expected" from an earlier row could satisfy a later row for which the
    // parser wrote nothing.
    std::string error;
    // Both checks are EXPECTs, so a declaration that is wrongly accepted still has its error text
    // examined and the remaining rows still run.
    EXPECT_FALSE(ParseMethodDeclaration(c.declaration, &s, &error)) << c.declaration;
    // When the fragment is missing, the message shows the text that the parser did give, which is
    // needed to tell a changed wording from a wrong reason.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.declaration << " gave: " << error;
  }
}

// Checks name, type and value of each constant. No row has an As clause, so the type has to come
// from the literal: bare digits give Int32 and quoted text gives String.
TEST(Declarations, EveryPluginConstantParsesToItsValue) {
  const struct {
    const char *declaration;
    const char *name;
    TypeRef::Base type;
    // String rows expect 0 here and Int32 rows expect an empty text, because the loop compares
    // both fields in every row.
    long long integer;
    // The text without its quotes. In some rows it equals the constant's own name, as for
    // kCGDisplayBytesPerRow, and in others it is shorter, as "Width" for kCGDisplayWidth, so it
    // cannot be derived from the name.
    const char *text;
  } kCases[] = {
      {"kCGCaptureNoOptions = 0", "kCGCaptureNoOptions", TypeRef::Int32, 0, ""},
      {"kCGCaptureNoFill = 1", "kCGCaptureNoFill", TypeRef::Int32, 1, ""},
      {"kCGDisplayBeginConfigurationFlag = 1", "kCGDisplayBeginConfigurationFlag", TypeRef::Int32, 1, ""},
      {"kCGDisplayMovedFlag = 2", "kCGDisplayMovedFlag", TypeRef::Int32, 2, ""},
      {"kCGDisplaySetMainFlag = 4", "kCGDisplaySetMainFlag", TypeRef::Int32, 4, ""},
      {"kCGDisplaySetModeFlag = 8", "kCGDisplaySetModeFlag", TypeRef::Int32, 8, ""},
      {"kCGDisplayAddFlag = 16", "kCGDisplayAddFlag", TypeRef::Int32, 16, ""},
      {"kCGDisplayRemoveFlag = 32", "kCGDisplayRemoveFlag", TypeRef::Int32, 32, ""},
      {"kCGDisplayEnabledFlag = 256", "kCGDisplayEnabledFlag", TypeRef::Int32, 256, ""},
      {"kCGDisplayDisabledFlag = 512", "kCGDisplayDisabledFlag", TypeRef::Int32, 512, ""},
      {"kCGDisplayMirrorFlag = 1024", "kCGDisplayMirrorFlag", TypeRef::Int32, 1024, ""},
      {"kCGDisplayUnMirrorFlag = 2048", "kCGDisplayUnMirrorFlag", TypeRef::Int32, 2048, ""},
      {"kCGDisplayDesktopShapeChangedFlag = 4096", "kCGDisplayDesktopShapeChangedFlag", TypeRef::Int32, 4096, ""},
      {"kCGDisplayWidth = \"Width\"", "kCGDisplayWidth", TypeRef::String, 0, "Width"},
      {"kCGDisplayHeight = \"Height\"", "kCGDisplayHeight", TypeRef::String, 0, "Height"},
      {"kCGDisplayMode = \"Mode\"", "kCGDisplayMode", TypeRef::String, 0, "Mode"},
      {"kCGDisplayBitsPerPixel = \"BitsPerPixel\"", "kCGDisplayBitsPerPixel", TypeRef::String, 0, "BitsPerPixel"},
      {"kCGDisplayBitsPerSample = \"BitsPerSample\"", "kCGDisplayBitsPerSample", TypeRef::String, 0, "BitsPerSample"},
      {"kCGDisplaySamplesPerPixel = \"SamplesPerPixel\"", "kCGDisplaySamplesPerPixel", TypeRef::String, 0,
       "SamplesPerPixel"},
      {"kCGDisplayRefreshRate = \"RefreshRate\"", "kCGDisplayRefreshRate", TypeRef::String, 0, "RefreshRate"},
      {"kCGDisplayModeUsableForDesktopGUI = \"UsableForDesktopGUI\"", "kCGDisplayModeUsableForDesktopGUI",
       TypeRef::String, 0, "UsableForDesktopGUI"},
      {"kCGDisplayIOFlags = \"IOFlags\"", "kCGDisplayIOFlags", TypeRef::String, 0, "IOFlags"},
      {"kCGDisplayBytesPerRow = \"kCGDisplayBytesPerRow\"", "kCGDisplayBytesPerRow", TypeRef::String, 0,
       "kCGDisplayBytesPerRow"},
      {"kCGIODisplayModeID = \"IODisplayModeID\"", "kCGIODisplayModeID", TypeRef::String, 0, "IODisplayModeID"},
      {"kCGDisplayModeIsSafeForHardware = \"kCGDisplayModeIsSafeForHardware\"", "kCGDisplayModeIsSafeForHardware",
       TypeRef::String, 0, "kCGDisplayModeIsSafeForHardware"},
      {"kCGDisplayModeIsInterlaced = \"kCGDisplayModeIsInterlaced\"", "kCGDisplayModeIsInterlaced", TypeRef::String, 0,
       "kCGDisplayModeIsInterlaced"},
      {"kCGDisplayModeIsStretched = \"kCGDisplayModeIsStretched\"", "kCGDisplayModeIsStretched", TypeRef::String, 0,
       "kCGDisplayModeIsStretched"},
      {"kCGDisplayModeIsTelevisionOutput = \"kCGDisplayModeIsTelevisionOutput\"", "kCGDisplayModeIsTelevisionOutput",
       TypeRef::String, 0, "kCGDisplayModeIsTelevisionOutput"},
  };
  for (const auto &c : kCases) {
    // A fresh declaration per row is needed for the checks of the unused field: an integer or text
    // left from the row before would differ from the expected 0 or empty string.
    ConstantDecl d;
    std::string error;
    // Stops at the first constant that does not parse, since the fields compared below mean
    // nothing without a successful parse.
    ASSERT_TRUE(ParseConstantDeclaration(c.declaration, &d, &error)) << c.declaration << ": " << error;
    // The name must end before the blank and the equals sign: "kCGCaptureNoFill = 1" gives
    // "kCGCaptureNoFill" with nothing behind it.
    EXPECT_EQ(d.name, c.name);
    EXPECT_EQ(d.type.base, c.type) << c.declaration;
    EXPECT_EQ(d.integer, c.integer) << c.declaration;
    EXPECT_EQ(d.text, c.text) << c.declaration;
  }
}

// Covers the literal forms: a minus sign, &h for hexadecimal (&h10 is 16), text, a fraction and an
// exponent. An As clause overrides the type of the literal, so "kTyped As Double = 3" is a Double
// of 3.0 although 3 alone would be an Int32. The second part lists texts that must be refused.
TEST(Declarations, ConstantsOfEachKind) {
  const struct {
    const char *declaration;
    TypeRef::Base type;
    long long integer;
    // Compared in Double rows only. Rows of other types carry 0 as a filler.
    double real;
    const char *text;
  } kCases[] = {
      {"kCGCaptureNoFill = 1", TypeRef::Int32, 1, 0, ""},
      {"kCGDisplayDesktopShapeChangedFlag = 4096", TypeRef::Int32, 4096, 0, ""},
      {"kNegative = -5", TypeRef::Int32, -5, 0, ""},
      {"kMask = &h10", TypeRef::Int32, 16, 0, ""},
      {"kName = \"text\"", TypeRef::String, 0, 0, "text"},
      {"kQuoted = \"say \"\"hi\"\"\"", TypeRef::String, 0, 0, "say \"hi\""},
      {"kHalf = 0.5", TypeRef::Double, 0, 0.5, ""},
      {"kSmall = 2.2e-3", TypeRef::Double, 0, 2.2e-3, ""},
      {"kTyped As Double = 3", TypeRef::Double, 3, 3.0, ""},
  };
  for (const auto &c : kCases) {
    ConstantDecl d;
    std::string error;
    ASSERT_TRUE(ParseConstantDeclaration(c.declaration, &d, &error)) << c.declaration << ": " << error;
    EXPECT_EQ(d.type.base, c.type) << c.declaration;
    // Here the type selects the one field to compare, unlike the test above. The 3 in the integer
    // column of kTyped is therefore not checked, and the test asks nothing of fields that do not
    // belong to the type.
    if (c.type == TypeRef::Int32) {
      EXPECT_EQ(d.integer, c.integer) << c.declaration;
    } else if (c.type == TypeRef::Double) {
      // Allows a difference of a few units in the last place, so the parser's 2.2e-3 need not
      // match the compiler's literal bit for bit.
      EXPECT_DOUBLE_EQ(d.real, c.real) << c.declaration;
    } else {
      // Reached by the String rows. A doubled quote inside the text stands for one quote: kQuoted
      // is given as "say ""hi""" and must yield say "hi".
      EXPECT_EQ(d.text, c.text) << c.declaration;
    }
  }
  // In order: no value, no equals sign, no name, text that is never closed, a declared type that
  // does not fit the value, and a second value after the first.
  const char *const kBad[] = {"kBad = ", "kBad 1", "= 1", "kBad = \"open", "kBad As String = 1", "kBad = 1 2"};
  for (const char *b : kBad) {
    ConstantDecl d;
    std::string error;
    EXPECT_FALSE(ParseConstantDeclaration(b, &d, &error)) << b;
    // Only asks that some reason is given. The wording for constants is left open here, whereas
    // the method test pins part of it.
    EXPECT_FALSE(error.empty()) << b;
  }
}

}  // namespace
