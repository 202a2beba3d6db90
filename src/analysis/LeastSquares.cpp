// Linear least squares by Householder QR; the normal equations square the condition number.

#include "analysis/FitDetail.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace analysis_detail {

// The columns are taken by value and overwritten. Step k turns column k into its Householder
// vector and reflects the later columns and b, so afterwards diag and the columns above it hold R,
// and b holds Qᵀy.
TLeastSquares SolveByQR(std::vector<std::vector<double>> a, std::span<const double> y) {
  TLeastSquares out;
  const std::size_t p = a.size();
  const std::size_t n = y.size();
  // No columns, or fewer points than parameters, returns Ok false with empty results.
  if (p == 0 || n < p) return out;
  std::vector<double> b(y.begin(), y.end());
  std::vector<double> diag(p);
  double largest = 0;
  for (std::size_t k = 0; k < p; ++k) {
    std::vector<double>& v = a[k];
    double norm = 0;
    for (std::size_t i = k; i < n; ++i) norm += v[i] * v[i];
    norm = std::sqrt(norm);
    // alpha has the opposite sign to v[k], so v[k] − alpha adds magnitudes and never cancels.
    const double alpha = v[k] > 0 ? -norm : norm;
    largest = std::max(largest, norm);
    // a column that is (nearly) a combination of the earlier ones
    if (norm <= std::numeric_limits<double>::epsilon() * 16 * largest || norm == 0) return out;
    v[k] -= alpha;
    double vv = 0;
    for (std::size_t i = k; i < n; ++i) vv += v[i] * v[i];
    auto reflect = [&](std::vector<double>& c) {
      double s = 0;
      for (std::size_t i = k; i < n; ++i) s += v[i] * c[i];
      s = 2 * s / vv;
      for (std::size_t i = k; i < n; ++i) c[i] -= s * v[i];
    };
    for (std::size_t j = k + 1; j < p; ++j) reflect(a[j]);
    reflect(b);
    diag[k] = alpha;
  }
  // R: diagonal in diag, above it a[j][k] for k < j
  auto r = [&](std::size_t row, std::size_t col) { return row == col ? diag[row] : a[col][row]; };
  out.Coef.assign(p, 0);
  for (std::size_t k = p; k-- > 0;) {
    double s = b[k];
    for (std::size_t j = k + 1; j < p; ++j) s -= r(k, j) * out.Coef[j];
    out.Coef[k] = s / r(k, k);
  }
  double rss = 0;
  // The entries of Qᵀy past the first p are the residual's coordinates, so their squares sum to
  // the residual sum of squares.
  for (std::size_t i = p; i < n; ++i) rss += b[i] * b[i];
  out.Rss = rss;
  // R⁻¹ by back substitution, then R⁻¹R⁻ᵀ
  std::vector<double> inv(p * p, 0);
  for (std::size_t c = 0; c < p; ++c) {
    // Column c of R⁻¹ is solved upward from row c. The entries below the diagonal stay zero, which
    // lets the product below start k at max(i, j).
    for (std::size_t k = c + 1; k-- > 0;) {
      double s = k == c ? 1.0 : 0.0;
      for (std::size_t j = k + 1; j <= c; ++j) s -= r(k, j) * inv[j * p + c];
      inv[k * p + c] = s / r(k, k);
    }
  }
  out.Unscaled.assign(p * p, 0);
  for (std::size_t i = 0; i < p; ++i)
    for (std::size_t j = 0; j < p; ++j) {
      double s = 0;
      for (std::size_t k = std::max(i, j); k < p; ++k) s += inv[i * p + k] * inv[j * p + k];
      out.Unscaled[i * p + j] = s;
    }
  out.Ok = true;
  return out;
}

TFitResult Failed(std::string error) {
  TFitResult r{};
  r.Ok = false;
  r.Error = std::move(error);
  return r;
}

void FillErrors(TFitResult& r, std::size_t n, const std::vector<double>& unscaled) {
  const std::size_t p = r.Params.size();
  // Rmse divides Rss by n, while the variance divides it by n − p. For example, Rss 2 over 5
  // points with p 1 gives Rmse √0.4 and variance 0.5.
  r.Rmse = std::sqrt(r.Rss / static_cast<double>(n));
  const double variance = r.Rss / static_cast<double>(n - p);
  r.StdErrors.assign(p, 0);
  for (std::size_t i = 0; i < p; ++i) r.StdErrors[i] = std::sqrt(variance * unscaled[i * p + i]);
}

} // namespace analysis_detail
