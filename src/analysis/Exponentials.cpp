// e^(k·x) over many points at once. The library's exp takes one value per call; this one is
// a loop the compiler turns into vector instructions: e^v = 2^(m/32)·e^r with |r| ≤ ln 2 / 64,
// 2^(m/32) from a table of 32 and a power of two, e^r from a short polynomial; accurate to
// about one unit in the last place. Arguments beyond ±708 (overflow, subnormal results,
// infinities, NaN) are left to the library's exp: the loop computes nonsense for them and
// the values are replaced after it.

#include "analysis/FitDetail.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace analysis_detail {
namespace {

constexpr int kSteps = 32; // table entries per octave

const std::array<double, kSteps>& Powers() {
  static const std::array<double, kSteps> powers = [] {
    std::array<double, kSteps> p{};
    for (int j = 0; j < kSteps; ++j) p[static_cast<std::size_t>(j)] = std::exp2(static_cast<double>(j) / kSteps);
    return p;
  }();
  return powers;
}

} // namespace

void Exponentials(std::span<const double> x, double k, std::span<double> out) {
  constexpr double kScale = kSteps * 1.4426950408889634; // 32 / ln 2
  // ln 2 / 32 in two parts, the first with its low bits zero so that m·kLn2Hi is exact
  constexpr double kLn2Hi = 6.93147180369123816490e-01 / kSteps, kLn2Lo = 1.90821492927058770002e-10 / kSteps;
  // adding 1.5·2⁵² rounds to an integer and leaves it in the low bits of the mantissa
  constexpr double kShifter = 0x1.8p52;
  constexpr double kLimit = 708;
  const std::size_t n = x.size();
  const double* px = x.data();
  const double* table = Powers().data();
  double* po = out.data();
  // the largest |k·x|, and a sum that only a NaN or an infinity makes other than zero
  double largest = 0, odd = 0;
#pragma omp simd reduction(max : largest) reduction(+ : odd)
  for (std::size_t i = 0; i < n; ++i) {
    const double v = k * px[i];
    const double size = std::abs(v);
    largest = size > largest ? size : largest;
    odd += v - v;
    const double t = v * kScale + kShifter;
    const double m = t - kShifter;
    const double r = (v - m * kLn2Hi) - m * kLn2Lo;
    // Taylor to r⁶: the next term is below 10⁻¹⁷ of the sum
    const double r2 = r * r;
    const double p =
        (1 + r) + r2 * ((1.0 / 2 + r * (1.0 / 6)) + r2 * ((1.0 / 24 + r * (1.0 / 120)) + r2 * (1.0 / 720)));
    // m = 32·e + j: 2^e from e's low twelve bits put in the exponent field, |e| ≤ 1022
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(t);
    const std::uint64_t power = ((bits >> 5) << 52) + (std::uint64_t{1023} << 52);
    po[i] = table[bits & (kSteps - 1)] * p * std::bit_cast<double>(power);
  }
  if (!(largest <= kLimit) || odd != 0)
    for (std::size_t i = 0; i < n; ++i)
      if (!(std::abs(k * px[i]) <= kLimit)) po[i] = std::exp(k * px[i]);
}

} // namespace analysis_detail
