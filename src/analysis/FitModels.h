#pragma once

// What the window needs besides the fit itself: the models' sizes and values.

#include "analysis/Analysis.h"

#include <array>
#include <span>

inline constexpr std::array<TFitModel, 6> kFitModels{TFitModel::Proportional, TFitModel::Affine,   TFitModel::Quadratic,
                                                     TFitModel::ExpApproach,  TFitModel::ExpDecay, TFitModel::Sine};

int FitParamCount(TFitModel model);
// The model's y at x with the given parameters, in the order of Params.
double FitValue(TFitModel model, std::span<const double> params, double x);
