// The models' table, and the checks every fit shares before the model's own solver.

#include "analysis/FitDetail.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace analysis_detail;

namespace {

// One full turn in radians, used to turn a period T into an angular frequency.
constexpr double kTwoPi = 2 * std::numbers::pi;

// Each model function returns its value at x. When g is not null, it also writes the partial
// derivative for each parameter, in row order.
double Proportional(const double* p, double x, double* g) {
  if (g) g[0] = x;
  return p[0] * x;
}

double Affine(const double* p, double x, double* g) {
  if (g) {
    g[0] = x;
    g[1] = 1;
  }
  return p[0] * x + p[1];
}

double Quadratic(const double* p, double x, double* g) {
  if (g) {
    g[0] = x * x;
    g[1] = x;
    g[2] = 1;
  }
  return (p[0] * x + p[1]) * x + p[2];
}

// A·(1 − e^(−x/τ)) through −expm1, exact near x = 0
double ExpApproach(const double* p, double x, double* g) {
  // −expm1(−x/τ) equals 1 − e^(−x/τ) without cancellation when x/τ is small.
  const double rise = -std::expm1(-x / p[1]);
  if (g) {
    g[0] = rise;
    // d/dτ of A(1 − e^(−x/τ)) is −A·e^(−x/τ)·x/τ². Here 1 − rise is e^(−x/τ).
    g[1] = -p[0] * (1 - rise) * x / (p[1] * p[1]);
  }
  return p[0] * rise;
}

double ExpDecay(const double* p, double x, double* g) {
  const double e = std::exp(-x / p[1]);
  if (g) {
    g[0] = e;
    g[1] = p[0] * e * x / (p[1] * p[1]);
    g[2] = 1;
  }
  return p[0] * e + p[2];
}

double Sine(const double* p, double x, double* g) {
  // The parameters are {A, T, φ, B}, with angular frequency w = 2π/T.
  const double w = kTwoPi / p[1], th = w * x + p[2];
  const double s = std::sin(th);
  if (g) {
    const double c = p[0] * std::cos(th);
    g[0] = s;
    // Because dw/dT = −w/T, the derivative of th by T is −w·x/T.
    g[1] = -c * w * x / p[1];
    g[2] = c;
    g[3] = 1;
  }
  return p[0] * s + p[3];
}

// {A, τ, T, φ, B}
double DampedSine(const double* p, double x, double* g) {
  const double e = std::exp(-x / p[1]), w = kTwoPi / p[2], th = w * x + p[3];
  const double s = std::sin(th);
  if (g) {
    const double c = p[0] * e * std::cos(th);
    g[0] = e * s;
    // d/dτ of e^(−x/τ) is e^(−x/τ)·x/τ², scaled here by A·sin.
    g[1] = p[0] * e * s * x / (p[1] * p[1]);
    g[2] = -c * w * x / p[2];
    g[3] = c;
    g[4] = 1;
  }
  return p[0] * e * s + p[4];
}

using enum TFitUnit;

// The linear models supply their own solver. The others leave it null, so Fit hands them to
// FitNonlinear. The parameters marked true are the time constants and periods that Fit's last loop
// tests for undetermined values.
const std::vector<TFitModelRow> kRows = {
    {TFitModel::Proportional,
     QUINDRAL_TEXT("TChartAnalysis", "Proportional"),
     "y = a·t",
     {{"a", YPerX}},
     false,
     1,
     Proportional,
     FitProportional},
    {TFitModel::Affine,
     QUINDRAL_TEXT("TChartAnalysis", "Straight line"),
     "y = a·t + b",
     {{"a", YPerX}, {"b", Y}},
     false,
     2,
     Affine,
     FitAffine},
    {TFitModel::Quadratic,
     QUINDRAL_TEXT("TChartAnalysis", "Parabola"),
     "y = a·t² + b·t + c",
     {{"a", YPerX2}, {"b", YPerX}, {"c", Y}},
     false,
     3,
     Quadratic,
     FitQuadratic},
    {TFitModel::ExpApproach,
     QUINDRAL_TEXT("TChartAnalysis", "Exponential rise"),
     "y = A·(1 − e^(−(t − t₁)/τ))",
     {{"A", Y}, {"τ", X, true}},
     true,
     2,
     ExpApproach,
     nullptr,
     ApproachStart},
    {TFitModel::ExpDecay,
     QUINDRAL_TEXT("TChartAnalysis", "Exponential decay"),
     "y = A·e^(−(t − t₁)/τ) + B",
     {{"A", Y}, {"τ", X, true}, {"B", Y}},
     true,
     2,
     ExpDecay,
     nullptr,
     DecayStart},
    {TFitModel::Sine,
     QUINDRAL_TEXT("TChartAnalysis", "Sine"),
     "y = A·sin(2π·(t − t₁)/T + φ) + B",
     {{"A", Y}, {"T", X, true}, {"φ", Radians}, {"B", Y}},
     true,
     2,
     Sine,
     nullptr,
     SineStart,
     NormaliseSine},
    {TFitModel::DampedSine,
     QUINDRAL_TEXT("TChartAnalysis", "Damped sine"),
     "y = A·e^(−(t − t₁)/τ)·sin(2π·(t − t₁)/T + φ) + B",
     {{"A", Y}, {"τ", X, true}, {"T", X, true}, {"φ", Radians}, {"B", Y}},
     true,
     2,
     DampedSine,
     nullptr,
     DampedSineStart,
     NormaliseDampedSine},
};

// How many different x values there are, counted up to `enough`.
int DistinctX(std::span<const double> x, int enough) {
  std::vector<double> seen;
  for (double v : x) {
    // A linear search; the loop stops at `enough` distinct values, which keeps it short.
    if (std::find(seen.begin(), seen.end(), v) == seen.end()) seen.push_back(v);
    if (static_cast<int>(seen.size()) >= enough) break;
  }
  return static_cast<int>(seen.size());
}

bool AllFinite(std::span<const double> v) {
  return std::all_of(v.begin(), v.end(), [](double a) { return std::isfinite(a); });
}

} // namespace

