#include "platform/Exceptions.h"
#include "platform/Format.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

template <typename T> T Take(const std::uint8_t*& data, std::size_t& size) {
  T value{};
  const std::size_t n = size < sizeof value ? size : sizeof value;
  std::memcpy(&value, data, n);
  data += n;
  size -= n;
  return value;
}

// Every kind, precision and digits count gives a short text: at most 18 significant
// digits, 18 decimals and a few signs, separators and exponent characters (a number
// format groups its digits, so a 1E18 value can take a few more).
constexpr std::size_t MaxNumberText = 64;

} // namespace

// The input: a value, a kind, a precision, a digits count, a separator, then a pattern
// for Format with the value, an integer and a text as arguments.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto value = Take<double>(data, size);
  const auto kind = static_cast<TFloatFormat>(Take<std::uint8_t>(data, size));
  const auto precision = Take<std::int32_t>(data, size);
  const auto digits = Take<std::int32_t>(data, size);
  SetDecimalSeparator(Take<std::uint8_t>(data, size) & 1 ? ',' : '.');
  const std::string text = FloatToStrF(value, kind, precision, digits);
  if (text.empty() || text.size() > MaxNumberText) std::abort();
  // The writers' fast fixed form is the general one, byte for byte.
  std::string fixed;
  AppendFixed(fixed, value, digits);
  if (fixed != FloatToStrF(value, TFloatFormat::ffFixed, 18, digits)) std::abort();
  const std::string_view pattern(reinterpret_cast<const char*>(data), size);
  try {
    const std::string out = Format(pattern, {Arg(value), Arg(static_cast<std::int64_t>(precision)), Arg(text)});
    // Each conversion adds a bounded text; the pattern's own characters pass at most once.
    if (out.size() > pattern.size() + 3 * MaxNumberText) std::abort();
  } catch (const EConvertError&) {
  }
  return 0;
}
