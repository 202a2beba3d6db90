#include "chart/ColumnTable.h"

#include "chart/Chart2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// A work area at (40, 25), 730 x 201, with the window X 0 ... 10, Y 0 ... 100.
TColumnMapping Mapping() {
  TColumnMapping m;
  m.OriginX = 40;
  m.RatioX = 72.9;
  m.LastRow = 225;
  m.RatioY = 2;
  m.Top = 25;
  m.Bottom = 226;
  return m;
}

void ExpectSame(const std::vector<CHART2D_TColumn>& a, const std::vector<CHART2D_TColumn>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t q = 0; q < a.size(); ++q) {
    EXPECT_EQ(a[q].Min, b[q].Min) << q;
    EXPECT_EQ(a[q].Max, b[q].Max) << q;
    EXPECT_EQ(a[q].Average, b[q].Average) << q;
    EXPECT_EQ(a[q].IndiceMin, b[q].IndiceMin) << q;
    EXPECT_EQ(a[q].IndiceMax, b[q].IndiceMax) << q;
    EXPECT_EQ(a[q].IndiceAverage, b[q].IndiceAverage) << q;
    EXPECT_EQ(a[q].Abscisse, b[q].Abscisse) << q;
  }
}

// Whatever the processor runs, four points at a time or one by one, gives the same table.
TEST(ColumnTable, VectorAndScalarReductionsAgree) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> unit(0, 1);
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const int sizes[] = {1, 2, 3, 5, 8, 100, 2048, 100003};
  for (int n : sizes) {
    for (int shape = 0; shape < 3; ++shape) {
      std::vector<double> x(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        x[k] = 10.0 * i / std::max(n - 1, 1);
        y[k] = 50 + 60 * std::sin(i * 0.37) * unit(random);
        if (shape == 1 && i % 7 == 3) x[k] -= 0.2; // backwards
        if (shape == 2 && i % 11 == 5) y[k] = i % 3 == 0 ? nan : (i % 3 == 1 ? inf : -1e300);
        if (shape == 2 && i % 13 == 6) x[k] = i % 2 ? nan : 1e300;
      }
      std::vector<CHART2D_TColumn> wide, scalar;
      BuildColumnTable(x.data(), y.data(), 0, n - 1, Mapping(), wide);
      BuildColumnTableScalar(x.data(), y.data(), 0, n - 1, Mapping(), scalar);
      SCOPED_TRACE(testing::Message() << n << " points, shape " << shape);
      ExpectSame(wide, scalar);
    }
  }
}

TEST(ColumnTable, ColumnsOutsideReachTheNearestEdgeOfTheWorkArea) {
  // one column wholly above the work area, one wholly below, one far below (no int overflow)
  const std::vector<double> x{0, 0.001, 5, 5.001, 9, 9.001};
  const std::vector<double> y{150, 160, -30, -40, -1e12, -1e13};
  std::vector<CHART2D_TColumn> t;
  BuildColumnTable(x.data(), y.data(), 0, 5, Mapping(), t);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].Min, 225 - 320);
  EXPECT_EQ(t[0].Max, 25);  // reaches down to the top row
  EXPECT_EQ(t[1].Min, 226); // reaches up to the bottom line
  EXPECT_EQ(t[1].Max, 225 + 80);
  EXPECT_EQ(t[2].Min, 226);
  EXPECT_GT(t[2].Max, 1000000);
  EXPECT_EQ(t[2].Abscisse, 40 + 656);
}

TEST(ColumnTable, NoPointsNoColumns) {
  std::vector<CHART2D_TColumn> t(3);
  const double v = 0;
  BuildColumnTable(&v, &v, -1, -1, Mapping(), t);
  EXPECT_TRUE(t.empty());
}

} // namespace
