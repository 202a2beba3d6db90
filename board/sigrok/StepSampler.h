#pragma once

// Turns a device's stream of values into one value per channel and step, without
// libsigrok, so that its arithmetic can be tested alone.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

// Level 0…4095 of a value between the volts at level 0 (low) and at level 4095 (high),
// times gain; out of range values are clipped, an overload (±inf) is the end it lies beyond,
// NaN gives 0.
std::uint16_t VoltsToLevel(double volts, double low, double high, double gain = 1.0);

class TStepSampler {
public:
  static constexpr int kChannels = 2;

  // perStep device samples make one step, in the device's own clock; 0: the device has
  // no clock we can set (each step then takes what came since the last one).
  void Reset(int perStep);
  int PerStep() const { return FPerStep; }
  void Push(int channel, const float* values, std::size_t n);

  // The mean of the next perStep values of each channel, once both have them; values that are
  // no reading (NaN) are left out, and a step of none keeps the latest mean.
  std::optional<std::array<double, kChannels>> TakeStep();
  // The mean of each channel's readings since the last take; a channel that sent none
  // since keeps its latest value (0 before the first).
  std::array<double, kChannels> TakeSinceLast();

private:
  int FPerStep = 1;
  std::deque<float> FPending[kChannels];
  double FLatest[kChannels] = {0.0, 0.0};
};
