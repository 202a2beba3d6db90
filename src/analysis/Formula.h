#pragma once

// A formula typed over a run's curves and time ("ch1 - ch2/20", "V * I", "sqrt(ch1)"), the names
// given by the caller, evaluated sample by sample over whole runs and over the samples a run
// has just added. A value that is not a finite number (a division by zero, the root of a
// negative) is a gap, NaN, never an error.

#include "global/Global.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct TFormulaError {
  std::size_t Position; // in characters from the start of the text, 0 for the first
  const char* Reason;   // English, marked for translation under "TFormula"
  std::string Token;    // the piece of text at Position that was not understood, if any
};

// How the window words an error: the reason, then Position + 1 (people count from 1).
inline constexpr const char* FormulaErrorAt = QUINDRAL_TEXT("TFormula", "%1 at character %2");

class TFormula {
public:
  // Names may be used in the text besides the functions (sin, sqrt, abs, min, ...) and pi;
  // each is a letter or "_" then letters, digits or "_" (std::invalid_argument otherwise).
  TFormula(const std::string& text, const std::vector<std::string>& names);
  ~TFormula();
  TFormula(TFormula&&) noexcept;
  TFormula& operator=(TFormula&&) noexcept;

  const std::optional<TFormulaError>& Error() const { return FError; }
  const std::string& Text() const { return FText; }
  // Whether the text uses names[k].
  bool Uses(std::size_t k) const { return k < FUsed.size() && FUsed[k]; }

  // Brings out to count samples. out holds the values of an earlier call for its first
  // out.size() samples, which are kept: a refresh during a run computes only the new samples.
  // inputs[k] holds the values of names[k], at least count of them where the text uses it
  // (std::invalid_argument otherwise). A formula with an error gives gaps. Returns the first
  // sample computed; a longer earlier result counts as another run's.
  std::size_t Update(std::span<const std::span<const double>> inputs, std::size_t count, std::vector<double>& out);

private:
  struct TParser;
  std::string FText;
  std::unique_ptr<TParser> FParser;
  std::vector<bool> FUsed;
  std::optional<TFormulaError> FError;
};
