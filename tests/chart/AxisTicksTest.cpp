#include "chart/AxisTicks.h"

#include "chart/Chart2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using Positions = std::vector<int>;

double Nice(double raw) {
  TChart2D::NiceStep(raw);
  return raw;
}

// The bottom axis under a work area at x = 40, 730 pixels wide, window 0 ... width.
TAxisLayout XAxis(double width, double offset = 0) {
  TAxisLayout a;
  a.Extent = width;
  a.Offset = offset;
  a.Ratio = 729 / width;
  a.Origin = 41;
  a.Direction = 1;
  a.Low = 40;
  a.High = 770;
  a.RoundedCount = true;
  a.LabelAtOwnPosition = true;
  return a;
}

// The left axis beside a work area at y = 25, 201 pixels high, window 0 ... height.
TAxisLayout YAxis(double height, double offset = 0) {
  TAxisLayout a;
  a.Extent = height;
  a.Offset = offset;
  a.Ratio = 200 / height;
  a.Origin = 225;
  a.Direction = -1;
  a.Low = 25;
  a.High = 226;
  a.PatternShift = 1;
  a.PatternHasPeriodEnd = true;
  return a;
}

Positions PrincipalPositions(const TAxisTicks& t) {
  Positions p;
  for (const TPrincipalTick& tick : t.Principal) p.push_back(tick.Position);
  return p;
}

std::vector<double> LabelValues(const TAxisTicks& t) {
  std::vector<double> v;
  for (const TPrincipalTick& tick : t.Principal)
    if (tick.Labelled) v.push_back(tick.LabelValue);
  return v;
}

TEST(AxisTicks, BottomAxisOfTheMainWindowAtStart) {
  const TAxisTicks t = ComputeAxisTicks(XAxis(10), Nice(10.0 / 4), 4);
  EXPECT_EQ(t.Steps.PS, 2);
  EXPECT_EQ(t.Steps.SS, 0.5);
  EXPECT_EQ(PrincipalPositions(t), (Positions{41, 186, 332, 478, 624, 770})); // 10 falls on the axis end
  EXPECT_EQ(LabelValues(t), (std::vector<double>{0, 2, 4, 6, 8, 10}));
  ASSERT_EQ(t.Secondary.size(), 21u);
  EXPECT_EQ(t.Secondary.front(), 41);
  EXPECT_EQ(t.Secondary[1], 41 + 36); // 0.5 x 72.9 truncated
  EXPECT_EQ(t.Secondary.back(), 770);
}

TEST(AxisTicks, TextsOnEveryHStepThTickWhoseOwnPlaceIsVisible) {
  TAxisLayout a = XAxis(10);
  a.LabelStep = 2;
  const TAxisTicks t = ComputeAxisTicks(a, 2, 4);
  EXPECT_EQ(PrincipalPositions(t).size(), 6u);
  // tick 3 would write 12, whose place lies beyond the axis end
  EXPECT_EQ(LabelValues(t), (std::vector<double>{0, 4, 8}));
  EXPECT_EQ(t.Principal[2].LabelOffset, 583); // Trunc(8 x 72.9)
}

TEST(AxisTicks, LeftAxisHasOneMoreDivisionOnBothSteps) {
  const TAxisTicks t = ComputeAxisTicks(YAxis(100), Nice(100.0 / (4 + 1)), 4 + 1);
  EXPECT_EQ(t.Steps.PS, 20);
  EXPECT_EQ(t.Steps.SS, 4);
  EXPECT_EQ(PrincipalPositions(t), (Positions{225, 185, 145, 105, 65, 25}));
  EXPECT_EQ(LabelValues(t), (std::vector<double>{0, 20, 40, 60, 80, 100}));
  ASSERT_EQ(t.Secondary.size(), 26u); // 0 ... 100 every 4; 104 lies above the work area
  EXPECT_EQ(t.Secondary[1], 217);
}

TEST(AxisTicks, RightAxisTakesItsStepFromTheLeftExtent) {
  // T = 26: the right axis sits one row lower, so its tick of 100 falls just above it
  TAxisLayout a = YAxis(100);
  a.Origin = 225;
  a.Low = 26;
  a.High = 227;
  a.PatternShift = 0;
  const TAxisTicks t = ComputeAxisTicks(a, Nice(100.0 / 4), 4);
  EXPECT_EQ(t.Steps.PS, 20);
  EXPECT_EQ(t.Steps.SS, 5);
  EXPECT_EQ(LabelValues(t), (std::vector<double>{0, 20, 40, 60, 80}));
  EXPECT_EQ(t.Secondary.size(), 20u);
}