std::span<const TFitModelRow> FitModels() { return kRows; }

const TFitModelRow& FitModelRow(TFitModel model) {
  const auto row = std::find_if(kRows.begin(), kRows.end(), [&](const TFitModelRow& r) { return r.Model == model; });
  // An unknown model falls back to the first row rather than failing.
  return row == kRows.end() ? kRows.front() : *row;
}

double FitValue(TFitModel model, std::span<const double> params, double x) {
  // A null gradient pointer asks the model for its value only.
  return FitModelRow(model).Value(params.data(), x, nullptr);
}

TFitResult Fit(TFitModel model, std::span<const double> x, std::span<const double> y) {
  if (x.size() != y.size()) return Failed("x and y differ in length");
  const TFitModelRow& row = FitModelRow(model);
  const std::size_t p = row.Params.size();
  // Needs at least as many points as parameters; the exact-count case is rejected further down.
  if (x.size() < p) return Failed(QUINDRAL_TEXT("TChartAnalysis", "too few points for this model"));
  if (!AllFinite(x) || !AllFinite(y)) return Failed(QUINDRAL_TEXT("TChartAnalysis", "a value is not a number"));
  const int distinct = DistinctX(x, row.DistinctX);
  // Only one or two distinct values can fall short here, so two messages cover every case.
  if (distinct < row.DistinctX)
    return Failed(distinct == 1 ? QUINDRAL_TEXT("TChartAnalysis", "one x value only")
                                : QUINDRAL_TEXT("TChartAnalysis", "two x values only"));
  // through as many points as parameters the curve passes them all and says nothing of the spread
  if (x.size() == p) return Failed(QUINDRAL_TEXT("TChartAnalysis", "too few points for a standard error"));
  // A row with its own solver uses it; the others go to FitNonlinear.
  TFitResult r = row.Solve ? row.Solve(x, y) : FitNonlinear(row, x, y);
  if (!r.Ok) return r;
  // values near the largest double overflow the sums of squares
  if (!AllFinite(r.Params) || !std::isfinite(r.Rss))
    return Failed(QUINDRAL_TEXT("TChartAnalysis", "the values are too large to fit"));
  // a singular JᵀJ: some combination of the parameters changes nothing
  if (!AllFinite(r.StdErrors)) return Failed(QUINDRAL_TEXT("TChartAnalysis", "the data do not determine this fit"));
  for (std::size_t k = 0; k < p; ++k)
    if (row.Params[k].Scale && !(r.StdErrors[k] <= std::abs(r.Params[k]))) r.Undetermined.push_back(k);
  return r;
}
