#pragma once

// Pieces the fits share inside the library.

#include "analysis/FitModels.h"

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

TFitResult Failed(std::string error);
// Rss, Rmse and the standard errors from the residual variance and (JᵀJ)⁻¹; needs more points than parameters.
void FillErrors(TFitResult& r, std::size_t n, const std::vector<double>& unscaled);

TFitResult FitProportional(std::span<const double> x, std::span<const double> y);
TFitResult FitAffine(std::span<const double> x, std::span<const double> y);
TFitResult FitQuadratic(std::span<const double> x, std::span<const double> y);

TFitStart ApproachStart(std::span<const double> x, std::span<const double> y);
TFitStart DecayStart(std::span<const double> x, std::span<const double> y);
TFitStart SineStart(std::span<const double> x, std::span<const double> y);
TFitStart DampedSineStart(std::span<const double> x, std::span<const double> y);
// A positive amplitude and period, the phase in (−π, π].
void NormaliseSine(std::vector<double>& p);
void NormaliseDampedSine(std::vector<double>& p);

// GSL's trust-region least squares from the row's starting values.
TFitResult FitNonlinear(const TFitModelRow& row, std::span<const double> x, std::span<const double> y);

} // namespace analysis_detail
