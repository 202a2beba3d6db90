// The simulated board's levels against the arithmetic it had before its sines were tabled: the
// pixel tests' pictures are drawn from these levels.

#include "SimulatedSignal.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// The board's reading as it was, kept word for word.
struct TReference {
  Waveform Shape;
  std::uint32_t Noise;
  std::int32_t Step;

  double Input(double t) {
    Noise = Noise * 1664525u + 1013904223u;
    const double noise = ((Noise >> 8) / 16777216.0 - 0.5) * 0.4;
    constexpr double pi = 3.14159265358979323846;
    double v = 0;
    switch (Shape) {
    case Waveform::Sine:
      v = 50.0 + 40.0 * std::sin(2 * pi * 0.5 * t);
      break;
    case Waveform::Small:
      return 2.5 + 2.0 * std::sin(2 * pi * 0.5 * t) + noise * 0.05;
    case Waveform::Square:
      v = std::fmod(t, 2.0) < 1.0 ? 80.0 : 20.0;
      break;
    case Waveform::Triangle: {
      const double p = std::fmod(t, 4.0) / 4.0;
      v = 10.0 + 80.0 * (p < 0.5 ? 2 * p : 2 - 2 * p);
      break;
    }
    case Waveform::Decay:
      v = 95.0 * std::exp(-std::fmod(t, 5.0) / 0.6);
      break;
    case Waveform::Zero:
      return 0.0;
    }
    return v + noise;
  }

  static std::uint16_t ToLevel(double percent) {
    const double raw = std::nearbyint(percent / 100.0 * 4095.0);
    return static_cast<std::uint16_t>(std::clamp(raw, 0.0, 4095.0));
  }

  TSampleLevels Next(std::int64_t i) {
    const double v = Input(static_cast<double>(i) * (Step / 625000.0));
    return {ToLevel(v), ToLevel(v * 20.0)};
  }
};

constexpr Waveform kWaveforms[] = {Waveform::Sine,     Waveform::Small, Waveform::Square,
                                   Waveform::Triangle, Waveform::Decay, Waveform::Zero};

// Every sample of runs up to the longest entry's, and of the longer ones that repeated runs plan,
// from the board's first noise and from the noise other runs left: the noise goes on across runs.
TEST(SimulatedSignal, LevelsAsBeforeForEveryWaveformAndSample) {
  constexpr std::int64_t kLongest = 250004 + 4 * 8;
  const struct {
    std::int32_t Step;
    std::int64_t Samples;
  } steps[] = {{TSimulatedSignal::kTabledStep, kLongest}, {625, 20000}, {6249, 20000}, {62500, 20000}};
  for (const Waveform shape : kWaveforms)
    for (const auto& [step, samples] : steps)
      for (const std::uint32_t noise : {12345u, 0u, 0x9E3779B9u, 0xFFFFFFFFu}) {
        TSimulatedSignal signal(shape);
        signal.Noise = noise;
        TReference reference{shape, noise, step};
        std::int64_t differing = 0, first = -1;
        for (std::int64_t i = 0; i < samples; ++i) {
          const TSampleLevels a = signal.Next(i, step), b = reference.Next(i);
          if (a.X1 != b.X1 || a.X20 != b.X20) {
            if (first < 0) first = i;
            ++differing;
          }
        }
        EXPECT_EQ(differing, 0) << "waveform " << static_cast<int>(shape) << ", step " << step << ", noise " << noise
                                << ", first at sample " << first;
        EXPECT_EQ(signal.Noise, reference.Noise);
      }
}

// What lets a tabled level stand for any noise: over every sample the table serves, its sine is
// within the error the margin was set for.
TEST(SimulatedSignal, TableWithinItsErrorOverEveryTabledSample) {
  const TSimulatedSignal signal(Waveform::Sine);
  double worst = 0;
  for (std::int64_t i = 0; i < TSimulatedSignal::kTabledSamples; ++i) {
    const double t = static_cast<double>(i) * (TSimulatedSignal::kTabledStep / 625000.0);
    worst = std::max(worst, std::abs(TSimulatedSignal::Sine(t) - signal.Tabled(i)));
  }
  EXPECT_LT(worst, TSimulatedSignal::kTableError);
}

