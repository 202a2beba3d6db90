// The models that are linear in their parameters.

#include "analysis/FitDetail.h"

#include <algorithm>
#include <cmath>

namespace analysis_detail {

TFitResult FitProportional(std::span<const double> x, std::span<const double> y) {
  TLeastSquares ls = SolveByQR({std::vector<double>(x.begin(), x.end())}, y);
  if (!ls.Ok) return Failed(QUINDRAL_TEXT("TChartAnalysis", "every x is zero"));
  TFitResult r{};
  r.Ok = true;
  r.Params = ls.Coef;
  r.Rss = ls.Rss;
  FillErrors(r, y.size(), ls.Unscaled);
  return r;
}

// About the means, pass by pass: the slope from the centred sums, the residuals from the points.
TFitResult FitAffine(std::span<const double> x, std::span<const double> y) {
  const std::size_t n = y.size();
  const double dn = static_cast<double>(n);
  double mx = 0, my = 0;
  for (std::size_t i = 0; i < n; ++i) {
    mx += x[i] / dn;
    my += y[i] / dn;
  }
  double sxx = 0, sxy = 0;
  for (std::size_t i = 0; i < n; ++i) {
    sxx += (x[i] - mx) * (x[i] - mx);
    sxy += (x[i] - mx) * (y[i] - my);
  }
  if (!(sxx > 0)) return Failed(QUINDRAL_TEXT("TChartAnalysis", "one x value only"));
  const double a = sxy / sxx;
  double rss = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double e = y[i] - my - a * (x[i] - mx);
    rss += e * e;
  }
  TFitResult r{};
  r.Ok = true;
  r.Params = {a, my - a * mx};
  r.Rss = rss;
  // b = ȳ − a·x̄ with ȳ and a uncorrelated
  FillErrors(r, n, {1 / sxx, -mx / sxx, -mx / sxx, 1 / dn + mx * mx / sxx});
  return r;
}

// Fitted in t = (x − c) / s, which keeps the columns 1, t and t² apart, then taken back to x.
TFitResult FitQuadratic(std::span<const double> x, std::span<const double> y) {
  const std::size_t n = y.size();
  const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
  double c = 0;
  for (double v : x) c += v / static_cast<double>(n);
  const double s = (*hi - *lo) / 2;
  std::vector<double> t2(n), t1(n), one(n, 1.0);
  for (std::size_t i = 0; i < n; ++i) {
    t1[i] = (x[i] - c) / s;
    t2[i] = t1[i] * t1[i];
  }
  TLeastSquares ls = SolveByQR({std::move(t2), std::move(t1), std::move(one)}, y);
  if (!ls.Ok) return Failed(QUINDRAL_TEXT("TChartAnalysis", "two x values only"));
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
