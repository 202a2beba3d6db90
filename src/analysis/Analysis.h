#pragma once

// Statistics and model fits over one stretch of a curve. No widgets: the window, the tests
// and other programs call these directly. The models and their parameters are the rows of
// FitModels().

#include <span>
#include <string>
#include <vector>

enum class TFitModel { Proportional, Affine, Quadratic, ExpApproach, ExpDecay, Sine, DampedSine };
struct TFitResult {
  bool Ok;
  std::string Error;
  std::vector<double> Params, StdErrors; // in the order of the model's row
  double Rss, Rmse;
  int Iterations;
  // The time constants and periods whose standard error exceeds their value: the curve is
  // drawn, but the data do not tell what it is.
  std::vector<std::size_t> Undetermined;
}; // Rmse = sqrt(Rss / n)
TFitResult Fit(TFitModel model, std::span<const double> x, std::span<const double> y);
struct TStatistics {
  int Count;
  double Mean, Min, XAtMin, Max, XAtMax, PeakToPeak, StdDev, Rms, Area, Slope;
};
TStatistics Statistics(std::span<const double> x, std::span<const double> y);
