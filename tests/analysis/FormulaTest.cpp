#include "analysis/Formula.h"
#include "analysis/Units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> Names{"ch1", "ch2", "t"};

// The formula's values over parallel samples of ch1, ch2 and t.
std::vector<double> Values(const std::string& text, std::vector<double> ch1, std::vector<double> ch2,
                           std::vector<double> t) {
  TFormula f(text, Names);
  EXPECT_FALSE(f.Error()) << text;
  const std::span<const double> inputs[] = {ch1, ch2, t};
  std::vector<double> out;
  f.Update(inputs, ch1.size(), out);
  return out;
}

TEST(Formula, HandValues) {
  struct TCase {
    const char* Text;
    double Ch1, Ch2, T, Expected;
  } cases[] = {
      {"ch1 - ch2/20", 3, 40, 0, 1},
      {"(ch1 - ch2) / 1000", 3, 40, 0, -0.037},
      {"2 + 3*ch1^2", 4, 0, 0, 50},
      {"-ch1^2", 2, 0, 0, -4}, // the power before the sign
      {"2^ch1^2", 3, 0, 0, 512},
      {"sqrt(ch1) * t", 9, 0, 2, 6},
      {"abs(ch1 - ch2) + min(ch1, ch2)", 3, 40, 0, 40},
      {"sin(2*pi*t)", 0, 0, 0.25, 1},
      {"ln(ch1) + log10(ch2)", std::exp(1.0), 100, 0, 3},
      {"ch1 > ch2 ? ch1 : ch2", 3, 40, 0, 40},
      {"(ch1 <= 3) + (ch2 >= 41) + (ch1 != ch2) + (ch1 == 3)", 3, 40, 0, 3},
  };
  for (const TCase& c : cases) {
    const std::vector<double> v = Values(c.Text, {c.Ch1}, {c.Ch2}, {c.T});
    ASSERT_EQ(v.size(), 1u);
    EXPECT_NEAR(v[0], c.Expected, 1e-12) << c.Text;
  }
}

// A value with no number (a division by zero, the root or logarithm of what has none, a gap
// in a curve) is a gap at that sample alone.
TEST(Formula, ImpossibleValuesAreGaps) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<double> ch1{2, 0, -1, nan, 4};
  struct TCase {
    const char* Text;
    const char* Gaps; // one character a sample, '-' for a gap
  } cases[] = {{"1/ch1", "x-x-x"}, {"sqrt(ch1)", "xx--x"}, {"ln(ch1)", "x---x"}, {"ch1/ch1 + ch2", "x-x-x"}};
  for (const TCase& c : cases) {
    const std::vector<double> v = Values(c.Text, ch1, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0});
    ASSERT_EQ(v.size(), 5u);
    for (std::size_t i = 0; i < v.size(); ++i) EXPECT_EQ(std::isnan(v[i]), c.Gaps[i] == '-') << c.Text << " " << i;
  }
}

TEST(Formula, ErrorsNameThePlace) {
  struct TCase {
    const char* Text;
    std::size_t Position;
    const char* Reason;
    const char* Token;
  } cases[] = {
      {"ch1 + * 2", 6, "unexpected operator", "*"},
      {"ch1 + volts", 6, "unknown name", "volts"},
      {"(ch1 - ch2", 10, "a parenthesis is not closed", ""},
      {"sqrt(ch1", 8, "a parenthesis is not closed", ""},
      {"ch1 ch2", 4, "an operator is missing", "ch2"},
      {"ch1 - ", 6, "the formula ends too early", ""},
      {"ch1)", 3, "unexpected parenthesis", ")"},
      {"sin(ch1, ch2)", 12, "too many arguments", "sin"},
      {"min()", 5, "too few arguments", "min"},
      {"ch1 > 2 ? 1", 11, "an incomplete condition", ""},
      {"", 0, "the formula is empty", ""},
      {"min(ch1, 2), ch2", 11, "unexpected comma", ","},
      {"ch1 == 2 ? 1 : (ch2 = 3)", 20, "a curve cannot be assigned", "="},
  };
  for (const TCase& c : cases) {
    TFormula f(c.Text, Names);
    ASSERT_TRUE(f.Error()) << c.Text;
    EXPECT_EQ(f.Error()->Position, c.Position) << c.Text;
    EXPECT_STREQ(f.Error()->Reason, c.Reason) << c.Text;
    if (*c.Token) {
      EXPECT_EQ(f.Error()->Token, c.Token) << c.Text;
    }
    // a formula in error gives gaps, whatever it is asked
    std::vector<double> out;
    f.Update({}, 3, out);
    EXPECT_EQ(out.size(), 3u);
    EXPECT_TRUE(std::isnan(out[0]) && std::isnan(out[2]));
  }
}

