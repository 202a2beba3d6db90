#pragma once

// What the simulated board reads: sample i of a waveform, with its noise, as the two channels'
// 12-bit levels (channel 2 twenty times channel 1). The board's tests include it as it is.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

enum class Waveform { Sine, Small, Square, Triangle, Decay, Zero };

struct TSampleLevels {
  std::uint16_t X1 = 0, X20 = 0;
};

class TSimulatedSignal {
public:
  // The step the program sets, 10 ms: a sine's period of 2 s is 200 samples.
  static constexpr std::int32_t kTabledStep = 6250;
  static constexpr int kPeriod = 200;
  // Up to here a sample's sine differs from its table entry by less than kTableError (the
  // rounding of i x step and of pi x t grows with i); beyond it every sine is computed.
  static constexpr std::int64_t kTabledSamples = std::int64_t{1} << 21;
  static constexpr double kTableError = 1e-10;
  // A level from a tabled sine is taken only this far, in levels, from every place where a
  // rounding changes its result; channel 2 moves 40 x 20 x 4095 / 100 levels per unit of sine.
  static constexpr double kMargin = 1e-5;
  static_assert(40.0 * 20.0 * 40.95 * kTableError * 2 < kMargin, "the margin covers the table's error and more");

  std::uint32_t Noise = 12345;

  explicit TSimulatedSignal(Waveform shape) : FShape(shape) {
    for (int j = 0; j < kPeriod; ++j) FSine[static_cast<std::size_t>(j)] = Sine(j * (kTabledStep / 625000.0));
  }

  Waveform Shape() const { return FShape; }

  // Sample i at the board's step, in units of 1/625000 s; the noise moves on by one.
  TSampleLevels Next(std::int64_t i, std::int32_t step) {
    Noise = Noise * 1664525u + 1013904223u;
    const double noise = ((Noise >> 8) / 16777216.0 - 0.5) * 0.4;
    const bool sine = FShape == Waveform::Sine || FShape == Waveform::Small;
    if (sine && step == kTabledStep && i >= 0 && i < kTabledSamples) {
      const double v = FromSine(FSine[static_cast<std::size_t>(i % kPeriod)], noise);
      // multiplied rather than divided: a few units in the last place off, far inside the margin
      const double y1 = v * (4095.0 / 100.0), y20 = v * (20.0 * 4095.0 / 100.0);
      if (!NearAStep(y1) && !NearAStep(y20)) return {Level(y1), Level(y20)};
    }
    const double v = Input(static_cast<double>(i) * (step / 625000.0), noise);
    return {Level(Scaled(v)), Level(Scaled(v * 20.0))};
  }

  // The input in percent of the gain-1 full scale at time t.
  double Input(double t, double noise) const {
    double v = 0;
    switch (FShape) {
    case Waveform::Sine:
    case Waveform::Small:
      return FromSine(Sine(t), noise);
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

  static double Sine(double t) {
    constexpr double pi = 3.14159265358979323846;
    return std::sin(2 * pi * 0.5 * t);
  }

  // A tabled sine's entry for sample i, for the tests of its error.
  double Tabled(std::int64_t i) const { return FSine[static_cast<std::size_t>(i % kPeriod)]; }

  static double Scaled(double percent) { return percent / 100.0 * 4095.0; }

  // Within the margin of an integer or a half, where some rounding mode changes its result.
  static bool NearAStep(double y) {
    if (!(y >= 0 && y < 1e9)) return true;
    const double twice = 2 * y;
    const double f = twice - static_cast<double>(static_cast<std::int64_t>(twice));
    return f < 2 * kMargin || f > 1 - 2 * kMargin;
  }

  // y rounded to an integer in the current rounding mode, as nearbyint does, and clamped.
  static std::uint16_t Level(double y) {
    double raw = 0;
    if (y >= 0 && y < 0x1p52) {
      // from 2^52 to 2^53 the doubles are the integers: the sum is rounded as nearbyint rounds
      raw = (y + 0x1p52) - 0x1p52;
    } else {
      raw = std::nearbyint(y);
    }
    return static_cast<std::uint16_t>(std::clamp(raw, 0.0, 4095.0));
  }

private:
  double FromSine(double s, double noise) const {
    if (FShape == Waveform::Small) return 2.5 + 2.0 * s + noise * 0.05;
    const double v = 50.0 + 40.0 * s;
    return v + noise;
  }

  Waveform FShape;
  std::array<double, kPeriod> FSine{};
};
