#include "analysis/DerivedCurves.h"
#include "analysis/DerivedCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double Step = 0.01;
const double Nan = std::numeric_limits<double>::quiet_NaN();

std::vector<double> Times(std::size_t n) {
  std::vector<double> t(n);
  for (std::size_t i = 0; i < n; ++i) t[i] = static_cast<double>(i) * Step;
  return t;
}

template <class F> std::vector<double> Of(const std::vector<double>& t, F f) {
  std::vector<double> y;
  for (double v : t) y.push_back(f(v));
  return y;
}

TEST(DerivedCurves, DerivativeOfARampAndASine) {
  const std::vector<double> t = Times(501);
  const std::vector<double> ramp = Of(t, [](double x) { return 3 * x + 1; });
  const double w = 2 * std::numbers::pi;
  const std::vector<double> sine = Of(t, [&](double x) { return std::sin(w * x); });
  for (int k : {1, 5}) {
    std::vector<double> d;
    UpdateDerivative(t, ramp, k, d);
    ASSERT_EQ(d.size(), t.size());
    for (double v : d) EXPECT_NEAR(v, 3, 1e-9) << k; // exact, ends included
    d.clear();
    UpdateDerivative(t, sine, k, d);
    // the central difference over ±k·h reads sin(ωkh)/(kh) for ω: off by (ωkh)²/6 at most
    const double h = k * Step, bound = w * std::pow(w * h, 2) / 6 * 1.01;
    for (std::size_t i = static_cast<std::size_t>(k); i + static_cast<std::size_t>(k) < t.size(); ++i)
      ASSERT_NEAR(d[i], w * std::cos(w * t[i]), bound) << k << " " << i;
  }
}

TEST(DerivedCurves, IntegralOfKnownCurves) {
  const std::vector<double> t = Times(401);
  std::vector<double> s;
  UpdateIntegral(t, Of(t, [](double x) { return x; }), 0, s);
  for (std::size_t i = 0; i < t.size(); ++i)
    ASSERT_NEAR(s[i], t[i] * t[i] / 2, 1e-12); // trapezoids are exact on a line

  // from a marker: 0 there, negative before it for a positive curve
  s.clear();
  UpdateIntegral(t, Of(t, [](double) { return 2.0; }), 100, s);
  for (std::size_t i = 0; i < t.size(); ++i) ASSERT_NEAR(s[i], 2 * (t[i] - 1), 1e-12);

  // a sine, within the trapezoids' error h²/12 · max|y'| · length
  const double w = 2 * std::numbers::pi;
  s.clear();
  UpdateIntegral(t, Of(t, [&](double x) { return std::sin(w * x); }), 0, s);
  for (std::size_t i = 0; i < t.size(); ++i)
    ASSERT_NEAR(s[i], (1 - std::cos(w * t[i])) / w, Step * Step / 12 * w * w * 4);
}

// A gap stays a gap; the integral bridges it as a straight line, the average leaves it out.
TEST(DerivedCurves, Gaps) {
  const std::vector<double> t = Times(10);
  std::vector<double> y(10, 2.0);
  y[4] = y[5] = Nan;
  std::vector<double> s, m, d;
  UpdateIntegral(t, y, 0, s);
  UpdateMovingAverage(y, 1, m);
  UpdateDerivative(t, y, 1, d);
  for (std::size_t i = 0; i < y.size(); ++i) {
    if (i == 4 || i == 5) {
      EXPECT_TRUE(std::isnan(s[i]) && std::isnan(m[i]) && std::isnan(d[i])) << i;
      continue;
    }
    EXPECT_NEAR(s[i], 2 * t[i], 1e-12) << i;
    EXPECT_DOUBLE_EQ(m[i], 2) << i;
  }
  EXPECT_TRUE(std::isnan(d[3]) && std::isnan(d[6]) && d[2] == 0 && d[7] == 0);
  // the anchor itself a gap: the integral starts at the next value
  s.clear();
  UpdateIntegral(t, y, 4, s);
  EXPECT_EQ(s[6], 0);
  EXPECT_NEAR(s[3], -2 * (t[6] - t[3]), 1e-12);
}

TEST(DerivedCurves, MovingAverage) {
  const std::vector<double> t = Times(50);
  const std::vector<double> ramp = Of(t, [](double x) { return 100 * x; });
  std::vector<double> m;
  UpdateMovingAverage(ramp, 3, m);
  for (std::size_t i = 3; i + 3 < t.size(); ++i) EXPECT_NEAR(m[i], ramp[i], 1e-9) << i;
  EXPECT_NEAR(m[0], (0 + 1 + 2 + 3) / 4.0, 1e-12); // the window narrowed at the run's start
  EXPECT_NEAR(m[49], (46 + 47 + 48 + 49) / 4.0, 1e-12);
}

