#include "StepSampler.h"

#include <algorithm>
#include <cmath>

std::uint16_t VoltsToLevel(double volts, double low, double high, double gain) {
  if (!(high != low) || !std::isfinite(volts)) return 0;
  const double level = std::nearbyint((volts - low) / (high - low) * gain * 4095.0);
  return static_cast<std::uint16_t>(std::clamp(std::isnan(level) ? 0.0 : level, 0.0, 4095.0));
}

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
  const std::size_t need = static_cast<std::size_t>(std::max(1, FPerStep));
  for (const auto& pending : FPending)
    if (pending.size() < need) return std::nullopt;
  std::array<double, kChannels> out{};
  for (int c = 0; c < kChannels; ++c) {
    double sum = 0.0;
    for (std::size_t k = 0; k < need; ++k) sum += FPending[c][k];
    FPending[c].erase(FPending[c].begin(), FPending[c].begin() + static_cast<std::ptrdiff_t>(need));
    out[c] = FLatest[c] = sum / static_cast<double>(need);
  }
  return out;
}

std::array<double, TStepSampler::kChannels> TStepSampler::TakeSinceLast() {
  std::array<double, kChannels> out{};
  for (int c = 0; c < kChannels; ++c) {
    if (!FPending[c].empty()) {
      double sum = 0.0;
      for (float v : FPending[c]) sum += v;
      FLatest[c] = sum / static_cast<double>(FPending[c].size());
      FPending[c].clear();
    }
    out[c] = FLatest[c];
  }
  return out;
}
