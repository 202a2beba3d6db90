/*
 * Turns the raw per-channel values a device sends into one value per channel and step, and maps
 * volts to 12-bit levels. Push queues values per channel. TakeStep takes a fixed count from every
 * queue, while TakeSinceLast empties them. Both keep each channel's latest mean, so a step with no
 * readings repeats it. Reset sets the step size and clears queues and latest means.
 */
#include "StepSampler.h"

#include <algorithm>
#include <cmath>

std::uint16_t VoltsToLevel(double volts, double low, double high, double gain) {
  // An overload ("OL", ±inf) is the end of the range it lies beyond; NaN is no reading.
  if (!(high != low) || std::isnan(volts) || !std::isfinite(low) || !std::isfinite(high)) return 0;
  // For example, volts 2.5 with low 0, high 5 and gain 1 gives 0.5 × 4095 = 2047.5, which rounds
  // to 2048. A reversed range (high < low) sends +inf to 0.
  const double level = std::isinf(volts) ? ((volts > 0) == (high > low) ? 4095.0 : 0.0)
                                         : std::nearbyint((volts - low) / (high - low) * gain * 4095.0);
  // A NaN or infinite gain can make level NaN, which must become 0 before the cast.
  return static_cast<std::uint16_t>(std::clamp(std::isnan(level) ? 0.0 : level, 0.0, 4095.0));
}

namespace {

// The mean of the values that are readings; NaN when none is. One overload makes the mean
// that overload.
double MeanOfReadings(const std::deque<float>& values, std::size_t n) {
  double sum = 0.0;
  std::size_t count = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const float v = values[k];
    if (std::isnan(v)) continue;
    sum += v;
    ++count;
  }
  return count ? sum / static_cast<double>(count) : std::nan("");
}

} // namespace

void TStepSampler::Reset(int perStep) {
  FPerStep = std::max(0, perStep);
  for (int c = 0; c < kChannels; ++c) {
    FPending[c].clear();
    FLatest[c] = 0.0;
  }
}

void TStepSampler::Push(int channel, const float* values, std::size_t n) {
  if (channel < 0 || channel >= kChannels) return;
  FPending[channel].insert(FPending[channel].end(), values, values + n);
}

std::optional<std::array<double, TStepSampler::kChannels>> TStepSampler::TakeStep() {
  // With perStep 0 each step still consumes one value.
  const std::size_t need = static_cast<std::size_t>(std::max(1, FPerStep));
  // Nothing is consumed until every channel holds enough, so channels stay aligned step for step.
  for (const auto& pending : FPending)
    if (pending.size() < need) return std::nullopt;
  std::array<double, kChannels> out{};
  for (int c = 0; c < kChannels; ++c) {
    const double mean = MeanOfReadings(FPending[c], need);
    FPending[c].erase(FPending[c].begin(), FPending[c].begin() + static_cast<std::ptrdiff_t>(need));
    // A step of only NaN leaves the previous mean in place.
    if (!std::isnan(mean)) FLatest[c] = mean;
    out[c] = FLatest[c];
  }
  return out;
}

std::array<double, TStepSampler::kChannels> TStepSampler::TakeSinceLast() {
  std::array<double, kChannels> out{};
  for (int c = 0; c < kChannels; ++c) {
    const double mean = MeanOfReadings(FPending[c], FPending[c].size());
    FPending[c].clear();
    if (!std::isnan(mean)) FLatest[c] = mean;
    out[c] = FLatest[c];
  }
  return out;
}