// A run's refreshes bring the curves up in uneven steps: the result is the same as computed
// once over the whole run, gaps and a marker beyond the first steps included, and whatever
// an update says it left alone is already final.
TEST(DerivedCurves, UpdatesEqualOneComputation) {
  const std::size_t n = 700;
  const std::vector<double> t = Times(n);
  std::vector<double> y = Of(t, [](double x) { return std::sin(7 * x) + 0.3 * std::cos(53 * x); });
  y[3] = y[150] = y[151] = y[444] = Nan;
  const std::size_t steps[] = {1, 2, 5, 20, 20, 133, 1, 300, 218};
  const auto same = [](double a, double b) { return std::isnan(a) ? std::isnan(b) : std::abs(a - b) <= 1e-12; };
  const auto compute = [&](auto update) {
    std::vector<double> once, growing;
    update(std::span<const double>(y), once);
    std::size_t have = 0;
    for (std::size_t s : steps) {
      const std::size_t first = update(std::span<const double>(y).first(have += s), growing);
      for (std::size_t i = 0; i < first; ++i) ASSERT_TRUE(same(growing[i], once[i])) << have << " " << i;
    }
    EXPECT_EQ(have, n);
    ASSERT_EQ(growing.size(), once.size());
    for (std::size_t i = 0; i < n; ++i) EXPECT_TRUE(same(growing[i], once[i])) << i;
  };
  for (int k : {1, 4})
    compute([&](std::span<const double> v, std::vector<double>& out) {
      return UpdateDerivative(std::span<const double>(t).first(v.size()), v, k, out);
    });
  for (std::size_t from : {std::size_t{0}, std::size_t{3}, std::size_t{100}})
    compute([&](std::span<const double> v, std::vector<double>& out) {
      return UpdateIntegral(std::span<const double>(t).first(v.size()), v, from, out);
    });
  for (int k : {0, 2, 25})
    compute([&](std::span<const double> v, std::vector<double>& out) { return UpdateMovingAverage(v, k, out); });
}

// Rows as the curve table would hold them: each computes its values and says its unit, a
// built-in of a curve it does not know is an error with gaps, and a derived curve can take
// another's values.
TEST(DerivedCurves, DefinedCurves) {
  const std::vector<double> t = Times(5), ch1{0, 1, 4, 9, 16}, ch2{20, 20, 40, 40, 60};
  const std::map<std::string, std::string> units{{"ch1", "V"}, {"ch2", "V"}};
  struct TCase {
    TDerivedDefinition Definition;
    std::vector<double> Values;
    std::string Unit;
  } cases[] = {
      {{"Input", "mV", TDerivedKind::Formula, "ch1 - ch2/20"}, {-1, 0, 2, 7, 13}, "V"},
      {{"Power", "W", TDerivedKind::Formula, "ch1 * ch2 / 1000"}, {0, 0.02, 0.16, 0.36, 0.96}, "V²"},
      {{"Mixed", "?", TDerivedKind::Formula, "ch1 + t"}, {0, 1.01, 4.02, 9.03, 16.04}, "?"},
      {{"Slope", "", TDerivedKind::Derivative, "ch1", 1}, {100, 200, 400, 600, 700}, "V/s"},
      {{"Charge", "", TDerivedKind::Integral, "ch2", 1, 1}, {-0.2, 0, 0.3, 0.7, 1.2}, "V·s"},
      {{"Smooth", "", TDerivedKind::MovingAverage, "ch2", 1}, {20, 80.0 / 3, 100.0 / 3, 140.0 / 3, 50}, "V"},
  };
  const std::span<const double> curves[] = {ch1, ch2};
  for (TCase& c : cases) {
    TDerivedCurve curve(c.Definition, {"ch1", "ch2"});
    ASSERT_FALSE(curve.Error()) << c.Definition.Name;
    EXPECT_EQ(curve.Unit(units), c.Unit) << c.Definition.Name;
    std::vector<double> out;
    curve.Update(curves, t, 5, out);
    ASSERT_EQ(out.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(out[i], c.Values[i], 1e-9) << c.Definition.Name << " " << i;
  }

  TDerivedCurve unknown({"Slope", "V/s", TDerivedKind::Derivative, "ch3"}, {"ch1", "ch2"});
  ASSERT_TRUE(unknown.Error());
  EXPECT_EQ(unknown.Error()->Token, "ch3");
  EXPECT_EQ(unknown.Unit(units), "V/s");
  std::vector<double> out;
  unknown.Update(curves, t, 5, out);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](double v) { return std::isnan(v); }));

  // the derivative of a derived curve, with that curve's unit
  TDerivedCurve power({"Power", "", TDerivedKind::Formula, "ch1 * ch2"}, {"ch1", "ch2"});
  std::vector<double> p;
  power.Update(curves, t, 5, p);
  TDerivedCurve slope({"dP", "", TDerivedKind::Derivative, "P"}, {"ch1", "ch2", "P"});
  EXPECT_TRUE(slope.Uses(2) && !slope.Uses(0));
  const std::span<const double> three[] = {ch1, ch2, p};
  out.clear();
  slope.Update(three, t, 5, out);
  EXPECT_NEAR(out[2], (360 - 20) / 0.02, 1e-6);
  EXPECT_EQ(slope.Unit({{"P", power.Unit(units)}}), "V²/s");
}

} // namespace