// The noise state before the one whose top 24 bits are k: the generator's multiplier is odd.
std::uint32_t StateBefore(std::uint32_t k) {
  std::uint32_t inverse = 1664525u; // Newton's steps double the bits that are right
  for (int n = 0; n < 5; ++n) inverse *= 2u - 1664525u * inverse;
  return ((k << 8) - 1013904223u) * inverse;
}

// Samples whose noise puts channel 2 so close to a half that the table's sine alone would round
// it the other way: the margin sends them to the computed sine.
TEST(SimulatedSignal, SamplesTheTableWouldRoundOtherwiseAsBefore) {
  int traps = 0;
  for (std::int64_t i = 0; i < 250004 && traps < 5; ++i) {
    const double t = static_cast<double>(i) * (TSimulatedSignal::kTabledStep / 625000.0);
    const TSimulatedSignal probe(Waveform::Small);
    const double exact = TSimulatedSignal::Sine(t), tabled = probe.Tabled(i);
    if (exact == tabled) continue;
    // the noise that brings channel 2 of the computed sine nearest a half
    const double y = TSimulatedSignal::Scaled((2.5 + 2.0 * exact) * 20.0);
    const double half = std::floor(y) + 0.5;
    const double noise = (half / 4095.0 * 100.0 / 20.0 - (2.5 + 2.0 * exact)) / 0.05;
    const auto k0 = static_cast<std::int64_t>((noise / 0.4 + 0.5) * 16777216.0);
    for (std::int64_t k = k0 - 2; k <= k0 + 2; ++k) {
      if (k < 0 || k >= (1 << 24)) continue;
      const double n = ((static_cast<double>(k)) / 16777216.0 - 0.5) * 0.4;
      const auto level = [&](double s) {
        return TSimulatedSignal::Level(TSimulatedSignal::Scaled((2.5 + 2.0 * s + n * 0.05) * 20.0));
      };
      if (level(exact) == level(tabled)) continue;
      ++traps;
      TSimulatedSignal signal(Waveform::Small);
      signal.Noise = StateBefore(static_cast<std::uint32_t>(k));
      TReference reference{Waveform::Small, signal.Noise, TSimulatedSignal::kTabledStep};
      const TSampleLevels a = signal.Next(i, TSimulatedSignal::kTabledStep), b = reference.Next(i);
      EXPECT_EQ(a.X20, b.X20) << "sample " << i;
      EXPECT_EQ(a.X1, b.X1) << "sample " << i;
    }
  }
  EXPECT_GT(traps, 0) << "no sample found where the table alone rounds otherwise";
}

TEST(SimulatedSignal, NearAStepAroundIntegersAndHalves) {
  constexpr double m = TSimulatedSignal::kMargin;
  const struct {
    double Y;
    bool Near;
  } cases[] = {
      {0.0, true},
      {0.25, false},
      {0.5, true},
      {0.5 + m / 2, true},
      {0.5 - m / 2, true},
      {0.5 + 3 * m, false},
      {1 - m / 2, true},
      {4094.5, true},
      {4095.0 + m / 2, true},
      {4095.0 + 3 * m, false},
      {81900.37, false},
      {-0.25, true},
      {1e12, true},
      {std::numeric_limits<double>::quiet_NaN(), true},
  };
  for (const auto& c : cases) EXPECT_EQ(TSimulatedSignal::NearAStep(c.Y), c.Near) << c.Y;
}

// Ties, the clamp's edges and values beyond the shortcut's range, in every rounding mode.
TEST(SimulatedSignal, LevelRoundsAsNearbyintInEveryMode) {
  const double values[] = {
      0.0,  -0.0, 0.5,  1.5,   2.5,    0.49999999999999994, 2047.5,     4094.5,      4095.4, 4095.5, 4096.0,
      -0.5, -0.7, -3.5, 1e300, 0x1p52, 0x1p52 - 0.5,        0x1p53 + 2, 1234.0000001};
  for (const int mode : {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
    ASSERT_EQ(std::fesetround(mode), 0);
    for (double v : values) {
      volatile double y = v; // computed now, in this mode
      EXPECT_EQ(TSimulatedSignal::Level(y), static_cast<std::uint16_t>(std::clamp(std::nearbyint(y), 0.0, 4095.0)))
          << "mode " << mode << ", " << v;
    }
  }
  std::fesetround(FE_TONEAREST);
}

} // namespace
