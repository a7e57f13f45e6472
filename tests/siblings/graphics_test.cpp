// The CoreGraphics wrappers: their readers, WritePNG, and the release of the wrapped reference.
#include "siblings_fixture.h"

#include <ApplicationServices/ApplicationServices.h>
#include <png.h>
#include <simulator.h>

#include <unistd.h>

#include <functional>

namespace siblings_test {
namespace {

// Checks the CoreGraphics and keychain wrappers by giving host objects real references, calling
// their methods by name and comparing the answers with the simulated display, the bytes supplied
// or CoreFoundation's retain counts. The fixture loads the simulated displays, then runs the base
// set-up, and gives each test a scratch folder for PNG output. Wrap retains what it stores, so a
// test still releases any reference it created itself. Tests that need a display call skip, or
// pass over that case, where it is unavailable.
constexpr CGDirectDisplayID kStudio = 2587565061u;  // display 2: 1x, 2560x1440
constexpr CGDirectDisplayID kColorLCD = 69733382u;  // display 1: main, named colour space

class GraphicsTest : public SiblingsTest {
 protected:
  void SetUp() override {
    // The simulator builds its displays on first use; do that before the CF objects are counted.
    static const int primed = SimLoadDefaultLayout();
    (void)primed;
    SiblingsTest::SetUp();
    // The process id keeps test processes that run at the same time out of each other's folder.
    // Tests in one process reuse the name, since TearDown removes the folder each time.
    dir_ = ::testing::TempDir() + "siblings-png-" + std::to_string(getpid());
    std::string cmd = "mkdir -p '" + dir_ + "'";
    // A fatal failure in SetUp makes gtest skip the test body, so no test goes on without its
    // folder.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  void TearDown() override {
    SiblingsTest::TearDown();
    // With -f the command also succeeds when the folder was never made, as after a failed SetUp.
    std::string cmd = "rm -rf '" + dir_ + "'";
    (void)std::system(cmd.c_str());
  }

  // An object of `cls` holding a retained reference to `ref` in its first word, made by name
  // as the display plug-in makes it (no host-language constructor runs).
  qzx_host::Value Wrap(const char *cls, CFTypeRef ref) {
    using NewInstanceProc = REALobject (*)(const char *);
    // The entry point is looked up by name; if the lookup gives null, the value below is made from
    // a null object and the nil check reports the class.
    auto newInstance = reinterpret_cast<NewInstanceProc>(host_->Resolver()("PluginNewInstance"));
    qzx_host::Value v = qzx_host::Value::AdoptObject(newInstance ? newInstance(cls) : nullptr);
    EXPECT_FALSE(v.IsNil()) << cls;
    // The object gets a retain of its own because its destructor gives one back. Null is stored as
    // it is, since CFRetain must not be called on null.
    if (!v.IsNil()) SetWord(v, 0, ref ? CFRetain(ref) : nullptr);
    return v;
  }

  // A small image of display 2's top left corner, or null where the release has no images.
  CGImageRef SmallImage(uint32_t width, uint32_t height) {
    // This tests the address of the function, which is null when a weakly linked symbol is absent
    // from the running system. A non-null result belongs to the caller.
    if (!CGDisplayCreateImageForRect) return nullptr;
    return CGDisplayCreateImageForRect(kStudio, CGRectMake(0, 0, width, height));
  }

  // Has no trailing slash, so tests append "/name".
  std::string dir_;
};

// The pixels of a PNG file as 8-bit RGB, or empty when it cannot be read.
std::vector<uint8_t> ReadPNG(const std::string &path, uint32_t *width, uint32_t *height) {
  png_image png;
  // libpng's simplified reader needs a cleared struct with the version set before the first call.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return {};
  // The format has to be chosen after the header is read and before the size is computed, because
  // PNG_IMAGE_SIZE uses both. An 8x4 image in RGB takes 8 * 4 * 3 = 96 bytes.
  png.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
  // A row stride of 0 means tightly packed rows, which callers rely on when they index by (y *
  // width + x) * 3.
  if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) return {};
  *width = png.width;
  *height = png.height;
  return pixels;
}

bool FileExists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

TEST_F(GraphicsTest, ImageReadersAndPNGMatchTheFramebuffer) {
  CGImageRef image = SmallImage(8, 4);
  if (!image) GTEST_SKIP() << "no display images on this release";
  std::string path = dir_ + "/corner.png";
  {
    qzx_host::Value wrapper = Wrap("CGImageQZX", image);
    // The wrapper holds its own retain, so the test's reference can go before the readers run.
    CGImageRelease(image);
    EXPECT_EQ(Call(wrapper, "Width").AsInt32(), 8);
    EXPECT_EQ(Call(wrapper, "Height").AsInt32(), 4);
    EXPECT_EQ(Call(wrapper, "BitsPerPixel").AsInt32(), 32);
    // Eight pixels of 32 bits need 32 bytes; a row may be padded beyond that, so only the lower
    // bound is fixed.
    EXPECT_GE(Call(wrapper, "BytesPerRow").AsInt32(), 32);
    EXPECT_TRUE(Call(wrapper, "WritePNG", {qzx_host::Value::Str(path)}).AsBoolean());
  }
  // Both stay 0 when ReadPNG fails, so the size assertions end the test before rgb is indexed.
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb = ReadPNG(path, &width, &height);
  ASSERT_EQ(width, 8u);
  ASSERT_EQ(height, 4u);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      // The image was taken from the display's origin at 1x, so image and framebuffer coordinates
      // agree. For pixel 3,2 the RGB bytes start at (2 * 8 + 3) * 3 = 57. The mask drops the
      // framebuffer's top byte, which has no counterpart in the RGB file.
      uint32_t want = SimFramebufferPixel(kStudio, x, y);
      const uint8_t *got = &rgb[(y * width + x) * 3];
      uint32_t packed = (uint32_t(got[0]) << 16) | (uint32_t(got[1]) << 8) | got[2];
      EXPECT_EQ(packed, want & 0xFFFFFF) << "pixel " << x << "," << y;
    }
}

