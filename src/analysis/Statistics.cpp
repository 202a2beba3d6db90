// Statistics of one stretch of a curve in one pass over the points: the sums are taken about
// a level guessed from a few points, and the guess's own error is taken back out. Only when
// the guess falls far from the mean (where that correction would cancel digits) does a second
// pass about the true means follow.

#include "analysis/Analysis.h"
#include "analysis/FitDetail.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

using analysis_detail::TCentred;

namespace {

constexpr std::size_t kBlock = 512; // points per block: the extremes are told apart block by block
constexpr std::size_t kGuessPoints = 64;

// The mean of a few evenly spread points.
double Guess(const double* p, std::size_t n) {
  const std::size_t step = std::max<std::size_t>(1, n / kGuessPoints);
  double s = 0;
  std::size_t k = 0;
  for (std::size_t i = 0; i < n; i += step, ++k) s += p[i];
  return s / static_cast<double>(k);
}

// Sums of the deviations from (cx, cy) over [from, to), and of their squares and product.
void AddCentred(const double* px, const double* py, std::size_t from, std::size_t to, double cx, double cy,
                TCentred& c) {
  double dsx = 0, dsy = 0, sxx = 0, sxy = 0, syy = 0;
#pragma omp simd reduction(+ : dsx, dsy, sxx, sxy, syy)
  for (std::size_t i = from; i < to; ++i) {
    const double dx = px[i] - cx, dy = py[i] - cy;
    dsx += dx;
    dsy += dy;
    sxx += dx * dx;
    sxy += dx * dy;
    syy += dy * dy;
  }
  c.Dx += dsx;
  c.Dy += dsy;
  c.Xx += sxx;
  c.Xy += sxy;
  c.Yy += syy;
}

// The first place at or after `from` holding v; n when there is none (a NaN).
std::size_t FirstFrom(const double* p, std::size_t from, std::size_t n, double v) {
  while (from < n && p[from] != v) ++from;
  return from;
}

// Σ(v − g)² = Σ(v − m)² + n(m − g)²: taking the second term back out cancels digits once it
// outweighs the first.
bool Far(double d, double squares, double n) { return !(d * d / n <= squares / 2); }
bool Far(const TCentred& c, double n) { return Far(c.Dx, c.Xx, n) || Far(c.Dy, c.Yy, n); }

} // namespace

namespace analysis_detail {

TCentred CentredSums(std::span<const double> x, std::span<const double> y) {
  const std::size_t n = y.size();
  const double dn = static_cast<double>(n);
  TCentred c;
  if (n == 0) return c;
  c.Cx = Guess(x.data(), n);
  c.Cy = Guess(y.data(), n);
  for (std::size_t start = 0; start < n; start += kBlock)
    AddCentred(x.data(), y.data(), start, std::min(n, start + kBlock), c.Cx, c.Cy, c);
  if (Far(c, dn)) {
    const double mx = c.Cx + c.Dx / dn, my = c.Cy + c.Dy / dn;
    c = {};
    c.Cx = mx;
    c.Cy = my;
    AddCentred(x.data(), y.data(), 0, n, mx, my, c);
  }
  return c;
}

} // namespace analysis_detail

TStatistics Statistics(std::span<const double> x, std::span<const double> y) {
  if (x.size() != y.size()) throw std::invalid_argument("x and y differ in length");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::size_t n = y.size();
  TStatistics s{static_cast<int>(n), nan, nan, nan, nan, nan, nan, nan, nan, nan, nan};
  if (n == 0) return s;
  const double dn = static_cast<double>(n);
  const double* px = x.data();
  const double* py = y.data();
  const double gx = Guess(px, n), gy = Guess(py, n);

  // the first point alone: the trapezoids start at the second
  TCentred c;
  c.Cx = gx;
  c.Cy = gy;
  AddCentred(px, py, 0, 1, gx, gy, c);
  double area = 0, lo = py[0], hi = py[0];
  std::size_t loBlock = 0, hiBlock = 0;
  for (std::size_t start = 1; start < n; start += kBlock) {
    const std::size_t end = std::min(n, start + kBlock);
    double dsx = 0, dsy = 0, sxx = 0, sxy = 0, scy = 0, trap = 0, blo = py[start], bhi = py[start];
#pragma omp simd reduction(+ : dsx, dsy, sxx, sxy, scy, trap) reduction(min : blo) reduction(max : bhi)
    for (std::size_t i = start; i < end; ++i) {
      const double v = py[i];
      const double dx = px[i] - gx, dy = v - gy;
      dsx += dx;
      dsy += dy;
      sxx += dx * dx;
      sxy += dx * dy;
      scy += dy * dy;
      trap += (px[i] - px[i - 1]) * (v + py[i - 1]);
      blo = v < blo ? v : blo;
      bhi = v > bhi ? v : bhi;
    }
    c.Dx += dsx;
    c.Dy += dsy;
    c.Xx += sxx;
    c.Xy += sxy;
    c.Yy += scy;
    area += trap;
    // strictly beyond: the first block that holds the extreme keeps it
    if (blo < lo) {
      lo = blo;
      loBlock = start;
    }
    if (bhi > hi) {
      hi = bhi;
      hiBlock = start;
    }
  }
  if (Far(c, dn)) {
    const double mx = gx + c.Dx / dn, my = gy + c.Dy / dn;
    c = {};
    c.Cx = mx;
    c.Cy = my;
    AddCentred(px, py, 0, n, mx, my, c);
  }
  const double cxx = c.Xx - c.Dx * c.Dx / dn;
  const double cxy = c.Xy - c.Dx * c.Dy / dn;
  const double cyy = c.Yy - c.Dy * c.Dy / dn;

  s.Mean = c.Cy + c.Dy / dn;
  s.Min = lo;
  s.Max = hi;
  const std::size_t atMin = FirstFrom(py, loBlock, n, lo), atMax = FirstFrom(py, hiBlock, n, hi);
  s.XAtMin = atMin < n ? px[atMin] : nan;
  s.XAtMax = atMax < n ? px[atMax] : nan;
  s.PeakToPeak = hi - lo;
  s.StdDev = n > 1 ? std::sqrt(std::max(0.0, cyy) / (dn - 1)) : nan;
  // Σv² = Σ(v − m)² + n·m², two terms that never cancel
  s.Rms = std::sqrt(std::max(0.0, cyy) / dn + s.Mean * s.Mean);
  s.Area = area / 2;
  s.Slope = cxx > 0 ? cxy / cxx : nan;
  return s;
}