// During a run the inputs grow; the values already computed stay, only the new ones are made,
// and a curve the formula does not use need not be given.
TEST(Formula, UpdatesOnlyTheNewSamples) {
  TFormula f("2 * ch1", Names);
  EXPECT_TRUE(f.Uses(0));
  EXPECT_FALSE(f.Uses(1));
  std::vector<double> ch1{1, 2, 3, 4, 5};
  std::vector<double> out{-7, -7};
  const std::span<const double> inputs[] = {ch1, {}, {}};
  EXPECT_EQ(f.Update(inputs, 5, out), 2u);
  EXPECT_EQ(out, (std::vector<double>{-7, -7, 6, 8, 10}));
  EXPECT_THROW(f.Update(inputs, 6, out), std::invalid_argument);
  // a curve's caption is no name: the caller gives names a formula can hold
  EXPECT_THROW(TFormula("1", {"Gain x1"}), std::invalid_argument);
}

TEST(Formula, UnitsCarried) {
  const std::map<std::string, std::string> units{{"V", "V"}, {"I", "A"},  {"ch1", "V"}, {"ch2", "V"},
                                                 {"t", "s"}, {"P", "V²"}, {"T", "°C"}};
  struct TCase {
    const char* Text;
    std::optional<std::string> Unit;
  } cases[] = {
      {"V * I", "V·A"},
      {"V / V", ""},
      {"ch1 - ch2/20", "V"},
      {"(ch1 - 2.5) * I", "V·A"},
      {"V / (I * t)", "V/(A·s)"},
      {"1 / t", "1/s"},
      {"ch1^2 / P", ""},
      {"sqrt(P)", "V"},
      {"2*pi*t", "s"},
      {"T * 1.8 + 32", "°C"},
      {"exp(-t / t) * V", "V"},
      {"V + I", std::nullopt},
      {"sin(V)", std::nullopt},
      {"sqrt(V)", std::nullopt},
      {"V > 2", std::nullopt},
      {"volts * 2", std::nullopt},
  };
  for (const TCase& c : cases) EXPECT_EQ(FormulaUnit(c.Text, units), c.Unit) << c.Text;
}

// A unit written here reads back as the same unit, so a derived curve's unit can feed another formula.
TEST(Formula, UnitTextsReadBack) {
  for (const char* text : {"V·A", "V/s", "V/(A·s)", "1/s", "%²", "°C", "V/s/s"}) {
    const TUnit unit = TUnit::Parse(text);
    EXPECT_EQ(TUnit::Parse(unit.Text()), unit) << text;
  }
  EXPECT_EQ(TUnit::Parse("V/(A·s)").Text(), "V/(A·s)");
  EXPECT_EQ((TUnit::Parse("V/s") * TUnit::Parse("s")).Text(), "V");
  EXPECT_EQ(TUnit::Parse("m²").Root(2), TUnit::Parse("m"));
  EXPECT_EQ(TUnit::Parse("m³").Root(2), std::nullopt);
}

} // namespace
