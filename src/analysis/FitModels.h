#pragma once

// The fit models, one row each: what the menu, the box, the copied text, the printed page and
// the overlay show, and what the fit needs. A new model is a value of TFitModel and its row.

#include "analysis/Analysis.h"

#include <span>
#include <string>
#include <vector>

// Marks a text for the translations; the window translates it where it shows it.
#ifndef QUINDRAL_TEXT
#define QUINDRAL_TEXT(context, text) text
#endif

// A parameter's unit, from the curve's units.
enum class TFitUnit { Y, YPerX, YPerX2, X, Radians };

struct TFitParam {
  const char* Name;
  TFitUnit Unit;
  // A time constant or a period: a value within its own error says nothing of the curve.
  bool Scale = false;
};

// The model's y at x, and its derivative by each parameter into grad unless grad is null.
using TFitFunction = double (*)(const double* p, double x, double* grad);
// Starting values read from the points; empty, with the reason, when they give none.
struct TFitStart {
  std::vector<double> Params;
  const char* Error = nullptr;
};
using TFitStarter = TFitStart (*)(std::span<const double> x, std::span<const double> y);
// A model linear in its parameters, solved in one go.
using TFitSolver = TFitResult (*)(std::span<const double> x, std::span<const double> y);

struct TFitModelRow {
  TFitModel Model;
  const char* Name;     // English, translated where shown (context TChartAnalysis)
  const char* Equation; // t₁: the stretch's first point
  std::vector<TFitParam> Params;
  bool TimeFromFirstPoint; // the fit's x is t − t₁
  int DistinctX;           // different x values the model needs
  TFitFunction Value;
  TFitSolver Solve = nullptr;                          // the linear models
  TFitStarter Start = nullptr;                         // the others, then the trust-region search
  void (*Normalise)(std::vector<double>& p) = nullptr; // one name for a curve of many
};

std::span<const TFitModelRow> FitModels();
const TFitModelRow& FitModelRow(TFitModel model);
// The model's y at x with the given parameters, in the order of its row.
double FitValue(TFitModel model, std::span<const double> params, double x);
