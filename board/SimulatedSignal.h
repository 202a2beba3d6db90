#pragma once

// What the simulated board reads: sample i of a waveform, with its noise, as the two channels'
// 12-bit levels (channel 2 twenty times channel 1). The board's tests include it as it is.

#include <algorithm>
#include <cmath>
#include <cstdint>

enum class Waveform { Sine, Small, Square, Triangle, Decay, Zero };

struct TSampleLevels {
  std::uint16_t X1 = 0, X20 = 0;
};

class TSimulatedSignal {
public:
  // The step the program sets, 10 ms.
  static constexpr std::int32_t kProgramStep = 6250;

  std::uint32_t Noise = 12345;

  explicit TSimulatedSignal(Waveform shape) : FShape(shape) {}

  Waveform Shape() const { return FShape; }

  // Sample i at the board's step, in units of 1/625000 s; the noise moves on by one.
  TSampleLevels Next(std::int64_t i, std::int32_t step) {
    Noise = Noise * 1664525u + 1013904223u;
    const double noise = ((Noise >> 8) / 16777216.0 - 0.5) * 0.4;
    const double v = Input(static_cast<double>(i) * (step / 625000.0), noise);
    return {Level(Scaled(v)), Level(Scaled(v * 20.0))};
  }

  // The input in percent of the gain-1 full scale at time t.
  double Input(double t, double noise) const {
    constexpr double pi = 3.14159265358979323846;
    double v = 0;
    switch (FShape) {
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

  static double Scaled(double percent) { return percent / 100.0 * 4095.0; }

  // y rounded to an integer in the current rounding mode and clamped to the 12 bits.
  static std::uint16_t Level(double y) {
    return static_cast<std::uint16_t>(std::clamp(std::nearbyint(y), 0.0, 4095.0));
  }

private:
  Waveform FShape;
};
