#include "chart/AxisMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr auto kTruncate = TPixelRounding::Truncate;
constexpr auto kRound = TPixelRounding::Round;

// Work areas as the chart lays them out: X from the work origin rightwards, Y and Y2 from the last
// row upwards; ratios with and without an exact binary fraction, windows starting below and above 0.
const struct {
  const char* Name;
  TAxisMap Map;
  int Span; // pixels of the work area beyond the origin
} kMaps[] = {
    {"X, 729 pixels over 10", {40, 0, 72.9, 1, kTruncate}, 729},
    {"X, shifted window", {40, -3.7, 729 / 2047.0, 1, kTruncate}, 729},
    {"Y, 301 rows over 100", {326, 0, 3.01, -1, kRound}, 301},
    {"Y, negative window start", {225, -5, 2, -1, kRound}, 200},
    {"Y2, a narrow window", {377, 7.25, 376 / 0.003, -1, kRound}, 376},
};

// Every pixel of the work area reads a value that maps back to it: on the rounding axes the value
// itself, on the truncating one any value inside its column (its middle here: the column's own
// start can fall a rounding error short of it).
TEST(AxisMapTest, PixelsRoundTripThroughTheirValues) {
  for (const auto& c : kMaps) {
    SCOPED_TRACE(c.Name);
    const TAxisMap& m = c.Map;
    for (int d = 0; d <= c.Span; ++d) {
      const int p = m.Origin + m.Direction * d;
      ASSERT_EQ(m.Distance(p), d);
      const double v = m.Value(p);
      ASSERT_EQ(m.ValueOrStart(p), v);
      if (m.Rounding == kRound) {
        ASSERT_EQ(m.Pixel(v), p) << d;
      } else {
        ASSERT_EQ(m.Pixel(v + 0.5 / m.Ratio), p) << d;
      }
      ASSERT_EQ(m.NearestPixel(v), p) << d;
    }
  }
}

TEST(AxisMapTest, ValuesLandOnTheAxisRule) {
  const TAxisMap x{40, 0, 2, 1, kTruncate};
  const TAxisMap y{225, 0, 2, -1, kRound};
  const struct {
    double Value;
    int X, NearestX, Y;
  } cases[] = {
      {0, 40, 40, 225},
      {0.25, 40, 40, 225},  // 0.5 pixel: dropped on X, to the even 0 on Y
      {0.75, 41, 42, 223},  // 1.5: 1 on X, to the even 2 on Y
      {1.25, 42, 42, 223},  // 2.5: 2 on X, to the even 2 on Y
      {-0.25, 40, 40, 225}, // before the window start truncation goes towards it
      {-0.75, 39, 38, 227}, // -1.5: -1 on X, -2 on Y
      {1e300, 40 + 1000000000, 40 + 1000000000, 225 - 1000000000},
      {-1e300, 40 - 1000000000, 40 - 1000000000, 225 + 1000000000},
      {std::numeric_limits<double>::quiet_NaN(), 40 - 1000000000, 40 - 1000000000, 225 + 1000000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    EXPECT_EQ(x.Pixel(c.Value), c.X);
    EXPECT_EQ(x.NearestPixel(c.Value), c.NearestX);
    EXPECT_EQ(y.Pixel(c.Value), c.Y);
    EXPECT_EQ(y.NearestPixel(c.Value), c.Y);
  }
}

TEST(AxisMapTest, AWorkAreaOnePixelAcrossReadsTheWindowStartOnlyWhenAsked) {
  const TAxisMap m{25, 7, 0, -1, kRound};
  EXPECT_EQ(m.ValueOrStart(25), 7);
  EXPECT_EQ(m.ValueOrStart(0), 7);
  EXPECT_TRUE(std::isinf(m.Value(0))); // the plain reading divides as the chart always has
  EXPECT_TRUE(std::isnan(m.Value(25)));
  EXPECT_EQ(m.Pixel(1e300), 25); // no scale: every value is at the window start
}

} // namespace