TEST(AxisTicks, FirstValuesAreTruncatedMultiplesOfTheSteps) {
  const struct {
    double ps;
    int divisions;
    double offset, pf, sf;
  } cases[] = {
      {2, 5, -3.5, -2, -3.2}, // -4 lies outside the window
      {2, 4, 3.5, 2, 3.5},
      {20, 5, 0, 0, 0},
      {0.5, 5, 1.05, 1, 1},
  };
  for (const auto& c : cases) {
    const TAxisSteps s = AxisSteps(c.ps, c.divisions, c.offset);
    EXPECT_DOUBLE_EQ(s.PF, c.pf) << c.offset;
    EXPECT_DOUBLE_EQ(s.SF, c.sf) << c.offset;
  }
  const TAxisTicks t = ComputeAxisTicks(YAxis(10, -3.5), Nice(10.0 / 5), 5);
  EXPECT_EQ(t.Principal.front().LabelValue, -2);
  EXPECT_EQ(t.Principal.front().Position, 225 - 30); // Trunc(1.5 x 20)
}

TEST(AxisTicks, LogarithmicAxisWritesDecades) {
  TAxisLayout a = XAxis(3);
  a.Logarithmic = true;
  const TAxisTicks t = ComputeAxisTicks(a, 1, 4);
  EXPECT_EQ(PrincipalPositions(t), (Positions{41, 284, 527, 770}));
  EXPECT_EQ(LabelValues(t), (std::vector<double>{1, 10, 100, 1000}));
  // four secondary divisions: one pattern spans two and a half decades (607.5 pixels)
  Positions expected;
  for (int k = 2; k <= 9; ++k) expected.push_back(41 + static_cast<int>(std::log10(k) * 607.5));
  EXPECT_EQ(t.Secondary, expected);
}

TEST(AxisTicks, TenSecondaryDivisionsMakeEachPatternADecade) {
  TAxisLayout x = XAxis(3);
  x.Logarithmic = true;
  const Positions ticks = ComputeAxisTicks(x, 1, 10).Secondary;
  Positions expected;
  for (int decade = 0; decade < 3; ++decade)
    for (int k = 2; k <= 9; ++k) expected.push_back(41 + 243 * decade + static_cast<int>(std::log10(k) * 243));
  EXPECT_EQ(ticks, expected);

  // the vertical axes also tick each period's end; their pattern starts one row above the window start
  TAxisLayout y = YAxis(2);
  y.Logarithmic = true;
  const Positions vertical = ComputeAxisTicks(y, 1, 10).Secondary;
  ASSERT_EQ(vertical.size(), 17u); // the second decade's end lies above the work area
  EXPECT_EQ(vertical[0], 224 - static_cast<int>(std::log10(2) * 100));
  EXPECT_EQ(vertical[8], 124); // the end of the first decade
}

TEST(AxisTicks, LogarithmicPatternOfAShiftedWindowStaysOnItsValues) {
  TAxisLayout a = XAxis(2.5, 0.5);
  a.Logarithmic = true;
  const TAxisTicks t = ComputeAxisTicks(a, 1, 10);
  // every tick lies near its value log10(k) + decade (each period is a whole number of pixels long),
  // and the ticks left of 0.5 are gone
  std::vector<double> values;
  for (int decade = 0; decade < 3; ++decade)
    for (int k = 2; k <= 9; ++k)
      if (decade + std::log10(k) >= 0.5 && decade + std::log10(k) <= 3) values.push_back(decade + std::log10(k));
  ASSERT_EQ(t.Secondary.size(), values.size());
  for (std::size_t i = 0; i < values.size(); ++i)
    EXPECT_NEAR(t.Secondary[i], 41 + (values[i] - 0.5) * a.Ratio, 2.0) << values[i];
}

