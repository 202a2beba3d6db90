#include "analysis/DerivedCurves.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double Gap = std::numeric_limits<double>::quiet_NaN();

// The first sample an update must compute again: those whose window reached past the end of
// the earlier input.
std::size_t FirstToRedo(std::size_t earlier, std::size_t n, int halfWidth) {
  const std::size_t reach = static_cast<std::size_t>(std::max(halfWidth, 0));
  return std::min(earlier > reach ? earlier - reach : 0, n);
}

} // namespace

std::size_t UpdateDerivative(std::span<const double> t, std::span<const double> y, int smoothing,
                             std::vector<double>& out) {
  const std::size_t n = std::min(t.size(), y.size());
  if (out.size() > n) out.clear(); // another run
  const std::size_t k = static_cast<std::size_t>(std::max(smoothing, 1));
  const std::size_t first = FirstToRedo(out.size(), n, static_cast<int>(k));
  out.resize(n);
  for (std::size_t i = first; i < n; ++i) {
    const std::size_t lo = i >= k ? i - k : 0, hi = std::min(i + k, n - 1);
    const double dt = t[hi] - t[lo];
    out[i] = hi > lo && dt != 0 ? (y[hi] - y[lo]) / dt : Gap;
  }
  return first;
}

std::size_t UpdateIntegral(std::span<const double> t, std::span<const double> y, std::size_t from,
                           std::vector<double>& out) {
  const std::size_t n = std::min(t.size(), y.size());
  if (out.size() > n) out.clear();
  // where the earlier result carries on: its last value at or after the anchor
  std::size_t last = out.size();
  for (std::size_t i = std::min(out.size(), n); i-- > from;)
    if (!std::isnan(out[i])) {
      last = i;
      break;
    }
  std::size_t i, first;
  if (last < out.size()) {
    i = first = std::min(out.size(), n);
  } else {
    out.assign(n, Gap);
    first = 0;
    std::size_t anchor = from;
    while (anchor < n && std::isnan(y[anchor])) ++anchor;
    if (anchor >= n) return first;
    out[anchor] = 0;
    std::size_t next = anchor;
    for (std::size_t j = anchor; j-- > 0;)
      if (!std::isnan(y[j])) {
        out[j] = out[next] - (y[j] + y[next]) / 2 * (t[next] - t[j]);
        next = j;
      }
    last = anchor;
    i = anchor + 1;
  }
  out.resize(n, Gap);
  for (; i < n; ++i) {
    if (std::isnan(y[i])) {
      out[i] = Gap;
      continue;
    }
    out[i] = out[last] + (y[last] + y[i]) / 2 * (t[i] - t[last]);
    last = i;
  }
  return first;
}

std::size_t UpdateMovingAverage(std::span<const double> y, int halfWidth, std::vector<double>& out) {
  const std::size_t n = y.size();
  if (out.size() > n) out.clear();
  const std::size_t h = static_cast<std::size_t>(std::max(halfWidth, 0));
  const std::size_t first = FirstToRedo(out.size(), n, static_cast<int>(h));
  out.resize(n);
  if (first >= n) return first;
  // the window [lo, hi) slides one sample at a time; its sum counts the values, not the gaps
  double sum = 0;
  std::size_t count = 0, lo = first >= h ? first - h : 0, hi = lo;
  const auto add = [&](double v, int sign) {
    if (std::isnan(v)) return;
    sum += sign * v;
    count = sign > 0 ? count + 1 : count - 1;
    if (count == 0) sum = 0; // no rounding left over from the values gone
  };
  for (std::size_t i = first; i < n; ++i) {
    const std::size_t wantLo = i >= h ? i - h : 0, wantHi = std::min(i + h + 1, n);
    for (; hi < wantHi; ++hi) add(y[hi], 1);
    for (; lo < wantLo; ++lo) add(y[lo], -1);
    out[i] = count > 0 && !std::isnan(y[i]) ? sum / static_cast<double>(count) : Gap;
  }
  return first;
}
