// e^(k·x) over many points at once. The library's exp takes one value per call; this one is
// a loop the compiler turns into vector instructions: 2^m times a polynomial in what remains,
// accurate to about one unit in the last place. Arguments beyond ±708 (overflow, subnormal
// results, infinities, NaN) are left to the library's exp: the loop computes nonsense for them
// and the values are replaced after it.

#include "analysis/FitDetail.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace analysis_detail {

void Exponentials(std::span<const double> x, double k, std::span<double> out) {
  constexpr double kLog2e = 1.4426950408889634;
  // ln 2 in two parts, the first with its low bits zero so that m·kLn2Hi is exact
  constexpr double kLn2Hi = 6.93147180369123816490e-01, kLn2Lo = 1.90821492927058770002e-10;
  // adding 1.5·2⁵² rounds to an integer and leaves it in the low bits of the mantissa
  constexpr double kShifter = 0x1.8p52;
  constexpr double kLimit = 708;
  const std::size_t n = x.size();
  const double* px = x.data();
  double* po = out.data();
  // the largest |k·x|, and a sum that only a NaN or an infinity makes other than zero
  double largest = 0, odd = 0;
#pragma omp simd reduction(max : largest) reduction(+ : odd)
  for (std::size_t i = 0; i < n; ++i) {
    const double v = k * px[i];
    const double size = std::abs(v);
    largest = size > largest ? size : largest;
    odd += v - v;
    const double t = v * kLog2e + kShifter;
    const double m = t - kShifter;
    const double r = (v - m * kLn2Hi) - m * kLn2Lo; // |r| ≤ ln 2 / 2
    // Taylor to r¹³ (the next term is below 10⁻¹⁷ of the sum), in pairs and powers of r² so
    // that the terms are worked out side by side rather than one after the other
    const double r2 = r * r, r4 = r2 * r2, r8 = r4 * r4;
    const double p0 = 1 + r, p2 = 1.0 / 2 + r * (1.0 / 6), p4 = 1.0 / 24 + r * (1.0 / 120);
    const double p6 = 1.0 / 720 + r * (1.0 / 5040), p8 = 1.0 / 40320 + r * (1.0 / 362880);
    const double p10 = 1.0 / 3628800 + r * (1.0 / 39916800), p12 = 1.0 / 479001600 + r * (1.0 / 6227020800);
    const double q0 = p0 + r2 * p2, q4 = p4 + r2 * p6, q8 = p8 + r2 * p10;
    const double p = (q0 + r4 * q4) + r8 * (q8 + r4 * p12);
    // 2^m from m's low twelve bits put in the exponent field, |m| ≤ 1022
    const std::uint64_t bits = (std::bit_cast<std::uint64_t>(t) << 52) + (std::uint64_t{1023} << 52);
    po[i] = p * std::bit_cast<double>(bits);
  }
  if (!(largest <= kLimit) || odd != 0)
    for (std::size_t i = 0; i < n; ++i)
      if (!(std::abs(k * px[i]) <= kLimit)) po[i] = std::exp(k * px[i]);
}

} // namespace analysis_detail
