// Runs of the simulated board's waveforms, read as the window would: the spectrum finds the
// sine, the measurements the periods, duties and edges of the sine, the square, the triangle and
// the discharge.

#include "SimulatedSignal.h"
#include "analysis/DerivedCurves.h"
#include "analysis/Measurements.h"
#include "analysis/Spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

constexpr double Step = 0.01;

struct TRun {
  std::vector<double> T, Ch1; // channel 1 in percent, as the run keeps it
};

TRun Recorded(Waveform shape, std::size_t samples) {
  TSimulatedSignal signal(shape);
  TRun r;
  for (std::size_t i = 0; i < samples; ++i) {
    r.T.push_back(static_cast<double>(i) * Step);
    r.Ch1.push_back(signal.Next(static_cast<std::int64_t>(i), TSimulatedSignal::kProgramStep).X1 / 4095.0 * 100.0);
  }
  return r;
}

TEST(SimulatedRuns, SpectrumOfTheSine) {
  const TRun r = Recorded(Waveform::Sine, 2504); // 25 s
  const TSpectrumPeak p = SpectrumPeak(AmplitudeSpectrum(r.Ch1, Step, TSpectrumWindow::FlatTop));
  ASSERT_TRUE(p.Ok());
  EXPECT_NEAR(p.Frequency, 0.5, 0.002);
  EXPECT_NEAR(p.Amplitude, 40, 0.4); // percent of full scale
}

TEST(SimulatedRuns, Measurements) {
  struct TCase {
    Waveform Shape;
    double Frequency, Duty, Rise, Fall; // Hz, %, s, s
  } cases[] = {
      {Waveform::Sine, 0.5, 50, 2 * std::asin(0.8) / std::numbers::pi, 2 * std::asin(0.8) / std::numbers::pi},
      // one sample from 20 % to 80 %: 10 to 90 % of it is 0.8 of a step
      {Waveform::Square, 0.5, 50, 0.8 * Step, 0.8 * Step},
      {Waveform::Triangle, 0.25, 50, 1.6, 1.6},
      // a discharge of τ = 0.6 s from 95 % every 5 s: above half for τ·ln 2, from 90 to 10 % in τ·ln 9
      {Waveform::Decay, 0.2, 100 * 0.6 * std::log(2.0) / 5, 0.8 * Step, 0.6 * std::log(9.0)},
  };
  for (const TCase& c : cases) {
    const TRun r = Recorded(c.Shape, 2004);
    const TMeasurements m = Measure(r.T, r.Ch1);
    const int shape = static_cast<int>(c.Shape);
    ASSERT_TRUE(m.Frequency.Ok() && m.DutyCycle.Ok() && m.RiseTime.Ok() && m.FallTime.Ok()) << shape;
    EXPECT_NEAR(m.Frequency.Value, c.Frequency, c.Frequency * 0.002) << shape;
    EXPECT_NEAR(m.DutyCycle.Value, c.Duty, 0.5) << shape;
    EXPECT_NEAR(m.RiseTime.Value, c.Rise, c.Rise * 0.02) << shape;
    EXPECT_NEAR(m.FallTime.Value, c.Fall, c.Fall * 0.02) << shape;
  }
}

// The triangle's slope, ±80 % in 2 s: over ±10 samples its noise (±0.2 % at either end of
// 0.2 s) and the levels move it by 2.3 %/s at most.
TEST(SimulatedRuns, SlopeOfTheTriangle) {
  const TRun r = Recorded(Waveform::Triangle, 1004);
  std::vector<double> d;
  UpdateDerivative(r.T, r.Ch1, 10, d);
  for (std::size_t i = 10; i + 10 < d.size(); ++i) {
    const double phase = std::fmod(r.T[i], 4.0);
    if (std::abs(phase - 2) < 0.15 || phase < 0.15 || phase > 3.85) continue; // at the turns
    EXPECT_NEAR(d[i], phase < 2 ? 40 : -40, 2.3) << r.T[i];
  }
}

} // namespace
