#include "analysis/FitDetail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Against the library's exp: a few units in the last place inside ±708, the library's own
// value outside (overflow, subnormal results, infinities, NaN), on lengths that leave a tail
// past the vector width.
TEST(Exponentials, AgreeWithTheLibrary) {
  const double inf = std::numeric_limits<double>::infinity();
  struct TCase {
    const char* Name;
    double K;
    std::vector<double> X;
  } cases[] = {
      {"a discharge", -1 / 0.6, {}},
      {"a rise", 1 / 0.25, {}},
      {"near zero", 1e-12, {}},
      {"both ends of the range", 1, {-708, -707.9, -1, -0.5 * std::log(2.0), 0, 0.5 * std::log(2.0), 707.9, 708}},
      {"beyond the range", 1, {-745.2, -720, -709, 709, 710, 1e6, -1e6}},
      {"infinities and NaN", 1, {inf, -inf, std::nan(""), 3}},
  };
  for (TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.X.empty())
      for (int i = 0; i < 1001; ++i) c.X.push_back(-2.5 + 1e-2 * i);
    std::vector<double> out(c.X.size());
    analysis_detail::Exponentials(c.X, c.K, out);
    for (std::size_t i = 0; i < c.X.size(); ++i) {
      const double want = std::exp(c.K * c.X[i]);
      if (std::isnan(want))
        EXPECT_TRUE(std::isnan(out[i])) << c.X[i];
      else if (!std::isnormal(want) || std::abs(c.K * c.X[i]) > 708)
        EXPECT_EQ(out[i], want) << c.X[i];
      else
        EXPECT_NEAR(out[i], want, 4 * std::numeric_limits<double>::epsilon() * want) << c.X[i];
    }
  }
}

} // namespace
