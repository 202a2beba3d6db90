#include "analysis/Measurements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr double Step = 0.001;

struct TRun {
  std::vector<double> T, Y;
};

template <class F> TRun Sampled(std::size_t n, F f) {
  TRun r;
  for (std::size_t i = 0; i < n; ++i) {
    r.T.push_back(static_cast<double>(i) * Step);
    r.Y.push_back(f(r.T.back()));
  }
  return r;
}

// 5 Hz, 30 % high, between 1 and 4 with straight edges of 10 ms (8 ms from 10 % to 90 %) and
// a 3 ms spike to 4.3 (10 % of the step) after each rise.
double Square(double t) {
  const double phase = std::fmod(t + 0.0005, 0.2); // between the samples, so no sample lies on a corner
  if (phase < 0.010) return 1 + 3 * phase / 0.010;
  if (phase < 0.013) return 4.3;
  if (phase < 0.060) return 4;
  if (phase < 0.070) return 4 - 3 * (phase - 0.060) / 0.010;
  return 1;
}

// The square, and the same with gaps on its flats (the first sample among them): the same figures.
TEST(Measurements, KnownSquare) {
  TRun gapped = Sampled(1000, Square);
  for (std::size_t i : {0, 1, 100, 240, 530}) gapped.Y[i] = std::nan("");
  for (const TRun& r : {Sampled(1000, Square), gapped}) {
    const TMeasurements m = Measure(r.T, r.Y);
    EXPECT_NEAR(m.Base, 1, 1e-9);
    EXPECT_NEAR(m.Top, 4, 1e-9);
    ASSERT_TRUE(m.Frequency.Ok() && m.Period.Ok() && m.DutyCycle.Ok() && m.RiseTime.Ok() && m.FallTime.Ok());
    EXPECT_NEAR(m.Frequency.Value, 5, 1e-9);
    EXPECT_STREQ(m.Frequency.Unit, "Hz");
    EXPECT_NEAR(m.Period.Value, 0.2, 1e-12);
    EXPECT_STREQ(m.Period.Unit, "s");
    // between the edges' mid-points, 60 ms of 200, though the mean is far below the middle
    EXPECT_NEAR(m.DutyCycle.Value, 30, 1e-9);
    EXPECT_STREQ(m.DutyCycle.Unit, "%");
    EXPECT_NEAR(m.RiseTime.Value, 0.008, 1e-9);
    EXPECT_NEAR(m.FallTime.Value, 0.008, 1e-9);
    EXPECT_NEAR(m.Overshoot.Value, 10, 1e-9);
  }
}

// A sine's levels are its extremes: the 10–90 % rise is 2·asin(0.8) / ω. Noise of 2.5 % of the
// amplitude, which crosses the mean several times at each edge, makes no extra crossing past
// the hysteresis.
TEST(Measurements, KnownSine) {
  std::mt19937 generator(3);
  std::normal_distribution<double> noise(0, 0.05);
  for (double sigma : {0.0, 1.0}) {
    const double f = 3.0, w = 2 * std::numbers::pi * f;
    const TRun r = Sampled(2000, [&](double t) { return 1 + 2 * std::sin(w * t + 0.3) + sigma * noise(generator); });
    const TMeasurements m = Measure(r.T, r.Y);
    ASSERT_TRUE(m.Frequency.Ok() && m.DutyCycle.Ok() && m.RiseTime.Ok() && m.FallTime.Ok()) << sigma;
    EXPECT_NEAR(m.Frequency.Value, f, f * (sigma > 0 ? 0.005 : 1e-4)) << sigma;
    EXPECT_NEAR(m.DutyCycle.Value, 50, sigma > 0 ? 1 : 0.1) << sigma;
    const double rise = 2 * std::asin(0.8) / w;
    EXPECT_NEAR(m.RiseTime.Value, rise, rise * (sigma > 0 ? 0.1 : 0.02)) << sigma;
    EXPECT_NEAR(m.FallTime.Value, rise, rise * (sigma > 0 ? 0.1 : 0.02)) << sigma;
  }
}

TEST(Measurements, ReasonsWhenNone) {
  // flat: nothing at all
  const TRun flat = Sampled(100, [](double) { return 2.0; });
  const TMeasurements m = Measure(flat.T, flat.Y);
  for (const TMeasure* x : {&m.Frequency, &m.Period, &m.DutyCycle, &m.RiseTime, &m.FallTime, &m.Overshoot})
    EXPECT_STREQ(x->Reason, "the signal is flat");

  // one step up: its rise and overshoot, but no period
  const TRun step = Sampled(200, [](double t) { return t < 0.1 ? 0.0 : t < 0.11 ? (t - 0.1) * 100 : 1.0; });
  const TMeasurements s = Measure(step.T, step.Y);
  EXPECT_STREQ(s.Frequency.Reason, "fewer than two crossings of the mean");
  EXPECT_STREQ(s.Period.Reason, "fewer than two crossings of the mean");
  EXPECT_STREQ(s.DutyCycle.Reason, "not one whole period");
  EXPECT_STREQ(s.FallTime.Reason, "no whole falling edge");
  ASSERT_TRUE(s.RiseTime.Ok());
  EXPECT_NEAR(s.RiseTime.Value, 0.008, 1e-3);
  EXPECT_TRUE(s.Overshoot.Ok());

  // a fall already under way when the stretch begins has no whole edge
  const TRun late = Sampled(200, [](double t) { return t < 0.005 ? 0.5 - t * 100 : 0.0; });
  const TMeasurements l = Measure(late.T, late.Y);
  EXPECT_STREQ(l.RiseTime.Reason, "no whole rising edge");
  EXPECT_STREQ(l.Overshoot.Reason, "no rising edge");
}

} // namespace
