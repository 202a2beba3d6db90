/*
 * Works out the unit of a formula's result from the units of the names it reads. TUnit keeps a
 * list of symbol and whole-power pairs: Parse reads text such as "V·A²/(s·m)" into it one factor
 * at a time through operator*, which merges repeated symbols, and Text writes it back with
 * superscript powers and a slash before the negative ones. TUnitReader walks the formula by
 * recursive descent, Sum to Product to Power to Unary to Primary and Function, and hands a TTerm
 * up from each subexpression. FormulaUnit answers the Text of the whole formula's unit, but only
 * when all the text was read and the unit stayed known.
 */
#include "analysis/Units.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string_view>

namespace {

// Both the dot and the superscript digits are multibyte UTF-8, so they are matched as substrings
// of their byte length, not as single chars.
constexpr std::string_view Dot = "·";
constexpr std::string_view Superscripts[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};

// Power 1 writes nothing, and other powers write each decimal digit as a superscript, e.g. 12
// gives "¹²"; Text passes the absolute power here.
std::string PowerText(int k) {
  std::string text;
  if (k != 1)
    for (char d : std::to_string(k)) text += Superscripts[d - '0'];
  return text;
}

// substr clips at the end of the text, so a superscript cut short there matches no digit.
std::optional<int> SuperscriptAt(std::string_view text, std::size_t i) {
  for (int d = 0; d < 10; ++d)
    if (text.substr(i, Superscripts[d].size()) == Superscripts[d]) return d;
  return std::nullopt;
}

// The index check comes first, so the substr calls never start past the end; "m²" thus splits into
// the symbol "m" and its power.
bool SymbolEnds(std::string_view text, std::size_t i) {
  return i >= text.size() || text.substr(i, Dot.size()) == Dot || text[i] == '/' || text[i] == '(' || text[i] == ')' ||
         SuperscriptAt(text, i);
}

// Reads "a·b²" from text[i] into powers, each power times sign; false if it is not that.
bool ReadProduct(std::string_view text, std::size_t& i, int sign, std::vector<std::pair<std::string, int>>& powers) {
  for (;;) {
    const std::size_t start = i;
    while (!SymbolEnds(text, i)) ++i;
    // An empty symbol, as in "·s" or "V··A", fails the product.
    if (i == start) return false;
    std::string symbol(text.substr(start, i - start));
    int power = 0;
    bool written = false;
    while (const auto d = i < text.size() ? SuperscriptAt(text, i) : std::nullopt) {
      // Digits build a decimal power: "¹²" reads 1, then 1·10+2 = 12.
      power = power * 10 + *d;
      i += Superscripts[*d].size();
      written = true;
    }
    // An explicit zero power such as "m⁰" is refused, which keeps the rule that no stored power is
    // 0.
    if (written && power == 0) return false;
    // No superscript means power 1; sign −1 makes every symbol read after the slash negative.
    powers.emplace_back(std::move(symbol), sign * (written ? power : 1));
    // The product ends at the first symbol without a dot after it, leaving i at '/', ')' or the
    // end.
    if (text.substr(i, Dot.size()) != Dot) return true;
    i += Dot.size();
  }
}

} // namespace

TUnit TUnit::Parse(const std::string& text) {
  TUnit unit;
  // Empty text is the pure number, with no symbols at all.
  if (text.empty()) return unit;
  std::vector<std::pair<std::string, int>> powers;
  std::size_t i = 0;
  // For "1/s" the 1 is skipped and i is left on the slash, so only a denominator is read.
  bool ok = text.starts_with("1/") ? (i = 1, true) : ReadProduct(text, i, 1, powers);
  if (ok && i < text.size() && text[i] == '/') {
    ++i;
    // The parenthesis is optional: "V/(s·m)" and "V/s·m" both put s and m below.
    const bool bracket = i < text.size() && text[i] == '(';
    i += bracket ? 1 : 0;
    ok = ReadProduct(text, i, -1, powers);
    if (ok && bracket) ok = i < text.size() && text[i++] == ')';
  }
  // Text that does not fit the pattern becomes a single symbol of power 1: "V/s/m" stops at the
  // second slash, so it is kept whole as one symbol.
  if (!ok || i != text.size()) powers = {{text, 1}};
  for (auto& [symbol, power] : powers) {
    TUnit one;
    one.FPowers.emplace_back(std::move(symbol), power);
    // Multiplying in one factor at a time merges repeats: "m·m" becomes m², and "V/V" cancels to
    // no unit.
    unit = unit * one;
  }
  return unit;
}

