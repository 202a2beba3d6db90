// The checks every fit shares, then the model's own solver.

#include "analysis/FitDetail.h"
#include "analysis/FitModels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace analysis_detail;

int FitParamCount(TFitModel model) {
  switch (model) {
  case TFitModel::Proportional:
    return 1;
  case TFitModel::Affine:
  case TFitModel::ExpApproach:
    return 2;
  case TFitModel::Quadratic:
  case TFitModel::ExpDecay:
    return 3;
  case TFitModel::Sine:
    return 4;
  }
  return 0;
}

double FitValue(TFitModel model, std::span<const double> p, double x) {
  switch (model) {
  case TFitModel::Proportional:
    return p[0] * x;
  case TFitModel::Affine:
    return p[0] * x + p[1];
  case TFitModel::Quadratic:
    return (p[0] * x + p[1]) * x + p[2];
  case TFitModel::ExpApproach:
    return p[0] * -std::expm1(-x / p[1]);
  case TFitModel::ExpDecay:
    return p[0] * std::exp(-x / p[1]) + p[2];
  case TFitModel::Sine:
    return p[0] * std::sin(2 * std::numbers::pi * x / p[1] + p[2]) + p[3];
  }
  return 0;
}

namespace {

// How many different x values there are, counted up to `enough`.
int DistinctX(std::span<const double> x, int enough) {
  double seen[4];
  int count = 0;
  for (double v : x) {
    bool known = false;
    for (int k = 0; k < count; ++k) known = known || seen[k] == v;
    if (!known) seen[count++] = v;
    if (count >= enough) break;
  }
  return count;
}

} // namespace

namespace analysis_detail {

bool AllFinite(std::span<const double> x, std::span<const double> y) {
  // v·0 is 0 for a number and NaN for an infinity or a NaN: one sum tells, without a branch per point
  double s = 0;
  const std::size_t n = std::min(x.size(), y.size());
#pragma omp simd reduction(+ : s)
  for (std::size_t i = 0; i < n; ++i) s += x[i] * 0.0 + y[i] * 0.0;
  return s == 0;
}

} // namespace analysis_detail

TFitResult Fit(TFitModel model, std::span<const double> x, std::span<const double> y) {
  if (x.size() != y.size()) return Failed("x and y differ in length");
  const int p = FitParamCount(model);
  if (x.size() < static_cast<std::size_t>(p)) return Failed("too few points for this model");
  // the line's one pass over the points looks for them itself
  if (model != TFitModel::Affine && !AllFinite(x, y)) return Failed(kNotANumber);
  // a line needs two places on x, a parabola three; the other models two
  const int needed = model == TFitModel::Proportional ? 1 : model == TFitModel::Quadratic ? 3 : 2;
  const int distinct = DistinctX(x, needed);
  if (distinct < needed) {
    if (!AllFinite(x, y)) return Failed(kNotANumber);
    return Failed(distinct == 1 ? "one x value only" : "two x values only");
  }
  switch (model) {
  case TFitModel::Proportional:
    return FitProportional(x, y);
  case TFitModel::Affine:
    return FitAffine(x, y);
  case TFitModel::Quadratic:
    return FitQuadratic(x, y);
  default:
    return FitNonlinear(model, x, y);
  }
}
