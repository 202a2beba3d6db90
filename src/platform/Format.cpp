#include "platform/Format.h"

#include "platform/Exceptions.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

TFormatSettings FromLocale() {
  TFormatSettings s;
  const QLocale locale = QLocale::system();
  const QString dp = locale.decimalPoint();
  const QString gs = locale.groupSeparator();
  if (dp.size() == 1 && dp[0].unicode() < 0x80) s.DecimalSeparator = static_cast<char>(dp[0].unicode());
  if (gs.size() == 1 && gs[0].unicode() < 0x80)
    s.ThousandSeparator = static_cast<char>(gs[0].unicode());
  else
    s.ThousandSeparator = s.DecimalSeparator == ',' ? '.' : ',';
  const QString symbol = locale.currencySymbol();
  if (!symbol.isEmpty()) {
    s.CurrencyString = symbol.toStdString();
    s.CurrencyBefore = locale.toCurrencyString(1.0).startsWith(symbol);
  }
  return s;
}

// Fixed never shows more decimals than this.
constexpr int MaxFormatDecimals = 18;

// A finite value as decimal digits d1 d2 ... with value = 0.d1d2... x 10^Exponent.
struct TDecimal {
  bool Negative = false;
  std::string Digits; // no leading zeros; empty for zero
  int Exponent = 0;
};

// 18 significant digits, as an extended-precision conversion gives them.
TDecimal ToDecimal(double value) {
  TDecimal d;
  d.Negative = std::signbit(value);
  if (value == 0.0) return d;
  char buf[64];
  // Correctly rounded like printf's %.17e, at a fraction of its cost.
  char* end = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 17).ptr;
  char* e = std::find(buf, end, 'e');
  d.Digits.assign(1, buf[0]);
  d.Digits.append(buf + 2, e);
  int exponent = 0;
  std::from_chars(e + 1 + (e[1] == '+'), end, exponent);
  d.Exponent = exponent + 1;
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
  return d;
}

// Keeps at most `count` leading digits, rounding half away from zero.
void KeepDigits(TDecimal& d, int count) {
  if (count < 0) {
    d.Digits.clear();
    return;
  }
  if (static_cast<int>(d.Digits.size()) <= count) return;
  const bool up = d.Digits[count] >= '5';
  d.Digits.resize(count);
  if (up) {
    int i = count - 1;
    while (i >= 0 && d.Digits[i] == '9') d.Digits[i--] = '0';
    if (i >= 0)
      ++d.Digits[i];
    else {
      d.Digits = "1";
      d.Exponent += 1;
    }
  }
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
}

char DigitAt(const TDecimal& d, int k) { return k >= 0 && k < static_cast<int>(d.Digits.size()) ? d.Digits[k] : '0'; }

std::string ExponentText(int exponent, int minDigits, bool plusSign) {
  std::string digits = std::to_string(std::abs(exponent));
  if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, minDigits - digits.size(), '0');
  std::string s = "E";
  if (exponent < 0)
    s += '-';
  else if (plusSign)
    s += '+';
  return s + digits;
}

std::string Scientific(const TDecimal& d, int mantissaDigits, bool trimZeros, int expDigits, bool plusSign) {
  std::string s;
  // Zero prints unsigned, as in the other kinds: -0.0 is not a reading anyone made.
  if (d.Negative && !d.Digits.empty()) s += '-';
  s += DigitAt(d, 0);
  std::string frac;
  for (int k = 1; k < mantissaDigits; ++k) frac += DigitAt(d, k);
  if (trimZeros)
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
  if (!frac.empty()) s += FormatSettings().DecimalSeparator + frac;
  return s + ExponentText(d.Digits.empty() ? 0 : d.Exponent - 1, expDigits, plusSign);
}

std::string General(TDecimal d, int precision, int digits) {
  KeepDigits(d, precision);
  if (d.Digits.empty()) return "0";
  if (d.Exponent > precision || d.Exponent < -3)
    return Scientific(d, static_cast<int>(d.Digits.size()), true, digits, false);
  std::string s = d.Negative ? "-" : "";
  const int n = static_cast<int>(d.Digits.size());
  if (d.Exponent <= 0) {
    s += '0';
    s += FormatSettings().DecimalSeparator;
    s.append(-d.Exponent, '0');
    s += d.Digits;
  } else {
    for (int k = 0; k < d.Exponent; ++k) s += DigitAt(d, k);
    if (n > d.Exponent) s += FormatSettings().DecimalSeparator + d.Digits.substr(d.Exponent);
  }
  return s;
}

std::string Grouped(const std::string& integer) {
  std::string out;
  const int n = static_cast<int>(integer.size());
  for (int k = 0; k < n; ++k) {
    if (k > 0 && (n - k) % 3 == 0) out += FormatSettings().ThousandSeparator;
    out += integer[k];
  }
  return out;
}

// Fixed, number and currency: `digits` decimals after rounding to `precision` digits.
std::string FixedLike(TDecimal d, TFloatFormat format, int precision, int digits) {
  // One rounding, to whichever limit comes first.
  KeepDigits(d, std::min(precision, d.Exponent + digits));
  if (!d.Digits.empty() && d.Exponent > precision) return General(d, precision, 0);
  std::string integer;
  for (int k = 0; k < d.Exponent; ++k) integer += DigitAt(d, k);
  if (integer.empty()) integer = "0";
  if (format != TFloatFormat::ffFixed) integer = Grouped(integer);
  std::string s = integer;
  if (digits > 0) {
    s += FormatSettings().DecimalSeparator;
    for (int k = 0; k < digits; ++k) s += DigitAt(d, d.Exponent + k);
  }
  const bool negative = d.Negative && !d.Digits.empty();
  if (format == TFloatFormat::ffCurrency) {
    const auto& cs = FormatSettings().CurrencyString;
    s = FormatSettings().CurrencyBefore ? cs + s : s + " " + cs;
  }
  return negative ? "-" + s : s;
}

} // namespace

