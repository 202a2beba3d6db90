/*
 * Wraps one user-defined derived curve: either a formula, compiled once with the curve names plus
 * "t", or a built-in that takes one named curve. The constructor resolves the definition and
 * records any error. Uses reports dependencies so callers can order curves, and Unit carries units
 * through. Update dispatches to the formula or to the incremental derivative, integral or
 * moving-average routines, passing through the first index it recomputed.
 */
#include "analysis/DerivedCurve.h"

#include "analysis/DerivedCurves.h"
#include "analysis/Units.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

constexpr const char* TimeName = "t";

} // namespace

TDerivedCurve::TDerivedCurve(TDerivedDefinition definition, std::vector<std::string> names)
    : FDefinition(std::move(definition)), FNames(std::move(names)) {
  if (FDefinition.Kind == TDerivedKind::Formula) {
    std::vector<std::string> all = FNames;
    // The time becomes the last input name, at index names.size(), which matches where Update
    // appends t.
    all.push_back(TimeName);
    FFormula.emplace(FDefinition.Text, all);
    FError = FFormula->Error();
    return;
  }
  const auto it = std::find(FNames.begin(), FNames.end(), FDefinition.Text);
  if (it == FNames.end()) FError = TFormulaError{0, QUINDRAL_TEXT("TFormula", "unknown name"), FDefinition.Text};
  // When the name is missing, FSource becomes names.size(). FError is already set, so Unit, Uses
  // and Update all return before indexing with it.
  FSource = static_cast<std::size_t>(it - FNames.begin());
}

bool TDerivedCurve::Uses(std::size_t k) const {
  if (FError) return false;
  return FFormula ? FFormula->Uses(k) : k == FSource;
}

std::string TDerivedCurve::Unit(const std::map<std::string, std::string>& units) const {
  std::map<std::string, std::string> all = units;
  // emplace leaves an existing "t" entry unchanged.
  all.emplace(TimeName, "s");
  if (FError) return FDefinition.Unit;
  if (FFormula) return FormulaUnit(FDefinition.Text, all).value_or(FDefinition.Unit);
  const auto it = all.find(FNames[FSource]);
  if (it == all.end()) return FDefinition.Unit;
  // Derivative divides the source unit by seconds and integral multiplies by them; for example,
  // "V" becomes V/s or V·s. Moving average keeps the unit.
  const TUnit source = TUnit::Parse(it->second), time = TUnit::Parse("s");
  switch (FDefinition.Kind) {
  case TDerivedKind::Derivative:
    return (source / time).Text();
  case TDerivedKind::Integral:
    return (source * time).Text();
  default:
    return source.Text();
  }
}

std::size_t TDerivedCurve::Update(std::span<const std::span<const double>> curves, std::span<const double> t,
                                  std::size_t count, std::vector<double>& out) {
  if (t.size() < count) throw std::invalid_argument("the times are shorter than the curve");
  if (FError) {
    // An invalid definition yields a curve of gaps. Returning 0 tells the store to take every
    // value again.
    out.assign(count, std::nan(""));
    return 0;
  }
  if (FFormula) {
    std::vector<std::span<const double>> inputs(curves.begin(), curves.end());
    // Pads or trims the inputs to the names count, so that t lands at index names.size() as the
    // formula expects.
    inputs.resize(FNames.size());
    inputs.push_back(t);
    return FFormula->Update(inputs, count, out);
  }
  // Checked before first(count), which would otherwise read past the input's end.
  if (FSource >= curves.size() || curves[FSource].size() < count)
    throw std::invalid_argument("a derived curve's input is shorter than the curve");
  const std::span<const double> y = curves[FSource].first(count), time = t.first(count);
  switch (FDefinition.Kind) {
  case TDerivedKind::Derivative:
    return UpdateDerivative(time, y, FDefinition.Width, out);
  case TDerivedKind::Integral:
    return UpdateIntegral(time, y, FDefinition.From, out);
  case TDerivedKind::MovingAverage:
    return UpdateMovingAverage(y, FDefinition.Width, out);
  case TDerivedKind::Formula:
    break;
  }
  return 0;
}