// Paths that cannot be written give false and leave no file.
TEST_F(GraphicsTest, WritePNGFailures) {
  CGImageRef image = SmallImage(2, 2);
  if (!image) GTEST_SKIP() << "no display images on this release";
  qzx_host::Value wrapper = Wrap("CGImageQZX", image);
  CGImageRelease(image);
  struct {
    const char *what;
    qzx_host::Value path;
    std::string file;  // must not exist afterwards
  } cases[] = {
      {"missing folder", qzx_host::Value::Str(dir_ + "/no/such/folder.png"), dir_ + "/no/such/folder.png"},
      {"a folder", qzx_host::Value::Str(dir_), ""},
      {"empty path", qzx_host::Value::Str(""), ""},
      {"nil path", qzx_host::Value(), ""},
      {"NUL inside", qzx_host::Value::Bytes(dir_ + "/a.png" + std::string(1, '\0') + "b", qzx_host::kEncodingUTF8),
       dir_ + "/a.png"},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(Call(wrapper, "WritePNG", {c.path}).AsBoolean());
    // An empty name skips this check, as for the folder case, where the path itself does exist.
    // For the path with a NUL inside, the name checked is the part before the NUL, which is the
    // file a plain C string call would have created.
    if (!c.file.empty()) { EXPECT_FALSE(FileExists(c.file)); }
  }
}

// A wrapper that holds nothing reads as zeros and writes nothing.
TEST_F(GraphicsTest, EmptyImageWrapper) {
  qzx_host::Value wrapper = New("CGImageQZX");
  for (const char *reader : {"Width", "Height", "BitsPerPixel", "BytesPerRow"})
    EXPECT_EQ(Call(wrapper, reader).AsInt32(), 0) << reader;
  std::string path = dir_ + "/empty.png";
  EXPECT_FALSE(Call(wrapper, "WritePNG", {qzx_host::Value::Str(path)}).AsBoolean());
  // Catches a writer that creates the file before it finds there is no image.
  EXPECT_FALSE(FileExists(path));
}

TEST_F(GraphicsTest, ColorComponents) {
  qzx_host::Value color = New("CGColorQZX", {qzx_host::Value::Double(1.0), qzx_host::Value::Double(128 / 255.0),
                                             qzx_host::Value::Double(0.0), qzx_host::Value::Double(0.5)});
  ASSERT_EQ(Call(color, "NumberOfComponents").AsInt32(), 4);
  // Valid indexes are 0 to 3, so -1, 4 and the largest Int32 must read as 0. 128/255 has no exact
  // binary form, so its expected value is narrowed to float first; 1.0, 0.0 and 0.5 survive
  // narrowing unchanged.
  const struct {
    int32_t index;
    double want;
  } cases[] = {
      {0, 1.0}, {1, static_cast<float>(128 / 255.0)}, {2, 0.0}, {3, 0.5}, {-1, 0.0}, {4, 0.0}, {0x7FFFFFFF, 0.0},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Call(color, "Component", {qzx_host::Value::Int32(c.index)}).AsDouble(), c.want) << c.index;
  qzx_host::Value empty = New("CGColorSpaceQZX");
  EXPECT_EQ(Call(empty, "NumberOfComponents").AsInt32(), 0);
}