TFormatSettings& FormatSettings() {
  static TFormatSettings settings = FromLocale();
  return settings;
}

void SetDecimalSeparator(char c) { FormatSettings().DecimalSeparator = c; }
char DecimalSeparator() { return FormatSettings().DecimalSeparator; }
void ResetFormatSettingsFromLocale() { FormatSettings() = FromLocale(); }

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  precision = std::clamp(precision, 1, 18);
  const TDecimal d = ToDecimal(value);
  switch (format) {
  case TFloatFormat::ffGeneral:
    return General(d, precision, std::clamp(digits, 0, 4));
  case TFloatFormat::ffExponent: {
    TDecimal r = d;
    KeepDigits(r, precision);
    return Scientific(r, precision, false, std::clamp(digits, 0, 4), true);
  }
  case TFloatFormat::ffFixed:
  case TFloatFormat::ffNumber:
  case TFloatFormat::ffCurrency:
    return FixedLike(d, format, precision, std::clamp(digits, 0, MaxFormatDecimals));
  }
  return General(d, precision, std::clamp(digits, 0, 4));
}

std::string FloatToStr(double value) { return FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0); }

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

void AppendInt(std::string& out, std::int64_t value) {
  char buf[24];
  out.append(buf, static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, value).ptr - buf));
}

void AppendFixed(std::string& out, double value, int decimals, int precision) {
  decimals = std::clamp(decimals, 0, MaxFormatDecimals);
  precision = std::clamp(precision, 1, 18);
  // The general path rounds twice: to `precision` digits, then halves away from zero at the
  // last decimal. That equals one correct rounding except where those digits end in an exact
  // half, so values near a half take the general path; the margin is far wider than the
  // scaling's error below 2^40, and than the first rounding's step below 10^(precision - 4).
  static constexpr double Scale[] = {1, 10, 100, 1000, 10000};
  static constexpr double Below[] = {0, 0, 0, 0, 0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
  const double limit = precision < static_cast<int>(std::size(Below)) ? Below[precision] : 0x1p40;
  const double magnitude = std::fabs(value);
  if (decimals <= 4) {
    const double scaled = magnitude * Scale[decimals];
    const double fraction = scaled - std::floor(scaled);
    if (scaled < limit && std::fabs(fraction - 0.5) > 1e-3) {
      // So far from a half, the scaled value rounds to the same whole number of last
      // decimals as the exact one: its digits are the text, the separator put in.
      const auto units = static_cast<std::uint64_t>(scaled + 0.5);
      char digits[24];
      char* const first = digits + decimals + 1; // room for the zeros of "0.0d"
      char* end = std::to_chars(first, digits + sizeof digits, units).ptr;
      char* begin = first;
      while (end - begin <= decimals) *--begin = '0';
      char buf[32];
      char* p = buf;
      // Zero prints unsigned, as in FloatToStrF: a value that rounds to it loses its sign.
      if (value < 0 && units != 0) *p++ = '-';
      const std::size_t whole = static_cast<std::size_t>(end - begin - decimals);
      std::memcpy(p, begin, whole);
      p += whole;
      if (decimals > 0) {
        *p++ = FormatSettings().DecimalSeparator;
        std::memcpy(p, end - decimals, static_cast<std::size_t>(decimals));
        p += decimals;
      }
      out.append(buf, static_cast<std::size_t>(p - buf));
      return;
    }
  }
  out += FloatToStrF(value, TFloatFormat::ffFixed, precision, decimals);
}

std::string Format(std::string_view pattern, std::initializer_list<FormatArg> args) {
  std::string out;
  auto next = args.begin();
  const auto bad = [&] {
    return EConvertError("Format '" + std::string(pattern) + "' invalid or incompatible with argument");
  };
  auto take = [&]() -> const FormatArg& {
    if (next == args.end()) throw bad();
    return *next++;
  };
  for (std::size_t k = 0; k < pattern.size(); ++k) {
    const char c = pattern[k];
    if (c != '%') {
      out += c;
      continue;
    }
    if (k + 1 < pattern.size() && pattern[k + 1] == '%') {
      out += '%';
      ++k;
      continue;
    }
    int decimals = -1;
    std::size_t j = k + 1;
    if (j < pattern.size() && pattern[j] == '.') {
      decimals = 0;
      // Capped while reading: a long digit run must not overflow the count.
      for (++j; j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9'; ++j)
        decimals = std::min(decimals * 10 + (pattern[j] - '0'), MaxFormatDecimals);
    }
    if (j >= pattern.size()) throw bad();
    const FormatArg& a = take();
    switch (pattern[j]) {
    case 'd':
      if (!std::holds_alternative<std::int64_t>(a)) throw bad();
      AppendInt(out, std::get<std::int64_t>(a));
      break;
    case 's':
      if (!std::holds_alternative<std::string>(a)) throw bad();
      out += std::get<std::string>(a);
      break;
    case 'f': {
      double v = 0;
      if (std::holds_alternative<double>(a))
        v = std::get<double>(a);
      else if (std::holds_alternative<std::int64_t>(a))
        v = static_cast<double>(std::get<std::int64_t>(a));
      else
        throw bad();
      AppendFixed(out, v, decimals < 0 ? 2 : decimals);
      break;
    }
    default:
      throw bad();
    }
    k = j;
  }
  return out;
}
