// The statistics and every fit model on any points. The first byte picks the model's row, the
// second how the rest reads: raw (x, y) doubles, or 12-bit levels at an even step, as a run
// records them. A result is finite or refused in words; nothing else may come back.
#include "analysis/Analysis.h"
#include "analysis/FitModels.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool Finite(const std::vector<double>& v) {
  for (double a : v)
    if (!std::isfinite(a)) return false;
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const auto rows = FitModels();
  const TFitModelRow& row = rows[data[0] % rows.size()];
  const bool levels = data[1] & 1;
  std::vector<double> x, y;
  if (levels) {
    const double step = (1 + data[2]) * 1e-3;
    for (std::size_t i = 3; i + 2 <= size; i += 2) {
      std::uint16_t level = 0;
      std::memcpy(&level, data + i, 2);
      x.push_back(static_cast<double>(x.size()) * step);
      y.push_back((level % 4096) / 4095.0 * 100.0);
    }
  } else {
    for (std::size_t i = 2; i + 16 <= size; i += 16) {
      double v[2];
      std::memcpy(v, data + i, 16);
      x.push_back(v[0]);
      y.push_back(v[1]);
    }
  }

  const TStatistics s = Statistics(x, y);
  if (s.Count != static_cast<int>(y.size())) std::abort();
  if (Finite(x) && Finite(y) && !y.empty() && !(std::isfinite(s.Rms) && std::isfinite(s.Mean))) std::abort();

  const TFitResult r = Fit(row.Model, x, y);
  if (r.Ok) {
    if (r.Params.size() != row.Params.size() || r.StdErrors.size() != row.Params.size()) std::abort();
    if (!Finite(r.Params) || !Finite(r.StdErrors) || !std::isfinite(r.Rss) || !std::isfinite(r.Rmse)) std::abort();
    for (std::size_t k : r.Undetermined)
      if (k >= row.Params.size() || !row.Params[k].Scale) std::abort();
  } else if (r.Error.empty() || !r.Params.empty()) {
    std::abort();
  }
  return 0;
}
