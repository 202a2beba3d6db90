/*
 * Fills several rectangles in one FillRects call on a 20 x 12 bitmap and compares every pixel with
 * a reference built in plain loops. Cases cover overlap, nesting, touching edges, reverse order,
 * parts outside the picture, empty or inverted rectangles, and a staircase of many small ones.
 */
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include "support/GuiApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 20, kHeight = 12;

// What filling the rectangles one after the other sets.
std::vector<bool> Covered(const std::vector<TRect>& rects) {
  // Row-major flags: pixel (x, y) sits at index y * kWidth + x.
  std::vector<bool> on(kWidth * kHeight, false);
  for (const TRect& r : rects)
    for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, kHeight); ++y)
      for (int x = std::max(r.Left, 0); x < std::min(r.Right, kWidth); ++x) on[y * kWidth + x] = true;
  return on;
}

TEST(CanvasFillTest, SeveralRectanglesFillTheirUnionOnce) {
  EnsureGuiApp();
  const struct {
    std::string Name;
    std::vector<TRect> Rects;
  } cases[] = {
      {"margins around a work area", {{0, 0, 4, 12}, {0, 0, 15, 3}, {0, 9, 20, 12}, {15, 0, 20, 12}}},
      {"nested", {{2, 2, 18, 10}, {5, 4, 9, 6}}},
      {"touching and apart on the same rows", {{0, 1, 3, 5}, {3, 2, 6, 6}, {10, 0, 12, 12}, {14, 3, 16, 4}}},
      {"given right to left", {{16, 0, 19, 5}, {8, 2, 17, 7}, {1, 4, 9, 9}}},
      {"beyond every edge", {{-5, -5, 3, 2}, {17, 10, 40, 40}, {-9, 6, 30, 7}}},
      {"empty, inverted and wholly outside", {{4, 4, 4, 9}, {9, 8, 6, 3}, {30, 0, 40, 5}, {2, 5, 6, 7}}},
      {"more than one pass holds",
       {{0, 0, 1, 1},
        {1, 1, 2, 2},
        {2, 2, 3, 3},
        {3, 3, 4, 4},
        {4, 4, 5, 5},
        {5, 5, 6, 6},
        {6, 6, 7, 7},
        {7, 7, 8, 8},
        {8, 8, 9, 9},
        {0, 8, 3, 12}}},
  };
  for (const auto& c : cases) {
    // A fresh bitmap for each case, whose unfilled pixels are expected to be white.
    TBitmap b;
    b.SetSize(kWidth, kHeight);
    b.Canvas().Brush.Color = clRed;
    b.Canvas().FillRects(c.Rects);
    const std::vector<bool> expected = Covered(c.Rects);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        ASSERT_EQ(b.Pixel(x, y), expected[y * kWidth + x] ? clRed : clWhite) << c.Name << " at " << x << ", " << y;
  }
}

} // namespace
