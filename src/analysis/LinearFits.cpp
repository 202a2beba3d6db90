// The models that are linear in their parameters.

#include "analysis/FitDetail.h"

#include <cmath>

namespace analysis_detail {

TFitResult FitProportional(std::span<const double> x, std::span<const double> y) {
  TLeastSquares ls = SolveByQR({std::vector<double>(x.begin(), x.end())}, y);
  if (!ls.Ok) return Failed("every x is zero");
  TFitResult r{};
  r.Ok = true;
  r.Params = ls.Coef;
  r.Rss = ls.Rss;
  FillErrors(r, y.size(), ls.Unscaled);
  return r;
}

// The QR of the columns [1, x] worked out by hand: reflecting the column of ones away
// centres x and y, so one pass of centred sums gives R, and the residuals' sum follows from
// them as Syy − a·Sxy. That difference cancels the digits of a close fit: when the residuals
// are small against the spread of y, a second pass takes them from the points.
TFitResult FitAffine(std::span<const double> x, std::span<const double> y) {
  const std::size_t n = y.size();
  const double dn = static_cast<double>(n);
  const TCentred c = CentredSums(x, y);
  // a value that is not a number leaves its mark on the sums; the sums alone can also overflow
  if (!std::isfinite(c.Xx + c.Xy + c.Yy) && !AllFinite(x, y)) return Failed(kNotANumber);
  const double sxx = c.Xx - c.Dx * c.Dx / dn;
  const double sxy = c.Xy - c.Dx * c.Dy / dn;
  const double syy = c.Yy - c.Dy * c.Dy / dn;
  const double cx = c.Cx + c.Dx / dn, cy = c.Cy + c.Dy / dn;
  if (!(sxx > 0)) return Failed("one x value only");
  const double a = sxy / sxx;
  double rss = syy - a * sxy;
  // at most two of the sums' digits lost to the difference
  if (!(rss >= kShortcutShare * syy)) {
    rss = 0;
#pragma omp simd reduction(+ : rss)
    for (std::size_t i = 0; i < n; ++i) {
      const double e = y[i] - cy - a * (x[i] - cx);
      rss += e * e;
    }
  }
  TFitResult r{};
  r.Ok = true;
  r.Params = {a, cy - a * cx};
  r.Rss = rss;
  // b = ȳ − a·x̄ with ȳ and a uncorrelated
  FillErrors(r, n, {1 / sxx, -cx / sxx, -cx / sxx, 1 / dn + cx * cx / sxx});
  return r;
}

// Fitted in t = (x − c) / s, which keeps the columns 1, t and t² apart, then taken back to x.
TFitResult FitQuadratic(std::span<const double> x, std::span<const double> y) {
  const std::size_t n = y.size();
  double lo = x[0], hi = x[0], sum = 0;
  for (double v : x) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    sum += v;
  }
  const double c = sum / static_cast<double>(n), s = (hi - lo) / 2;
  std::vector<double> t2(n), t1(n), one(n, 1.0);
  for (std::size_t i = 0; i < n; ++i) {
    t1[i] = (x[i] - c) / s;
    t2[i] = t1[i] * t1[i];
  }
  TLeastSquares ls = SolveByQR({std::move(t2), std::move(t1), std::move(one)}, y);
  if (!ls.Ok) return Failed("two x values only");
  const double al = ls.Coef[0], be = ls.Coef[1], ga = ls.Coef[2];
  // params = M·θ
  const double m[3][3] = {{1 / (s * s), 0, 0}, {-2 * c / (s * s), 1 / s, 0}, {c * c / (s * s), -c / s, 1}};
  TFitResult r{};
  r.Ok = true;
  r.Params = {al / (s * s), be / s - 2 * al * c / (s * s), al * c * c / (s * s) - be * c / s + ga};
  r.Rss = ls.Rss;
  std::vector<double> cov(9, 0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double v = 0;
      for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l) v += m[i][k] * ls.Unscaled[static_cast<std::size_t>(k * 3 + l)] * m[j][l];
      cov[static_cast<std::size_t>(i * 3 + j)] = v;
    }
  FillErrors(r, n, cov);
  return r;
}

} // namespace analysis_detail
