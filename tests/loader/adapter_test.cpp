// The adapters: an import whose structure result the Mac returns in registers is bound to one,
// and a bundle calling it the Mac's way gets what the stand-in gives a Linux caller.
#include <CoreGraphics/CoreGraphics.h>

#include <algorithm>

#include "adapters.h"
#include "loader_fixture.h"

namespace loadertest {
namespace {

using fixtures::Form;

// Where the fixture keeps its import pointers, one 4-byte word each in the order of the import
// list. Must agree with the address used by the fixture writer.
constexpr uint32_t kPointers = 0x1100;

qzx_loader::Image *LoadWithImports(Form form, std::vector<fixtures::ImportSpec> imports, const std::string &name) {
  fixtures::FixtureSpec spec;
  spec.form = form;
  spec.imports = std::move(imports);
  std::string path = fixtures::WriteFixtureFile(spec, ScratchDir(), name);
  std::string error;
  qzx_loader::Image *image = qzx_loader::Load(path, &error);
  EXPECT_NE(image, nullptr) << error;
  return image;
}

TEST(Adapters, FoundFromTheHeadersDeclarations) {
  std::vector<std::string> adapted = qzx_loader::AdaptedFunctions();
  auto has = [&](const char *name) { return std::find(adapted.begin(), adapted.end(), name) != adapted.end(); };
  EXPECT_TRUE(has("CGDisplayScreenSize"));
  EXPECT_TRUE(has("CGLayerGetSize"));
  EXPECT_FALSE(has("CGDisplayBounds")) << "16 bytes come back through memory on both systems";
  EXPECT_FALSE(has("CFAbsoluteTimeGetGregorianDate"));
  EXPECT_FALSE(has("CGMainDisplayID"));
}

// _fixture_call calls import 0 with one argument as Mac code does and hands back EDX:EAX.
TEST(Adapters, ScreenSizeThroughTheBundleIsTheScreenSize) {
  ASSERT_EQ(SimLoadDefaultLayout(), 0);
  for (Form form : {Form::Classic, Form::Compressed}) {
    if (form == Form::Compressed && !qzxtest::ReleaseAtLeast("10.6")) continue;
    SCOPED_TRACE(form == Form::Classic ? "classic" : "compressed");
    qzx_loader::Image *image = LoadWithImports(form, {{"_CGDisplayScreenSize", 1}, {"_CGDisplayBounds", 1}},
                                               form == Form::Classic ? "screen-size.bundle" : "screen-size-c.bundle");
    ASSERT_NE(image, nullptr);
    EXPECT_NE(WordAt(image, kPointers), uint32_t(reinterpret_cast<uintptr_t>(SystemSymbol("CGDisplayScreenSize"))))
        << "bound to the adapter";
    EXPECT_EQ(WordAt(image, kPointers + 4), uint32_t(reinterpret_cast<uintptr_t>(SystemSymbol("CGDisplayBounds"))))
        << "no adapter where both return through memory";
    auto call = reinterpret_cast<uint64_t (*)(uint32_t)>(qzx_loader::FindExport(image, "_fixture_call"));
    ASSERT_NE(call, nullptr);
    uint32_t count = 0, displays[8];
    ASSERT_EQ(CGGetOnlineDisplayList(8, displays, &count), kCGErrorSuccess);
    for (uint32_t i = 0; i < count; ++i) {
      uint64_t registers = call(displays[i]);
      CGSize viaBundle, direct = CGDisplayScreenSize(displays[i]);
      std::memcpy(&viaBundle, &registers, sizeof viaBundle);
      EXPECT_EQ(viaBundle.width, direct.width) << displays[i];
      EXPECT_EQ(viaBundle.height, direct.height) << displays[i];
    }
    CGSize unknown;
    uint64_t registers = call(12345);
    std::memcpy(&unknown, &registers, sizeof unknown);
    EXPECT_EQ(unknown.width, 0.0f);
  }
}

}  // namespace
}  // namespace loadertest
