#include "GeneratedPoints.h"
#include "analysis/Analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

// Worked by hand: each row's figures follow from its few points.
TEST(Statistics, KnownArrays) {
  struct TCase {
    const char* Name;
    std::vector<double> X, Y;
    TStatistics Expected;
  } cases[] = {
      // mean 4, deviations −2 0 2 → variance 8/2; squares 4 16 36 → rms √(56/3); trapezoids 1·(2+4)/2 + 1·(4+6)/2
      {"ramp", {0, 1, 2}, {2, 4, 6}, {3, 4, 2, 0, 6, 2, 4, 2, std::sqrt(56.0 / 3), 8, 2}},
      // uneven steps: 2·(1+3)/2 + 0.5·(3−1)/2 + 2.5·(−1−1)/2; the first of two equal minima;
      // about x̄ = 2.375 the sums are Sxy = −6.25 and Sxx = 12.6875
      {"uneven",
       {0, 2, 2.5, 5},
       {1, 3, -1, -1},
       {4, 0.5, -1, 2.5, 3, 2, 4, std::sqrt(11.0 / 3), std::sqrt(3.0), 2, -100.0 / 203}},
      {"level", {10, 11, 12, 13}, {5, 5, 5, 5}, {4, 5, 5, 10, 5, 10, 0, 0, 5, 15, 0}},
      {"one point", {3}, {-2}, {1, -2, -2, 3, -2, 3, 0, std::nan(""), 2, 0, std::nan("")}},
  };
  auto same = [](double a, double b) { return (std::isnan(a) && std::isnan(b)) || std::abs(a - b) <= 1e-12; };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TStatistics s = Statistics(c.X, c.Y);
    const TStatistics& e = c.Expected;
    EXPECT_EQ(s.Count, e.Count);
    const double got[] = {s.Mean, s.Min, s.XAtMin, s.Max, s.XAtMax, s.PeakToPeak, s.StdDev, s.Rms, s.Area, s.Slope};
    const double want[] = {e.Mean, e.Min, e.XAtMin, e.Max, e.XAtMax, e.PeakToPeak, e.StdDev, e.Rms, e.Area, e.Slope};
    const char* names[] = {"Mean", "Min", "XAtMin", "Max", "XAtMax", "PeakToPeak", "StdDev", "Rms", "Area", "Slope"};
    for (int k = 0; k < 10; ++k) EXPECT_TRUE(same(got[k], want[k])) << names[k] << ": " << got[k] << " vs " << want[k];
  }
}

// A level far from zero: a one-pass sum of squares would lose the whole spread.
TEST(Statistics, SpreadOfALevelFarFromZero) {
  std::vector<double> x, y;
  for (int i = 0; i < 1000; ++i) {
    x.push_back(1e6 + i);
    y.push_back(1e9 + (i % 2 == 0 ? 1 : -1));
  }
  const TStatistics s = Statistics(x, y);
  EXPECT_NEAR(s.StdDev, std::sqrt(1000.0 / 999), 1e-9);
  // pairs (+1, −1) about the middle: Sxy = −500, Sxx = n(n² − 1)/12
  EXPECT_NEAR(s.Slope, -500 / (1000 * 999999 / 12.0), 1e-15);
}

// Long arrays against a two-pass reference in long double: levels far from zero, a first
// guess of the level that lands on spikes, a step, extremes that repeat in later blocks.
TEST(Statistics, LongArraysAgreeWithACarefulReference) {
  const TGeneratedPoints cases[] = {
      {"spikes every hundredth point", 6400, [](std::size_t i) { return 1e6 + 1e-3 * i; },
       [](std::size_t i) {
         return 1e9 + (i % 100 == 0 ? 1000.0 : i % 2 ? 1.0 : -1.0);
       }},
      {"a step halfway", 250000, [](std::size_t i) { return 1e-5 * i; },
       [](std::size_t i) { return i < 125000 ? 0.0 : 1e6 + (i % 3); }},
      {"repeated extremes", 5000, [](std::size_t i) { return 0.5 * i; },
       [](std::size_t i) { return i == 700 || i == 2000    ? -3.0
                                  : i == 1500 || i == 4999 ? 9.0
                                                           : (i % 7) * 0.5; }},
      {"uneven steps", 3001, [](std::size_t i) { return i * (1 + 0.001 * (i % 5)); },
       [](std::size_t i) { return 20 * std::sin(0.01 * i) + 50; }},
  };
  for (const TGeneratedPoints& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<double> x, y;
    c.Fill(x, y);
    long double sx = 0, sy = 0, sq = 0, area = 0;
    std::size_t lo = 0, hi = 0;
    for (std::size_t i = 0; i < c.N; ++i) {
      sx += x[i];
      sy += y[i];
      sq += static_cast<long double>(y[i]) * y[i];
      if (i > 0) area += (static_cast<long double>(x[i]) - x[i - 1]) * (static_cast<long double>(y[i]) + y[i - 1]) / 2;
      if (y[i] < y[lo]) lo = i;
      if (y[i] > y[hi]) hi = i;
    }
    const long double n = c.N, mx = sx / n, my = sy / n;
    long double cxx = 0, cxy = 0, cyy = 0;
    for (std::size_t i = 0; i < c.N; ++i) {
      cxx += (x[i] - mx) * (x[i] - mx);
      cxy += (x[i] - mx) * (y[i] - my);
      cyy += (y[i] - my) * (y[i] - my);
    }
    const TStatistics s = Statistics(x, y);
    const auto close = [](double got, long double want, const char* what) {
      EXPECT_NEAR(got, static_cast<double>(want), 1e-11 * std::abs(static_cast<double>(want))) << what;
    };
    EXPECT_EQ(s.Count, static_cast<int>(c.N));
    close(s.Mean, my, "Mean");
    close(s.StdDev, std::sqrt(cyy / (n - 1)), "StdDev");
    close(s.Rms, std::sqrt(sq / n), "Rms");
    close(s.Area, area, "Area");
    close(s.Slope, cxy / cxx, "Slope");
    EXPECT_EQ(s.Min, y[lo]);
    EXPECT_EQ(s.XAtMin, x[lo]);
    EXPECT_EQ(s.Max, y[hi]);
    EXPECT_EQ(s.XAtMax, x[hi]);
  }
}

// Squares of values near the largest double overflow unless the values are scaled first.
TEST(Statistics, ValuesNearTheLargestDoubleKeepFiniteFigures) {
  const double big = std::numeric_limits<double>::max();
  const TStatistics one = Statistics(std::vector<double>{1}, std::vector<double>{big});
  EXPECT_EQ(one.Rms, big);
  EXPECT_EQ(one.Mean, big);
  // deviations of ±3/8 of the largest double about a mean of −1/8 of it
  const TStatistics two = Statistics(std::vector<double>{big / 2, -big / 4}, std::vector<double>{-big / 2, big / 4});
  EXPECT_NEAR(two.Rms, big * std::sqrt(0.3125 / 2), 1e-15 * big);
  EXPECT_NEAR(two.Mean, -big / 8, 1e-15 * big);
  EXPECT_NEAR(two.StdDev, 0.375 * big * std::sqrt(2.0), 1e-15 * big);
  EXPECT_NEAR(two.Slope, -1, 1e-15);
}

TEST(Statistics, EmptyAndMismatched) {
  const TStatistics s = Statistics({}, {});
  EXPECT_EQ(s.Count, 0);
  EXPECT_TRUE(std::isnan(s.Mean));
  const std::vector<double> x{1, 2}, y{1};
  EXPECT_THROW(Statistics(x, y), std::invalid_argument);
}

} // namespace