// Keeps this unit's symbol order and appends the new symbols of other in their own order; a power
// that sums to 0, as in s²·s⁻², removes the symbol.
TUnit TUnit::operator*(const TUnit& other) const {
  TUnit product = *this;
  for (const auto& factor : other.FPowers) {
    const auto& [symbol, power] = factor;
    const auto it = std::find_if(product.FPowers.begin(), product.FPowers.end(),
                                 [&](const auto& p) { return p.first == factor.first; });
    if (it == product.FPowers.end())
      product.FPowers.emplace_back(symbol, power);
    else if ((it->second += power) == 0)
      product.FPowers.erase(it);
  }
  return product;
}

TUnit TUnit::Power(int k) const {
  TUnit unit;
  // k = 0 gives the pure number, and any other k keeps every power nonzero.
  if (k != 0)
    for (const auto& [symbol, power] : FPowers) unit.FPowers.emplace_back(symbol, power * k);
  return unit;
}

std::optional<TUnit> TUnit::Root(int k) const {
  TUnit unit;
  for (const auto& [symbol, power] : FPowers) {
    // Every power must divide evenly: m²·s⁻⁴ gives m·s⁻², while m³ has no square root.
    if (power % k != 0) return std::nullopt;
    unit.FPowers.emplace_back(symbol, power / k);
  }
  return unit;
}

