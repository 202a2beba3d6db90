#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

// Number formats in the order the chart's settings store them.
enum class TFloatFormat : std::uint8_t { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// The one process-wide format setting. It starts from the user's locale; the file
// commands assign the decimal separator and nothing sets it back.
struct TFormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  std::string CurrencyString = "$";
  bool CurrencyBefore = true; // "$1" rather than "1 $"
};

TFormatSettings& FormatSettings();
void SetDecimalSeparator(char c);
char DecimalSeparator();
// Re-reads the user's locale: the state the program starts in.
void ResetFormatSettingsFromLocale();

// Float to text with a format kind, a precision in significant digits and a digits
// count: decimals for fixed, number and currency, least exponent digits for general
// and exponent.
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits);
// General format, 15 significant digits.
std::string FloatToStr(double value);
std::string IntToStr(std::int64_t value);

// Appended to `out`: the text of FloatToStrF(value, ffFixed, precision, decimals), byte for
// byte, and of an integer, without a string built per number. For the writers' long loops.
void AppendFixed(std::string& out, double value, int decimals, int precision = 18);
void AppendInt(std::string& out, std::int64_t value);

using FormatArg = std::variant<std::int64_t, double, std::string>;
// The few printf-like forms the program uses: %d, %s, %f with an optional precision
// (%.1f, %.2f) and %%. Decimals come out with the process-wide separator.
std::string Format(std::string_view pattern, std::initializer_list<FormatArg> args);

inline FormatArg Arg(int v) { return static_cast<std::int64_t>(v); }
inline FormatArg Arg(std::int64_t v) { return v; }
inline FormatArg Arg(double v) { return v; }
inline FormatArg Arg(std::string v) { return v; }
