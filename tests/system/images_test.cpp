// Screen images: whole displays in pixels, display-local rectangles rounded outward and
// clipped, compared byte for byte with the framebuffer.
#include "sim_fixture.h"

namespace {

// True when every pixel of the image equals the framebuffer from (x0, y0).
::testing::AssertionResult MatchesFramebuffer(CGImageRef img, CGDirectDisplayID d, uint32_t x0, uint32_t y0) {
  // The copy belongs to this function, so both ways out must release it.
  CFDataRef data = CGDataProviderCopyData(CGImageGetDataProvider(img));
  const uint32_t *px = reinterpret_cast<const uint32_t *>(CFDataGetBytePtr(data));
  // The row length is turned from bytes into pixels of four bytes. Rows are stepped by it and not
  // by the width, so padding at the end of a row would not shift the comparison.
  size_t w = CGImageGetWidth(img), h = CGImageGetHeight(img), row = CGImageGetBytesPerRow(img) / 4;
  for (size_t y = 0; y < h; ++y)
    for (size_t x = 0; x < w; ++x)
      if (px[y * row + x] != SimFramebufferPixel(d, x0 + x, y0 + y)) {
        // Without this release a mismatch would also upset the live object counts that tests
        // compare.
        CFRelease(data);
        return ::testing::AssertionFailure() << "pixel " << x << ", " << y;
      }
  CFRelease(data);
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST_F(SimTest, WholeDisplayImageIsInPixels) {
  if (!CGDisplayCreateImage) GTEST_SKIP() << "no screen images before 10.6";
  long live = SimLiveCFObjects();
  CGImageRef img = CGDisplayCreateImage(kLCD);
  ASSERT_NE(nullptr, img);
  EXPECT_EQ(CGImageGetTypeID(), CFGetTypeID(img));
  // The LCD is 1440x900 points with two pixels a point, so the image is twice that each way.
  EXPECT_EQ(2880u, CGImageGetWidth(img));
  EXPECT_EQ(1800u, CGImageGetHeight(img));
  EXPECT_EQ(8u, CGImageGetBitsPerComponent(img));
  EXPECT_EQ(32u, CGImageGetBitsPerPixel(img));
  EXPECT_EQ(2880u * 4, CGImageGetBytesPerRow(img));
  EXPECT_TRUE(MatchesFramebuffer(img, kLCD, 0, 0));
  CGImageRelease(img);
  EXPECT_EQ(live, SimLiveCFObjects());
  EXPECT_EQ(nullptr, CGDisplayCreateImage(kUnknown));
  EXPECT_EQ(nullptr, CGDisplayCreateImage(kSpare)) << "asleep";
}

TEST_F(SimTest, PicturesDifferBetweenDisplays) {
  // If the pictures were alike, an image taken from the wrong display would still pass
  // MatchesFramebuffer.
  EXPECT_NE(SimFramebufferPixel(kLCD, 10, 10), SimFramebufferPixel(kStudio, 10, 10));
}

// x0 and y0 are the framebuffer pixel where the image must start, after rounding and clipping.
struct RectCase {
  CGDirectDisplayID display;
  CGRect rect;            // display-local, points
  uint32_t x0, y0, w, h;  // pixels; w == 0: null
};

TEST_F(SimTest, ImageOfARectangleIsRoundedOutwardAndClipped) {
  if (!CGDisplayCreateImageForRect) GTEST_SKIP() << "no screen images before 10.6";
  // From 10.5 to 11.5 rounds outward to 10 to 12, two pixels. From 2550 to 2650 is clipped at
  // 2560, leaving 10. On the LCD 0.25 to 0.5 points is 0.5 to 1 pixels, which gives one pixel:
  // rounding comes after scaling, as whole points would give two.
  const RectCase cases[] = {
      {kStudio, CGRectMake(10, 20, 30, 40), 10, 20, 30, 40},
      {kStudio, CGRectMake(10.5f, 20.25f, 1, 1), 10, 20, 2, 2},
      {kStudio, CGRectMake(2550, 1430, 100, 100), 2550, 1430, 10, 10},
      {kStudio, CGRectMake(-5, -5, 10, 10), 0, 0, 5, 5},
      {kStudio, CGRectMake(3000, 0, 10, 10), 0, 0, 0, 0},
      {kStudio, CGRectMake(10, 10, 0, 10), 0, 0, 0, 0},
      {kLCD, CGRectMake(10, 20, 30, 40), 20, 40, 60, 80},  // HiDPI: two pixels a point
      {kLCD, CGRectMake(0.25f, 0, 0.25f, 1), 0, 0, 1, 2},
  };
  for (const RectCase &c : cases) {
    SCOPED_TRACE(std::to_string(c.rect.origin.x) + ", " + std::to_string(c.rect.origin.y));
    CGImageRef img = CGDisplayCreateImageForRect(c.display, c.rect);
    // A rectangle past the edge or without width has no pixels, so there is no image to compare or
    // release.
    if (c.w == 0) {
      EXPECT_EQ(nullptr, img);
      continue;
    }
    ASSERT_NE(nullptr, img);
    EXPECT_EQ(c.w, CGImageGetWidth(img));
    EXPECT_EQ(c.h, CGImageGetHeight(img));
    EXPECT_TRUE(MatchesFramebuffer(img, c.display, c.x0, c.y0));
    CGImageRelease(img);
  }
  EXPECT_EQ(nullptr, CGDisplayCreateImageForRect(kUnknown, CGRectMake(0, 0, 10, 10)));
}
