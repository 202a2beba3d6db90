/*
 * Checks the line rasteriser against a slow reference. For thousands of lines, RasterLine must
 * call back with the same pixels and step numbers as DividingRasterLine. WriteLine must colour the
 * same pixels of a padded buffer that the reference reaches while the dash pattern is on. Both
 * tests draw the same fixed set of lines from Lines() into a kWidth by kHeight picture.
 */
#include "platform/LineRaster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Plotted = std::vector<std::tuple<int, int, int>>; // x, y, step

// The rasteriser as it first stood: each pixel's minor coordinate divided out from its step
// number alone. The walk with an error term must set exactly these pixels.
template <typename Plot> void DividingRasterLine(int x0, int y0, int x1, int y1, int limitX, int limitY, Plot&& plot) {
  const std::int64_t dx = std::abs(std::int64_t{x1} - x0), dy = std::abs(std::int64_t{y1} - y0);
  const int sx = x1 < x0 ? -1 : 1, sy = y1 < y0 ? -1 : 1;
  const bool xMajor = dx >= dy;
  // n is the step count along the longer axis. 64-bit values keep 2 * minor * i exact for the far
  // lines, whose spans reach millions of pixels.
  const std::int64_t n = xMajor ? dx : dy, minor = xMajor ? dy : dx;
  const int major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
  const int majorStep = xMajor ? sx : sy, minorStep = xMajor ? sy : sx;
  const std::int64_t limit = xMajor ? limitX : limitY;
  std::int64_t first = 0, last = n;
  if (majorStep > 0) {
    first = std::max<std::int64_t>(first, -std::int64_t{major0});
    last = std::min<std::int64_t>(last, limit - major0);
  } else {
    // Going backwards, major0 - i stays within 0 .. limit - 1 only for i from major0 - (limit - 1)
    // up to major0, so last is one past that.
    first = std::max<std::int64_t>(first, std::int64_t{major0} - (limit - 1));
    last = std::min<std::int64_t>(last, std::int64_t{major0} + 1);
  }
  const std::int64_t minorLimit = xMajor ? limitY : limitX;
  for (std::int64_t i = first; i < last; ++i) {
    // Rounds minor * i / n to the nearest whole number, with halves going down. For minor 1, n 2,
    // i 1 it gives (2 + 1) / 4 = 0; for minor 3, n 4, i 1 it gives 9 / 8 = 1.
    const std::int64_t off = n == 0 ? 0 : (2 * minor * i + n - 1) / (2 * n);
    const std::int64_t m = minor0 + minorStep * off;
    // A pixel off the picture across the minor axis is skipped, but the step numbers of later
    // pixels still count it.
    if (m < 0 || m >= minorLimit) continue;
    const int a = major0 + majorStep * static_cast<int>(i), b = static_cast<int>(m);
    if (xMajor)
      plot(a, b, static_cast<int>(i));
    else
      plot(b, a, static_cast<int>(i));
  }
}

struct TLine {
  int X0, Y0, X1, Y1;
  std::string Name() const {
    return "(" + std::to_string(X0) + ", " + std::to_string(Y0) + ") to (" + std::to_string(X1) + ", " +
           std::to_string(Y1) + ")";
  }
};

constexpr int kWidth = 23, kHeight = 17;

// Every slope through every octant, lines that start, end or lie wholly outside the picture
// on each side, points, and long lines from far away that cross it.
std::vector<TLine> Lines() {
  std::vector<TLine> lines;
  for (int x = -6; x <= kWidth + 5; x += 1)
    for (int y = -6; y <= kHeight + 5; y += 1) {
      lines.push_back({11, 8, x, y});
      lines.push_back({x, y, 11, 8});
      lines.push_back({-4, 20, x, y});
      lines.push_back({x, y, 26, -3});
    }
  std::mt19937 random(2026);
  std::uniform_int_distribution<int> near(-40, 60), far(-2000000, 2000000);
  // Fixed seeds keep the random lines the same on every run.
  for (int k = 0; k < 4000; ++k) lines.push_back({near(random), near(random), near(random), near(random)});
  for (int k = 0; k < 300; ++k) lines.push_back({far(random), far(random), far(random), far(random)});
  lines.push_back({-1000000, 5, 1000000, 9});
  lines.push_back({7, -1000000, 12, 1000000});
  lines.push_back({1000000, 1000003, -1000000, -999997});
  return lines;
}

TEST(LineRasterTest, WalkSetsThePixelsAndStepsOfTheDividingRasteriser) {
  for (const TLine& l : Lines()) {
    Plotted expected, walked;
    DividingRasterLine(l.X0, l.Y0, l.X1, l.Y1, kWidth, kHeight,
                       [&](int x, int y, int step) { expected.emplace_back(x, y, step); });
    RasterLine(l.X0, l.Y0, l.X1, l.Y1, kWidth, kHeight,
               [&](int x, int y, int step) { walked.emplace_back(x, y, step); });
    ASSERT_EQ(walked, expected) << l.Name();
  }
}

TEST(LineRasterTest, DirectWritesFollowEveryPenPatternFromAnyPhase) {
  const TPenStyle styles[] = {psSolid, psDash, psDot, psDashDot, psDashDotDot};
  // Padding cells must stay zero, so a write that used the width as the stride would show up as a
  // difference.
  constexpr int kStride = kWidth + 3; // rows padded, as a picture's may be
  std::mt19937 random(7);
  for (const TLine& l : Lines())
    for (TPenStyle style : styles) {
      const TDashPattern dash = DashPattern(style);
      // A random starting point in the pattern, so dashes are checked from every offset and not
      // only from zero.
      const int phase = std::uniform_int_distribution<int>(0, dash.Period - 1)(random);
      std::vector<std::uint32_t> expected(kStride * kHeight, 0), written(kStride * kHeight, 0);
      DividingRasterLine(l.X0, l.Y0, l.X1, l.Y1, kWidth, kHeight, [&](int x, int y, int step) {
        if (dash.On(phase + step)) expected[static_cast<std::size_t>(y * kStride + x)] = 0xABCDEFU;
      });
      WriteLine(written.data(), kStride, kWidth, kHeight, {l.X0, l.Y0}, {l.X1, l.Y1}, 0xABCDEFU, dash, phase);
      ASSERT_EQ(written, expected) << l.Name() << ", style " << int{style} << ", phase " << phase;
    }
}

} // namespace
