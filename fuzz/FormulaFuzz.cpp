// A formula as a run file or the user may give it: whatever the text, it is an error with a
// place inside the text or a formula whose values are numbers or gaps; its unit never throws.

#include "analysis/Formula.h"
#include "analysis/Units.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> names{"ch1", "ch2", "t"};
  TFormula formula(text, names);
  if (formula.Error() && formula.Error()->Position > text.size()) std::abort();
  const std::vector<double> ch1{0, 1, -1, 1e300}, ch2{2, 0, NAN, -1e-300}, t{0, 0.01, 0.02, 0.03};
  const std::span<const double> inputs[] = {ch1, ch2, t};
  std::vector<double> out;
  formula.Update(inputs, 4, out);
  if (out.size() != 4) std::abort();
  for (double v : out)
    if (std::isinf(v)) std::abort();
  FormulaUnit(text, {{"ch1", "V"}, {"ch2", "V"}, {"t", "s"}});
  TUnit::Parse(text).Text();
  return 0;
}
