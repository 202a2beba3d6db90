#pragma once

// One derived curve of a run, as the user defines it and a run file keeps it: a typed formula
// over the run's curves and time, or a built-in (d/dt, ∫dt, moving average) of one curve.
// Brought up to date at each refresh of a run through Update, which computes only what the
// new samples change.

#include "analysis/Formula.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

enum class TDerivedKind : std::uint8_t { Formula, Derivative, Integral, MovingAverage };

struct TDerivedDefinition {
  std::string Name;
  std::string Unit; // the user's, for where the unit cannot be carried through
  TDerivedKind Kind = TDerivedKind::Formula;
  std::string Text;     // the formula, or the name of the curve a built-in takes
  int Width = 1;        // d/dt and the average: samples taken either side
  std::size_t From = 0; // ∫dt: the sample where it is 0
  bool operator==(const TDerivedDefinition&) const = default;
};

class TDerivedCurve {
public:
  // names: the run's curves the definition may use, in the order Update gets them; a formula
  // also knows the time as "t", which is therefore no curve's name.
  TDerivedCurve(TDerivedDefinition definition, std::vector<std::string> names);

  const TDerivedDefinition& Definition() const { return FDefinition; }
  // The formula's error, or a built-in's curve that is not among the names.
  const std::optional<TFormulaError>& Error() const { return FError; }
  // Whether the values read names[k], so that a curve is computed after those it uses.
  bool Uses(std::size_t k) const;

  // Carried through from the names' units ("V" per "ch1", the time in "s"), or the user's.
  std::string Unit(const std::map<std::string, std::string>& units) const;

  // Brings out to count samples from an earlier result of the same run (empty the first
  // time). curves[k] holds names[k]'s values, t the times, each at least count long. Returns
  // the first sample computed, from which the store takes the values again.
  std::size_t Update(std::span<const std::span<const double>> curves, std::span<const double> t, std::size_t count,
                     std::vector<double>& out);

private:
  TDerivedDefinition FDefinition;
  std::vector<std::string> FNames;
  std::optional<TFormula> FFormula;
  std::size_t FSource = 0; // a built-in's curve
  std::optional<TFormulaError> FError;
};
