#pragma once

// Statistics and model fits over one stretch of a curve. No widgets: the window, the tests
// and other programs call these directly.

#include <span>
#include <string>
#include <vector>

enum class TFitModel { Proportional, Affine, Quadratic, ExpApproach, ExpDecay, Sine };
// Params, in this order:   Proportional  y = a·x                      {a}
//                          Affine        y = a·x + b                  {a, b}
//                          Quadratic     y = a·x² + b·x + c           {a, b, c}
//                          ExpApproach   y = A·(1 − e^(−x/τ))         {A, τ}
//                          ExpDecay      y = A·e^(−x/τ) + B           {A, τ, B}
//                          Sine          y = A·sin(2π·x/T + φ) + B    {A, T, φ, B}
struct TFitResult {
  bool Ok;
  std::string Error;
  std::vector<double> Params, StdErrors;
  double Rss, Rmse;
  int Iterations;
}; // Rmse = sqrt(Rss / n)
TFitResult Fit(TFitModel model, std::span<const double> x, std::span<const double> y);
struct TStatistics {
  int Count;
  double Mean, Min, XAtMin, Max, XAtMax, PeakToPeak, StdDev, Rms, Area, Slope;
};
TStatistics Statistics(std::span<const double> x, std::span<const double> y);
