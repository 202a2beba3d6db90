// Statistics of one stretch of a curve, in passes about the means. The values are scaled by a
// power of two near their largest size, which changes no digit and keeps the squares of values
// near the largest double finite.

#include "analysis/Analysis.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// A power of two near the largest |v|; 1 for zeros and for what is not a number.
double Scale(double largest) { return std::isnormal(largest) ? std::exp2(std::ilogb(largest)) : 1.0; }

} // namespace

TStatistics Statistics(std::span<const double> x, std::span<const double> y) {
  if (x.size() != y.size()) throw std::invalid_argument("x and y differ in length");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::size_t n = y.size();
  TStatistics s{static_cast<int>(n), nan, nan, nan, nan, nan, nan, nan, nan, nan, nan};
  if (n == 0) return s;
  const double dn = static_cast<double>(n);
  std::size_t lo = 0, hi = 0;
  double largestX = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // the first of equal extremes
    if (y[i] < y[lo]) lo = i;
    if (y[i] > y[hi]) hi = i;
    largestX = std::fmax(largestX, std::abs(x[i]));
  }
  const double sx = Scale(largestX), sy = Scale(std::fmax(std::abs(y[lo]), std::abs(y[hi])));
  double mx = 0, my = 0, area = 0;
  for (std::size_t i = 0; i < n; ++i) {
    mx += x[i] / sx / dn;
    my += y[i] / sy / dn;
    if (i > 0) area += (x[i] / sx - x[i - 1] / sx) * (y[i] / sy + y[i - 1] / sy);
  }
  double cxx = 0, cxy = 0, cyy = 0, squares = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double dx = x[i] / sx - mx, v = y[i] / sy, dy = v - my;
    cxx += dx * dx;
    cxy += dx * dy;
    cyy += dy * dy;
    squares += v * v;
  }
  s.Mean = my * sy;
  s.Min = y[lo];
  s.Max = y[hi];
  s.XAtMin = x[lo];
  s.XAtMax = x[hi];
  s.PeakToPeak = y[hi] - y[lo];
  s.StdDev = n > 1 ? std::sqrt(cyy / (dn - 1)) * sy : nan;
  s.Rms = std::sqrt(squares / dn) * sy;
  s.Area = area / 2 * sx * sy;
  s.Slope = cxx > 0 ? cxy / cxx * (sy / sx) : nan;
  return s;
}
