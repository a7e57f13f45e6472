// Objects made from a display: screen images (10.6 on), the drawing context of a captured
// display and the colour space; the exceptions of the image methods; nil where no object can
// be made; and every system object given back once its wrapper goes.
#include "display_fixture.h"

#include <cmath>

namespace display_test {
namespace {

class ImagesTest : public DisplayTest {
 protected:
  // The Quartz reference a sibling wrapper keeps as its first field.
  static CFTypeRef WrappedRef(const Value &wrapper) {
    CFTypeRef ref = nullptr;
    std::memcpy(&ref, reinterpret_cast<char *>(wrapper.Object()) + qzx_host::kObjectHeaderSize, sizeof ref);
    return ref;
  }
};

const char kNoCreateImage[] = "PlatformNotSupportedException: CreateImage function requires Mac OS X 10.6 or newer";
const char kNoCreateImageForRect[] =
    "PlatformNotSupportedException: CreateImageForRect function requires Mac OS X 10.6 or newer";
const char kNilRectangle[] = "NilObjectException: Rectangle is nil";

// A whole-display image in pixels, or the exception where the function is absent.
TEST_P(ImagesTest, CreateImage) {
  Value display = Display(kColorLCD);
  Value image = Call(display, "CreateImage");
  if (!ReleaseAtLeast("10.6")) {
    EXPECT_TRUE(image.IsNil());
    EXPECT_EQ(TakeException(), kNoCreateImage);
    return;
  }
  EXPECT_EQ(TakeException(), "");
  ASSERT_EQ(host_->ClassName(image), "CGImageQZX");
  EXPECT_EQ(Property(image, "Width").AsInt32(), 2880);  // the HiDPI main display's pixels
  EXPECT_EQ(Property(image, "Height").AsInt32(), 1800);
  EXPECT_EQ(CFGetRetainCount(WrappedRef(image)), 1) << "the wrapper's retain is the only one";
  image = Value();
  EXPECT_EQ(SimLiveCFObjects(), liveCF_);

  // A display without an image gives nil and no exception.
  EXPECT_TRUE(Call(Display(kUnknown), "CreateImage").IsNil());
  SimFailNext("CGDisplayCreateImage", 0);
  EXPECT_TRUE(Call(display, "CreateImage").IsNil());
  EXPECT_EQ(TakeException(), "");
}

// An image of a display-local rectangle, in pixels.
TEST_P(ImagesTest, CreateImageForRect) {
  Value display = Display(kColorLCD);
  Value rect = New("CGRectQZX", {Value::Double(10), Value::Double(20), Value::Double(100), Value::Double(50)});
  Value image = Call(display, "CreateImageForRect", {rect});
  if (!ReleaseAtLeast("10.6")) {
    EXPECT_TRUE(image.IsNil());
    EXPECT_EQ(TakeException(), kNoCreateImageForRect);
    return;
  }
  EXPECT_EQ(TakeException(), "");
  ASSERT_EQ(host_->ClassName(image), "CGImageQZX");
  EXPECT_EQ(Property(image, "Width").AsInt32(), 200);
  EXPECT_EQ(Property(image, "Height").AsInt32(), 100);
  EXPECT_EQ(LastNumbers("CGDisplayCreateImageForRect", 5), (std::vector<double>{kColorLCD, 10, 20, 100, 50}));
}

// A rectangle without area (also one that narrows to nothing) gives nil, no exception and no
// system call; a nil rectangle is an exception on every release, before the presence test.
TEST_P(ImagesTest, CreateImageForRectArguments) {
  const struct {
    const char *name;
    double width, height;
  } noArea[] = {
      {"zero width", 0, 10},
      {"zero height", 10, 0},
      {"negative width", -5, 10},
      {"negative height", 10, -1},
      {"width narrows to 0", 1e-46, 10},
      {"height narrows to 0", 10, std::ldexp(1.0, -150)},
      {"NaN width", NAN, 10},
  };
  Value display = Display(kColorLCD);
  for (const auto &c : noArea) {
    SCOPED_TRACE(c.name);
    Value rect =
        New("CGRectQZX", {Value::Double(0), Value::Double(0), Value::Double(c.width), Value::Double(c.height)});
    EXPECT_TRUE(Call(display, "CreateImageForRect", {rect}).IsNil());
    EXPECT_EQ(TakeException(), ReleaseAtLeast("10.6") ? "" : kNoCreateImageForRect);
  }
  EXPECT_EQ(SimCallCount("CGDisplayCreateImageForRect"), 0);

  EXPECT_TRUE(Call(display, "CreateImageForRect", {Value()}).IsNil());
  EXPECT_EQ(TakeException(), kNilRectangle);
  EXPECT_EQ(SimCallCount("CGDisplayCreateImageForRect"), 0);
}

// Without the sibling plug-in no wrapper can be made: nil, the image released all the same.
// The nil rectangle is still an exception, since the exception classes are the host's own.
TEST_P(ImagesTest, WithoutSiblings) {
  Start(NoSiblings());
  Value display = Display(kColorLCD);
  EXPECT_TRUE(Call(display, "CreateImage").IsNil());
  EXPECT_EQ(TakeException(), ReleaseAtLeast("10.6") ? "" : kNoCreateImage);
  EXPECT_EQ(SimCallCount("CGDisplayCreateImage"), ReleaseAtLeast("10.6") ? 1 : 0);
  EXPECT_EQ(SimLiveCFObjects(), liveCF_);

  EXPECT_TRUE(Call(display, "CreateImageForRect", {Value()}).IsNil());
  EXPECT_EQ(TakeException(), kNilRectangle);

  EXPECT_TRUE(Call(display, "ColorSpace").IsNil());
  EXPECT_EQ(SimCallCount("CGDisplayCopyColorSpace"), ReleaseAtLeast("10.5") ? 1 : 0);
  EXPECT_EQ(SimLiveCFObjects(), liveCF_);

  EXPECT_EQ(Call(display, "Capture").AsInt32(), 0);
  EXPECT_TRUE(Call(display, "DrawingContext").IsNil());
  EXPECT_EQ(Call(display, "Release").AsInt32(), 0);
}

// Where the host cannot raise, or cannot make any exception object, the image methods still
// give nil, leave nothing pending and leak nothing.
TEST_P(ImagesTest, ExceptionsThatCannotBeRaised) {
  Start(Withholding("RuntimeRaiseException"));
  EXPECT_TRUE(Call(Display(kColorLCD), "CreateImageForRect", {Value()}).IsNil());
  EXPECT_FALSE(host_->ExceptionPending());

  Start(Withholding("PluginNewInstance"));
  EXPECT_TRUE(Call(Display(kColorLCD), "CreateImageForRect", {Value()}).IsNil());
  EXPECT_FALSE(host_->ExceptionPending());  // neither class can be made
}

// The drawing context exists only while the display is captured; the system keeps it.
TEST_P(ImagesTest, DrawingContext) {
  Value display = Display(kStudio);
  EXPECT_TRUE(Call(display, "DrawingContext").IsNil());
  ASSERT_EQ(Call(display, "Capture").AsInt32(), 0);
  long capturedCF = SimLiveCFObjects();
  Value context = Call(display, "DrawingContext");
  EXPECT_EQ(host_->ClassName(context), "CGContextQZX");
  context = Value();
  EXPECT_EQ(SimLiveCFObjects(), capturedCF) << "the lent context was released or kept";
  EXPECT_EQ(Call(display, "Release").AsInt32(), 0);

  // Unplugged while captured and while a wrapper holds the context: the system gives its own
  // reference back, the wrapper's goes with the wrapper.
  ASSERT_EQ(Call(display, "Capture").AsInt32(), 0);
  context = Call(display, "DrawingContext");
  ASSERT_EQ(host_->ClassName(context), "CGContextQZX");
  ASSERT_EQ(SimUnplug(kStudio), 0);
  EXPECT_FALSE(Call(display, "IsCaptured").AsBoolean());
  context = Value();
  EXPECT_EQ(SimLiveCFObjectsOfType(CGContextGetTypeID()), 0);
}

// The colour space: a wrapper holding the only retain; nil when the system has none, and nil
// without a call before 10.5, which lacks the function.
TEST_P(ImagesTest, ColorSpace) {
  Value display = Display(kColorLCD);
  Value space = Call(display, "ColorSpace");
  if (!ReleaseAtLeast("10.5")) {
    EXPECT_TRUE(space.IsNil());
    EXPECT_TRUE(Call(Display(kUnknown), "ColorSpace").IsNil());
    EXPECT_EQ(SimCallCount("CGDisplayCopyColorSpace"), 0);
    EXPECT_EQ(TakeException(), "");
    return;
  }
  ASSERT_EQ(host_->ClassName(space), "CGColorSpaceQZX");
  CFTypeRef ref = WrappedRef(space);
  CFIndex retains = CFGetRetainCount(ref);
  space = Value();
  if (retains == 1) EXPECT_EQ(SimLiveCFObjects(), liveCF_);
  else  // a colour space the system keeps: only the wrapper's retain is given back
    EXPECT_EQ(CFGetRetainCount(ref), retains - 1);
  EXPECT_EQ(SimLiveCFObjects(), liveCF_);

  SimFailNext("CGDisplayCopyColorSpace", 0);
  EXPECT_TRUE(Call(display, "ColorSpace").IsNil());
}

INSTANTIATE_OVER_HOST_LEVELS(ImagesTest);

}  // namespace
}  // namespace display_test
