#pragma once

// Units carried through a formula: a product of symbols with whole powers ("V·A", "V/s", "%²").
// A unit a caller gives is read the way these are written; any other text is one symbol.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TUnit {
public:
  TUnit() = default; // no unit: a pure number
  static TUnit Parse(const std::string& text);
  std::string Text() const;

  TUnit operator*(const TUnit& other) const;
  TUnit operator/(const TUnit& other) const { return *this * other.Power(-1); }
  TUnit Power(int k) const;
  // The unit whose k-th power this is, if every power divides by k.
  std::optional<TUnit> Root(int k) const;
  bool operator==(const TUnit& other) const; // the order of the symbols aside

private:
  std::vector<std::pair<std::string, int>> FPowers; // in the order written, no power 0
};

// The unit of a formula's values from its names' units ("V * A" → "V·A", "V / V" → ""), or
// nothing where the formula adds unlike units, takes the sine of a voltage or is beyond
// these rules: the unit the user gives holds then. A bare number takes the unit of what it
// is added to ("ch1 - 2.5").
std::optional<std::string> FormulaUnit(const std::string& text, const std::map<std::string, std::string>& units);
