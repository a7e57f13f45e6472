// The declaration parser: every member declaration the plug-in registers or looks up parses
// to the right signature; malformed ones give a reason.
#include <gtest/gtest.h>

#include "declarations.h"

namespace {

using qzxhost::ConstantDecl;
using qzxhost::ParseConstantDeclaration;
using qzxhost::ParseMethodDeclaration;
using qzxhost::Signature;
using qzxhost::TypeRef;

// "Name(byref Type, Assigns Type) As Type", the canonical spelling of a signature.
std::string Canonical(const Signature& s) {
  std::string out = s.name + "(";
  for (size_t i = 0; i < s.params.size(); ++i) {
    if (i) out += ", ";
    if (s.params[i].byRef) out += "byref ";
    if (s.params[i].assigns) out += "assigns ";
    out += s.params[i].type.Text();
  }
  out += ")";
  if (s.result.base != TypeRef::None) out += " As " + s.result.Text();
  return out;
}

struct MethodCase {
  const char* declaration;
  const char* canonical;
};

const MethodCase kMethods[] = {
    {"SetRotation(angle as integer) as integer", "SetRotation(Int32) As Int32"},
    {"SetStereoOperation(stereo as boolean, forceBlueLine as boolean, option as integer) as integer",
     "SetStereoOperation(Boolean, Boolean, Int32) As Int32"},
    {"CreateImageForRect(rect as CGRectQZX) as CGImageQZX", "CreateImageForRect(CGRectQZX) As CGImageQZX"},
    {"CreateImage as CGImageQZX", "CreateImage() As CGImageQZX"},
    {"ShieldingWindowID as UInt32", "ShieldingWindowID() As UInt32"},
    {"AllDisplayModes as CGDisplayModeQZX()", "AllDisplayModes() As CGDisplayModeQZX()"},
    {"AvailableModes as Dictionary()", "AvailableModes() As Dictionary()"},
    {"IOServicePort as ptr", "IOServicePort() As Ptr"},
    {"Rotation as double", "Rotation() As Double"},
    {"PixelEncoding as string", "PixelEncoding() As String"},
    {"IODisplayModeID as Int32", "IODisplayModeID() As Int32"},
    {"BestModeForParameters(BitsPerPixel as integer, Width as integer, Height as integer, byref ExactMatch as boolean) as Dictionary",
     "BestModeForParameters(Int32, Int32, Int32, byref Boolean) As Dictionary"},
    {"BestModeForParametersAndRefreshRateWithProperty(BitsPerPixel as integer, Width as integer, Height as integer, RefreshRate as integer, propertyName as string, byref ExactMatch as boolean) as Dictionary",
     "BestModeForParametersAndRefreshRateWithProperty(Int32, Int32, Int32, Int32, String, byref Boolean) As Dictionary"},
    {"GetDisplayTransferByTable(capacity as integer, red as memoryblock, green as memoryblock, blue as memoryblock, byref samplecount as integer) as integer",
     "GetDisplayTransferByTable(Int32, memoryblock, memoryblock, memoryblock, byref Int32) As Int32"},
    {"GetDisplayTransferFormula(byref formula as CGDisplayTransferFormulaQZX) as integer",
     "GetDisplayTransferFormula(byref CGDisplayTransferFormulaQZX) As Int32"},
    {"GetLastMouseDelta(byref deltax as integer, byref deltay as integer)", "GetLastMouseDelta(byref Int32, byref Int32)"},
    {"Complete(options as integer)", "Complete(Int32)"},
    {"DisplayMode(display as CGDisplayQZX, mode as CGDisplayModeQZX)", "DisplayMode(CGDisplayQZX, CGDisplayModeQZX)"},
    {"WaitForBeamPositionOutsideLines(upperScanLine as UInt32, lowerScanLine as UInt32) as integer",
     "WaitForBeamPositionOutsideLines(UInt32, UInt32) As Int32"},
    {"DisplayReconfiguration(DisplayID as integer, flags as integer)", "DisplayReconfiguration(Int32, Int32)"},
    {"Value(key As Variant, Assigns _value As Variant)", "Value(Variant, assigns Variant)"},
    {"Value(key As Variant) As Variant", "Value(Variant) As Variant"},
    {"Key(index As Integer) As Variant", "Key(Int32) As Variant"},
    {"VarType(value As Variant) As Int32", "VarType(Variant) As Int32"},
    {"TrueItem(Index as integer) as Folderitem", "TrueItem(Int32) As Folderitem"},
    {"Constructor(bytes as Integer)", "Constructor(Int32)"},
    {"Constructor", "Constructor()"},
    {"Tint(c As Color) As Color", "Tint(Color) As Color"},
    {"Fill(ByVal a As Int64, list() As Single)", "Fill(Int64, Single())"},
    {"  Spaced ( a  as  Double ,b as string )as  boolean ", "Spaced(Double, String) As Boolean"},
};

TEST(Declarations, MethodDeclarationsParseToTheirSignatures) {
  for (const MethodCase& c : kMethods) {
    Signature s;
    std::string error;
    ASSERT_TRUE(ParseMethodDeclaration(c.declaration, &s, &error)) << c.declaration << ": " << error;
    EXPECT_EQ(Canonical(s), c.canonical) << c.declaration;
  }
}

TEST(Declarations, LookupsMatchIgnoringCaseSpacingAndParameterNames) {
  const struct { const char* a; const char* b; bool same; } kPairs[] = {
      {"TrueItem(Index as integer) as Folderitem", "trueitem( i AS Int32 )AS FOLDERITEM", true},
      {"Value(key As Variant) As Variant", "Value(k As Variant, Assigns v As Variant)", false},
      {"Constructor(bytes as Integer)", "Constructor(bytes as Int64)", false},
      {"F(byref a As Integer)", "F(a As Integer)", false},
      {"F(a As Integer) As Integer", "F(a As Integer)", false},
      {"F(a() As Integer)", "F(a As Integer())", true},
  };
  for (const auto& p : kPairs) {
    Signature a, b;
    std::string error;
    ASSERT_TRUE(ParseMethodDeclaration(p.a, &a, &error)) << error;
    ASSERT_TRUE(ParseMethodDeclaration(p.b, &b, &error)) << error;
    EXPECT_EQ(a.SameAs(b), p.same) << p.a << " vs " << p.b;
  }
}

TEST(Declarations, MalformedMethodsAreRefusedWithAReason) {
  const struct { const char* declaration; const char* reason; } kBad[] = {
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
  for (const auto& c : kBad) {
    Signature s;
    std::string error;
    EXPECT_FALSE(ParseMethodDeclaration(c.declaration, &s, &error)) << c.declaration;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.declaration << " gave: " << error;
  }
}

TEST(Declarations, ConstantsOfEachKind) {
  const struct { const char* declaration; TypeRef::Base type; long long integer; double real; const char* text; } kCases[] = {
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
  for (const auto& c : kCases) {
    ConstantDecl d;
    std::string error;
    ASSERT_TRUE(ParseConstantDeclaration(c.declaration, &d, &error)) << c.declaration << ": " << error;
    EXPECT_EQ(d.type.base, c.type) << c.declaration;
    if (c.type == TypeRef::Int32) {
      EXPECT_EQ(d.integer, c.integer) << c.declaration;
    } else if (c.type == TypeRef::Double) {
      EXPECT_DOUBLE_EQ(d.real, c.real) << c.declaration;
    } else {
      EXPECT_EQ(d.text, c.text) << c.declaration;
    }
  }
  const char* const kBad[] = {"kBad = ", "kBad 1", "= 1", "kBad = \"open", "kBad As String = 1", "kBad = 1 2"};
  for (const char* b : kBad) {
    ConstantDecl d;
    std::string error;
    EXPECT_FALSE(ParseConstantDeclaration(b, &d, &error)) << b;
    EXPECT_FALSE(error.empty()) << b;
  }
}

}  // namespace
