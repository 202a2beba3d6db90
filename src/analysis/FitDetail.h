#pragma once

// Pieces the fits share inside the library.

#include "analysis/Analysis.h"

#include <span>
#include <vector>

namespace analysis_detail {

// Least squares by Householder QR of the columns (each of y's length).
struct TLeastSquares {
  bool Ok = false;
  std::vector<double> Coef;
  std::vector<double> Unscaled; // (AᵀA)⁻¹ = R⁻¹R⁻ᵀ, p × p, row-major
  double Rss = 0;
};
TLeastSquares SolveByQR(std::vector<std::vector<double>> columns, std::span<const double> y);

// Sums of x's and y's deviations from (Cx, Cy), a level near their means, and of their
// squares and product: the centred sums are Xx − Dx²/n and so on.
struct TCentred {
  double Cx = 0, Cy = 0, Dx = 0, Dy = 0, Xx = 0, Xy = 0, Yy = 0;
};
TCentred CentredSums(std::span<const double> x, std::span<const double> y);

// The residuals' sum of the affine fit comes from its centred sums while it keeps at least this
// share of y's spread about its mean.
inline constexpr double kShortcutShare = 1e-2;

inline constexpr const char* kNotANumber = "a value is not a number";
// Whether every x and y is a finite number.
bool AllFinite(std::span<const double> x, std::span<const double> y);

// out[i] = e^(k·x[i]), within a few units in the last place of the library's exp.
void Exponentials(std::span<const double> x, double k, std::span<double> out);

TFitResult Failed(std::string error);
// Rss, Rmse and the standard errors from the residual variance and (JᵀJ)⁻¹.
void FillErrors(TFitResult& r, std::size_t n, const std::vector<double>& unscaled);

TFitResult FitProportional(std::span<const double> x, std::span<const double> y);
TFitResult FitAffine(std::span<const double> x, std::span<const double> y);
TFitResult FitQuadratic(std::span<const double> x, std::span<const double> y);
TFitResult FitNonlinear(TFitModel model, std::span<const double> x, std::span<const double> y);

} // namespace analysis_detail