TEST(AxisTicks, DegenerateScalesEndAndStayInside) {
  TAxisLayout a = XAxis(10);
  a.Logarithmic = true;
  a.Ratio = 1e-3; // a pattern period under one pixel never advances
  EXPECT_TRUE(LogPatternTicks(a, AxisSteps(1, 4, 0)).empty());

  // a right axis a billion times wider than the left one asks for billions of secondary ticks
  TAxisLayout wide = YAxis(1e9);
  const TAxisTicks t = ComputeAxisTicks(wide, Nice(1.0 / 4), 4);
  for (int p : t.Secondary) EXPECT_TRUE(p >= 25 && p <= 226);

  TAxisLayout broken = XAxis(10, std::nan(""));
  const TAxisTicks none = ComputeAxisTicks(broken, 2, 0);
  EXPECT_TRUE(none.Principal.empty());
  EXPECT_EQ(ValueOffset(1e300, 0, 1), 1000000000);
  EXPECT_EQ(LoopBound(std::nan("")), 0);
}

// Every visible position at most once, in order along the axis.
void ExpectOnePerPixel(const TAxisLayout& a, const Positions& p) {
  for (std::size_t i = 0; i < p.size(); ++i) {
    EXPECT_TRUE(p[i] >= a.Low && p[i] <= a.High) << p[i];
    if (i > 0) {
      EXPECT_GT(a.Direction * (p[i] - p[i - 1]), 0) << i;
    }
  }
}

// The pattern walked step by step from its anchor, however far outside the work area it lies.
Positions WholeWalk(const TAxisLayout& a, const TAxisSteps& s) {
  const double D = 10 * s.SS * a.Ratio;
  std::int64_t p =
      a.Origin + std::int64_t{a.Direction} *
                     (ValueOffset(std::floor(a.Offset / (10 * s.SS)) * 10 * s.SS, a.Offset, a.Ratio) + a.PatternShift);
  Positions ticks;
  for (int n = 0; a.Direction > 0 ? p <= a.High : p >= a.Low; ++n) {
    const int h = n % 10;
    if (h == 9) continue;
    p += a.Direction *
         (static_cast<std::int64_t>(std::log10(h + 2.0) * D) - static_cast<std::int64_t>(std::log10(h + 1.0) * D));
    if (h <= (a.PatternHasPeriodEnd ? 8 : 7) && p >= a.Low && p <= a.High && (ticks.empty() || ticks.back() != p))
      ticks.push_back(static_cast<int>(p));
  }
  return ticks;
}

TEST(AxisTicks, ALogarithmicPatternFarOutsideStartsAtTheWorkAreaOnTheSameTicks) {
  // a window start of -inf puts the anchor a billion pixels left of the work area
  const double inf = std::numeric_limits<double>::infinity();
  TAxisLayout x = XAxis(3, -inf);
  x.Logarithmic = true;
  TAxisLayout y = YAxis(2, -inf);
  y.Logarithmic = true;
  for (TAxisLayout a : {x, y})
    for (double ratio : {3e4, 1.5e5, 77.0}) {
      a.Ratio = ratio;
      const TAxisSteps s = AxisSteps(1, 10, 0);
      const Positions ticks = LogPatternTicks(a, s);
      ExpectOnePerPixel(a, ticks);
      if (ratio > 1e4) {
        EXPECT_EQ(ticks, WholeWalk(a, s)) << ratio; // a walk short enough to take here
      } else {
        EXPECT_GE(ticks.size(), 8u * 2); // several decades of 77 pixels, whole
      }
    }
}

TEST(AxisTicks, ADegenerateAxisDrawsAtMostOneTickPerPixel) {
  // an infinite width: every tick of a finite step falls on the first pixel
  TAxisLayout a = XAxis(std::numeric_limits<double>::infinity());
  const TAxisTicks t = ComputeAxisTicks(a, 2, 4);
  EXPECT_LE(t.Secondary.size(), 1u);
  EXPECT_LE(t.Principal.size(), 1u);
  // a right axis far wider than the left one, whose step it takes: 20,000 ticks over 200 pixels
  const TAxisLayout wide = YAxis(1000);
  const TAxisTicks w = ComputeAxisTicks(wide, Nice(1.0 / 4), 4);
  ExpectOnePerPixel(wide, w.Secondary);
  ExpectOnePerPixel(wide, PrincipalPositions(w));
  EXPECT_EQ(w.Secondary.size(), 201u);
  EXPECT_EQ(w.Principal.size(), 201u);
}

} // namespace