TEST_F(GraphicsTest, ColorSpaceName) {
  if (!CGDisplayCopyColorSpace || !CGColorSpaceCopyName) GTEST_SKIP();
  CGColorSpaceRef space = CGDisplayCopyColorSpace(kColorLCD);
  ASSERT_NE(space, nullptr);
  qzx_host::Value wrapper = Wrap("CGColorSpaceQZX", space);
  CGColorSpaceRelease(space);
  EXPECT_EQ(Call(wrapper, "Name").ToUTF8(), "Color LCD");
  // A colour space counts only its colour channels, so RGB gives 3, while the colour in
  // ColorComponents gives 4 because alpha is included.
  EXPECT_EQ(Call(wrapper, "NumberOfComponents").AsInt32(), 3);
  qzx_host::Value empty = New("CGColorSpaceQZX");
  EXPECT_TRUE(Call(empty, "Name").IsNil());
}

TEST_F(GraphicsTest, DataProviderFromBytes) {
  // The explicit length is needed because the literal starts with a NUL and would otherwise make
  // an empty string. The last hex escape ends at "x", which is not a hex digit.
  const std::string bytes("\x00\x01\xFFxyz", 6);
  qzx_host::Value provider = New("CGDataProviderQZX", {qzx_host::Value::Bytes(bytes, qzx_host::kEncodingNone)});
  auto ref = reinterpret_cast<CGDataProviderRef>(static_cast<uintptr_t>(Word(provider, 0)));
  ASSERT_NE(ref, nullptr);
  CFDataRef data = CGDataProviderCopyData(ref);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(CFDataGetBytePtr(data)), CFDataGetLength(data)), bytes);
  CFRelease(data);
}

// Dropping a wrapper gives back exactly the reference it held.
TEST_F(GraphicsTest, DestructorsReleaseTheirReference) {
  // Shared by the provider and consumer cases, whose lambdas capture it by reference, so it is
  // released only after the loop.
  CFMutableDataRef bytes = CFDataCreateMutable(kCFAllocatorDefault, 0);
  struct {
    const char *cls;
    std::function<CFTypeRef()> make;  // a new reference owned by the test
  } cases[] = {
      {"CGImageQZX", [&] { return static_cast<CFTypeRef>(SmallImage(1, 1)); }},
      {"CGColorSpaceQZX", [] { return static_cast<CFTypeRef>(CGColorSpaceCreateDeviceRGB()); }},
      {"CGColorQZX",
       [] {
         // The components are red, green, blue and then alpha, which CGColorCreate expects after
         // the colour channels.
         const CGFloat blue[4] = {0, 0, 1, 1};
         CGColorSpaceRef space = CGColorSpaceCreateWithName(kCGColorSpaceGenericRGB);
         CGColorRef color = CGColorCreate(space, blue);
         CGColorSpaceRelease(space);
         return static_cast<CFTypeRef>(color);
       }},
      {"CGDataProviderQZX", [&] { return static_cast<CFTypeRef>(CGDataProviderCreateWithCFData(bytes)); }},
      {"CGDataConsumerQZX", [&] { return static_cast<CFTypeRef>(CGDataConsumerCreateWithCFData(bytes)); }},
      {"KeychainQZX", [] { return static_cast<CFTypeRef>(CFUUIDCreate(kCFAllocatorDefault)); }},
      {"KeychainItemQZX", [] { return static_cast<CFTypeRef>(CFUUIDCreate(kCFAllocatorDefault)); }},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.cls);
    CFTypeRef ref = c.make();
    if (!ref) continue;  // no images on this release
    // Counts are compared with this baseline rather than with 1, as a reference may have other
    // holders. A missing release would leave before + 1, and a double release before - 1.
    CFIndex before = CFGetRetainCount(ref);
    {
      qzx_host::Value wrapper = Wrap(c.cls, ref);
      EXPECT_EQ(CFGetRetainCount(ref), before + 1);
    }
    EXPECT_EQ(CFGetRetainCount(ref), before);
    CFRelease(ref);
  }
  CFRelease(bytes);
}

// A context and a layer come from a captured display; their wrappers release them too.
TEST_F(GraphicsTest, ContextAndLayerWrappers) {
  if (CGDisplayCapture(kStudio) != kCGErrorSuccess) GTEST_SKIP();
  // A Get function gives no ownership, so the test never releases the context itself.
  CGContextRef context = CGDisplayGetDrawingContext(kStudio);
  ASSERT_NE(context, nullptr);
  CFIndex before = CFGetRetainCount(context);
  {
    qzx_host::Value wrapper = Wrap("CGContextQZX", context);
    CGLayerRef layer = CGLayerCreateWithContext(context, CGSizeMake(64, 32), nullptr);
    if (layer) {
      qzx_host::Value layerWrapper = Wrap("CGLayerQZX", layer);
      CGLayerRelease(layer);
      EXPECT_EQ(Call(layerWrapper, "Width").AsDouble(), 64.0);
      EXPECT_EQ(Call(layerWrapper, "Height").AsDouble(), 32.0);
    }
  }
  EXPECT_EQ(CFGetRetainCount(context), before);
  // The capture ends only after both wrappers are gone, because the context came from the captured
  // display.
  CGDisplayRelease(kStudio);
}

}  // namespace
}  // namespace siblings_test
