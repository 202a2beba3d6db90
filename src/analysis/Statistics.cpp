// Statistics of one stretch of a curve, in two passes over the points: sums and extremes,
// then the spread and the slope about the means.

#include "analysis/Analysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// The first place of a value known to be there; blocks are tested whole, so the test runs in
// vector registers, and only the block that holds it is searched one by one.
std::size_t FirstIndexOf(const double* p, std::size_t n, double v) {
  constexpr std::size_t block = 64;
  std::size_t start = 0;
  for (; start + block <= n; start += block) {
    int hit = 0;
#pragma omp simd reduction(| : hit)
    for (std::size_t i = start; i < start + block; ++i) hit |= p[i] == v;
    if (hit) break;
  }
  while (start < n && p[start] != v) ++start;
  return start;
}

} // namespace

TStatistics Statistics(std::span<const double> x, std::span<const double> y) {
  if (x.size() != y.size()) throw std::invalid_argument("x and y differ in length");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::size_t n = y.size();
  TStatistics s{static_cast<int>(n), nan, nan, nan, nan, nan, nan, nan, nan, nan, nan};
  if (n == 0) return s;
  const double dn = static_cast<double>(n);
  const double* px = x.data();
  const double* py = y.data();

  double sx = px[0], sy = py[0], syy = py[0] * py[0], area = 0, lo = py[0], hi = py[0];
#pragma omp simd reduction(+ : sx, sy, syy, area) reduction(min : lo) reduction(max : hi)
  for (std::size_t i = 1; i < n; ++i) {
    const double v = py[i];
    sx += px[i];
    sy += v;
    syy += v * v;
    area += (px[i] - px[i - 1]) * (v + py[i - 1]);
    lo = v < lo ? v : lo;
    hi = v > hi ? v : hi;
  }
  const double mx = sx / dn, my = sy / dn;

  double dsx = 0, dsy = 0, cxx = 0, cxy = 0, cyy = 0;
#pragma omp simd reduction(+ : dsx, dsy, cxx, cxy, cyy)
  for (std::size_t i = 0; i < n; ++i) {
    const double dx = px[i] - mx, dy = py[i] - my;
    dsx += dx;
    dsy += dy;
    cxx += dx * dx;
    cxy += dx * dy;
    cyy += dy * dy;
  }
  // the means' rounding, taken back out of the centred sums
  cxx -= dsx * dsx / dn;
  cxy -= dsx * dsy / dn;
  cyy -= dsy * dsy / dn;

  s.Mean = my + dsy / dn;
  s.Min = lo;
  s.Max = hi;
  s.XAtMin = px[FirstIndexOf(py, n, lo)];
  s.XAtMax = px[FirstIndexOf(py, n, hi)];
  s.PeakToPeak = hi - lo;
  s.StdDev = n > 1 ? std::sqrt(std::max(0.0, cyy) / (dn - 1)) : nan;
  s.Rms = std::sqrt(syy / dn);
  s.Area = area / 2;
  s.Slope = cxx > 0 ? cxy / cxx : nan;
  return s;
}
