// Statistics of one stretch of a curve, in two passes over the points: sums and extremes,
// then the spread and the slope about the means.

#include "analysis/Analysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

TStatistics Statistics(std::span<const double> x, std::span<const double> y) {
  if (x.size() != y.size()) throw std::invalid_argument("x and y differ in length");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::size_t n = y.size();
  TStatistics s{static_cast<int>(n), nan, nan, nan, nan, nan, nan, nan, nan, nan, nan};
  if (n == 0) return s;
  const double dn = static_cast<double>(n);
  const double* px = x.data();
  const double* py = y.data();

  double sx = 0, sy = 0, syy = 0, area = 0, lo = py[0], hi = py[0];
#pragma omp simd reduction(+ : sx, sy, syy) reduction(min : lo) reduction(max : hi)
  for (std::size_t i = 0; i < n; ++i) {
    sx += px[i];
    sy += py[i];
    syy += py[i] * py[i];
    lo = std::min(lo, py[i]);
    hi = std::max(hi, py[i]);
  }
#pragma omp simd reduction(+ : area)
  for (std::size_t i = 1; i < n; ++i) area += (px[i] - px[i - 1]) * (py[i] + py[i - 1]);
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
  s.XAtMin = px[std::find(py, py + n, lo) - py];
  s.XAtMax = px[std::find(py, py + n, hi) - py];
  s.PeakToPeak = hi - lo;
  s.StdDev = n > 1 ? std::sqrt(std::max(0.0, cyy) / (dn - 1)) : nan;
  s.Rms = std::sqrt(syy / dn);
  s.Area = area / 2;
  s.Slope = cxx > 0 ? cxy / cxx : nan;
  return s;
}
