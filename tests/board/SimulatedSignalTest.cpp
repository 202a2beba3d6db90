// The simulated board's levels against its arithmetic kept word for word: the pixel tests'
// pictures are drawn from these levels.

#include "SimulatedSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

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
  } steps[] = {{TSimulatedSignal::kProgramStep, kLongest}, {625, 20000}, {6249, 20000}, {62500, 20000}};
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

} // namespace
