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
    // Taylor to r¹³: the next term is below 10⁻¹⁷ of the sum
    double p = 1.0 / 6227020800;
    p = p * r + 1.0 / 479001600;
    p = p * r + 1.0 / 39916800;
    p = p * r + 1.0 / 3628800;
    p = p * r + 1.0 / 362880;
    p = p * r + 1.0 / 40320;
    p = p * r + 1.0 / 5040;
    p = p * r + 1.0 / 720;
    p = p * r + 1.0 / 120;
    p = p * r + 1.0 / 24;
    p = p * r + 1.0 / 6;
    p = p * r + 0.5;
    p = p * r + 1.0;
    p = p * r + 1.0;
    // 2^m from m's low twelve bits put in the exponent field, |m| ≤ 1022
    const std::uint64_t bits = (std::bit_cast<std::uint64_t>(t) << 52) + (std::uint64_t{1023} << 52);
    po[i] = p * std::bit_cast<double>(bits);
  }
  if (!(largest <= kLimit) || odd != 0)
    for (std::size_t i = 0; i < n; ++i)
      if (!(std::abs(k * px[i]) <= kLimit)) po[i] = std::exp(k * px[i]);
}

} // namespace analysis_detail