bool TUnit::operator==(const TUnit& other) const {
  // Sorted copies compare the pairs regardless of the order they were written in.
  auto a = FPowers, b = other.FPowers;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

std::string TUnit::Text() const {
  std::string above, below;
  int belowCount = 0;
  for (const auto& [symbol, power] : FPowers) {
    // Positive powers go above the slash and negative ones below it, written with their absolute
    // power.
    std::string& side = power > 0 ? above : below;
    if (!side.empty()) side += Dot;
    side += symbol + PowerText(std::abs(power));
    belowCount += power < 0 ? 1 : 0;
  }
  if (belowCount == 0) return above;
  // V·s⁻¹ gives "V/s", s⁻¹·m⁻¹ gives "1/(s·m)", and two or more symbols below take parentheses so
  // that Parse reads them back the same way.
  return (above.empty() ? "1" : above) + "/" + (belowCount > 1 ? "(" + below + ")" : below);
}

namespace {

// A value's unit while a formula is read: none known, a pure number written as such (which
// takes the unit of what it is added to), or a unit.
struct TTerm {
  bool Known = true;
  bool Literal = false;
  // Value is set only for a bare number or pi and is flipped by a minus; arithmetic drops it, so
  // only such a term can serve as an exponent.
  std::optional<double> Value; // a literal's value where it is plain
  TUnit Unit;
};

const TTerm Unknown{false, false, std::nullopt, {}};

// Recursive descent over the formula's arithmetic: + - * / ^, parentheses, functions.
class TUnitReader {
public:
  TUnitReader(std::string_view text, const std::map<std::string, std::string>& units) : FText(text), FUnits(units) {}

  std::optional<std::string> Read() {
    TTerm t = Sum();
    Skip();
    // The parse fails on bad syntax, on text left unread, or on a unit that could not be known.
    if (!FOk || FPos != FText.size() || !t.Known) return std::nullopt;
    return t.Unit.Text();
  }

private:
  void Skip() {
    while (FPos < FText.size() && std::isspace(static_cast<unsigned char>(FText[FPos]))) ++FPos;
  }
  bool Take(char c) {
    Skip();
    if (FPos < FText.size() && FText[FPos] == c) return ++FPos, true;
    return false;
  }

  // A bare number takes the other side's unit, so "ch1 - 2.5" keeps ch1's; two numbers stay a
  // number, and unlike units give Unknown.
  static TTerm Add(const TTerm& a, const TTerm& b) {
    if (!a.Known || !b.Known) return Unknown;
    if (a.Literal) return b.Literal ? TTerm{true, true, std::nullopt, {}} : b;
    if (b.Literal || a.Unit == b.Unit) return a;
    return Unknown;
  }

  TTerm Sum() {
    TTerm t = Product();
    for (;;)
      if (Take('+') || Take('-'))
        t = Add(t, Product());
      else
        return t;
  }

  TTerm Product() {
    TTerm t = Power();
    for (;;) {
      const bool times = Take('*');
      if (!times && !Take('/')) return t;
      const TTerm u = Power();
      // The right operand has already been read, so FPos stays in step even when the result is
      // Unknown.
      if (!t.Known || !u.Known) {
        t = Unknown;
        continue;
      }
      const bool literal = t.Literal && u.Literal;
      // A number has no unit, so number times unit is just that unit; the value is dropped, so
      // "2*3" cannot be an exponent.
      t = TTerm{true, literal, std::nullopt, times ? t.Unit * u.Unit : t.Unit / u.Unit};
    }
  }

  TTerm Power() {
    TTerm base = Unary();
    if (!Take('^')) return base;
    // Right-associative: 2^3^2 reads as 2^(3^2); a minus before the exponent works, since "x^-1"
    // gets Value −1 from Unary.
    const TTerm exponent = Power();
    if (!base.Known || !exponent.Known || !exponent.Literal) return Unknown;
    if (base.Literal) return TTerm{true, true, std::nullopt, {}};
    if (!exponent.Value) return Unknown;
    const double k = *exponent.Value;
    // Whole exponents below 100 in size raise each power, 0.5 is a square root, and any other
    // exponent gives Unknown.
    if (k == std::round(k) && std::abs(k) < 100)
      return TTerm{true, false, std::nullopt, base.Unit.Power(static_cast<int>(k))};
    if (k == 0.5) return Rooted(base, 2);
    return Unknown;
  }

  static TTerm Rooted(const TTerm& t, int k) {
    if (!t.Known) return Unknown;
    // A number under a root stays a number and keeps its Value.
    if (t.Literal) return t;
    const auto root = t.Unit.Root(k);
    return root ? TTerm{true, false, std::nullopt, *root} : Unknown;
  }

  TTerm Unary() {
    if (Take('-')) {
      TTerm t = Unary();
      // A minus keeps the unit and only flips the value.
      if (t.Value) t.Value = -*t.Value;
      return t;
    }
    if (Take('+')) return Unary();
    return Primary();
  }

  TTerm Primary() {
    Skip();
    if (Take('(')) {
      TTerm t = Sum();
      if (!Take(')')) FOk = false;
      return t;
    }
    // The text ending where a value was expected is a syntax failure, unlike an unknown name,
    // which only makes the unit Unknown.
    if (FPos >= FText.size()) return FOk = false, Unknown;
    const char c = FText[FPos];
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
      // whatever the locale's decimal separator, as the formula's parser reads it
      double v = 0;
      const auto [end, error] = std::from_chars(FText.data() + FPos, FText.data() + FText.size(), v);
      if (error != std::errc()) return FOk = false, Unknown;
      FPos = static_cast<std::size_t>(end - FText.data());
      return TTerm{true, true, v, {}};
    }
    if (!std::isalpha(static_cast<unsigned char>(c)) && c != '_') return FOk = false, Unknown;
    const std::size_t start = FPos;
    while (FPos < FText.size() && (std::isalnum(static_cast<unsigned char>(FText[FPos])) || FText[FPos] == '_')) ++FPos;
    const std::string name(FText.substr(start, FPos - start));
    if (Take('(')) return Function(name);
    // A name given a unit wins over the constants, so a unit mapped to "pi" replaces the number.
    if (const auto it = FUnits.find(name); it != FUnits.end())
      return TTerm{true, false, std::nullopt, TUnit::Parse(it->second)};
    if (name == "pi" || name == "_pi") return TTerm{true, true, std::numbers::pi, {}};
    return Unknown;
  }

  // After the opening parenthesis.
  TTerm Function(const std::string& name) {
    std::vector<TTerm> args{Sum()};
    while (Take(',')) args.push_back(Sum());
    if (!Take(')')) return FOk = false, Unknown;
    static const char* const pure[] = {"sin",   "cos",   "tan",   "asin", "acos", "atan", "sinh", "cosh", "tanh",
                                       "asinh", "acosh", "atanh", "exp",  "ln",   "log",  "log2", "log10"};
    // These functions need dimensionless arguments and give a pure number, so the sine of a
    // voltage is Unknown.
    if (std::find(std::begin(pure), std::end(pure), name) != std::end(pure)) {
      const bool pureArgs = std::all_of(args.begin(), args.end(),
                                        [](const TTerm& t) { return t.Known && (t.Literal || t.Unit == TUnit()); });
      return pureArgs ? TTerm{true, args[0].Literal, std::nullopt, {}} : Unknown;
    }
    // sqrt with more than one argument falls through to Unknown.
    if (name == "sqrt" && args.size() == 1) return Rooted(args[0], 2);
    // Only the first argument counts: sign gives no unit, and rint keeps the unit.
    if (name == "sign" || name == "rint")
      return args[0].Known ? TTerm{true, args[0].Literal, std::nullopt, name == "rint" ? args[0].Unit : TUnit()}
                           : Unknown;
    if (name == "abs" || name == "min" || name == "max" || name == "sum" || name == "avg") {
      TTerm t = args[0];
      // All arguments are combined by Add's rule, so max(ch1, 0) keeps ch1's unit; the value is
      // reset, so abs(-2) cannot be an exponent.
      for (std::size_t k = 1; k < args.size(); ++k) t = Add(t, args[k]);
      t.Value.reset();
      return t;
    }
    return Unknown;
  }

  std::string_view FText;
  const std::map<std::string, std::string>& FUnits;
  std::size_t FPos = 0;
  // Cleared by the first syntax failure and never set again.
  bool FOk = true;
};

} // namespace

std::optional<std::string> FormulaUnit(const std::string& text, const std::map<std::string, std::string>& units) {
  return TUnitReader(text, units).Read();
}
