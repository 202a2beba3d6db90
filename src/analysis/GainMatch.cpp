/*
 * Fits channel 1 against channel 2 over the samples inside the band, then inverts the line a·x + b
 * into Gain = 1/a and Offset = −b/a, with the fit's errors carried through by first-order
 * propagation. MergedInput maps each sample pair through InputValue with that match.
 */
#include "analysis/GainMatch.h"

#include "analysis/Analysis.h"

#include <algorithm>
#include <cmath>

TGainMatch EstimateGainMatch(std::span<const double> channel1, std::span<const double> channel2, TGainBand band) {
  const std::size_t n = std::min(channel1.size(), channel2.size());
  std::vector<double> x, y;
  x.reserve(n);
  y.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (channel2[i] > band.Low && channel2[i] < band.High && std::isfinite(channel1[i])) {
      x.push_back(channel2[i]);
      y.push_back(channel1[i]);
    }
  }
  TGainMatch match;
  // two points always fit a line and say nothing of its errors
  if (x.size() < 3) return match;
  // channel 1 = a · channel 2 + b
  const TFitResult fit = Fit(TFitModel::Affine, x, y);
  // A slope that is not positive (or is NaN), or an intercept that is not finite, leaves the
  // default match: gain 20, offset 0, not estimated.
  if (!fit.Ok || !(fit.Params[0] > 0) || !std::isfinite(fit.Params[1])) return match;
  const double a = fit.Params[0], b = fit.Params[1];
  double mean = 0;
  for (double v : x) mean += v;
  mean /= static_cast<double>(x.size());
  // the errors carried over to Gain = 1/a and Offset = -b/a; cov(a, b) = -mean · var(a)
  const double varA = fit.StdErrors[0] * fit.StdErrors[0], varB = fit.StdErrors[1] * fit.StdErrors[1];
  const double covAB = -mean * varA;
  match.Gain = 1 / a;
  match.Offset = -b / a;
  match.GainError = std::sqrt(varA) / (a * a);
  // For a = 0.05 and b = 0.1 the match is Gain 20 and Offset −2. The offset's variance includes
  // the covariance term and is clamped at 0 against rounding.
  match.OffsetError =
      std::sqrt(std::max(0.0, varB / (a * a) + b * b * varA / (a * a * a * a) - 2 * b * covAB / (a * a * a)));
  match.Samples = x.size();
  match.Estimated = std::isfinite(match.Gain) && std::isfinite(match.Offset);
  if (!match.Estimated) match = {};
  return match;
}

std::vector<double> MergedInput(std::span<const double> channel1, std::span<const double> channel2,
                                const TGainMatch& match, TGainBand band) {
  const std::size_t n = std::min(channel1.size(), channel2.size());
  std::vector<double> input(n);
  for (std::size_t i = 0; i < n; ++i) input[i] = InputValue(channel1[i], channel2[i], match, band);
  return input;
}
