#include "platform/Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

class FormatTest : public ::testing::Test {
protected:
  void SetUp() override { SetDecimalSeparator('.'); }
  void TearDown() override { SetDecimalSeparator('.'); }
};

struct FloatCase {
  double Value;
  TFloatFormat Kind;
  int Precision;
  int Digits;
  const char* Text;
};

constexpr auto G = TFloatFormat::ffGeneral;
constexpr auto E = TFloatFormat::ffExponent;
constexpr auto F = TFloatFormat::ffFixed;
constexpr auto N = TFloatFormat::ffNumber;

const FloatCase kCases[] = {
    // the total-time box: general, 4 significant digits
    {10.0, G, 4, 0, "10"},
    {10.03, G, 4, 0, "10.03"},
    {2500.0, G, 4, 0, "2500"},
    {2500.03, G, 4, 0, "2500"},
    {1.03, G, 4, 0, "1.03"},
    {0.0, G, 4, 0, "0"},
    {-3.5, G, 4, 0, "-3.5"},
    {0.5, G, 15, 0, "0.5"},
    {0.0001, G, 15, 0, "0.0001"},
    {0.00001, G, 15, 0, "1E-5"},
    {12345.0, G, 4, 0, "1.235E4"},
    {12345.0, G, 4, 2, "1.235E04"},
    {99999.0, G, 4, 0, "1E5"},
    {0.3 + 0.6, G, 15, 0, "0.9"},
    // axis labels, general precision 4
    {0.0, G, 4, 2, "0"},
    {8.0, G, 4, 2, "8"},
    {-2.0, G, 4, 2, "-2"},
    // marker readouts: fixed, precision 20, 2 digits
    {1.5, F, 20, 2, "1.50"},
    {0.75, F, 20, 2, "0.75"},
    {30.0, F, 20, 2, "30.00"},
    {20.0, F, 20, 2, "20.00"},
    {0.125, F, 20, 2, "0.13"},
    {2.675, F, 20, 2, "2.67"},
    {-0.001, F, 20, 2, "0.00"},
    {-1.005, F, 15, 2, "-1.00"},
    {0.0006, F, 15, 2, "0.00"},
    {0.006, F, 15, 2, "0.01"},
    {9.999, F, 15, 2, "10.00"},
    {0.6, F, 15, 0, "1"},
    {1234.5678, F, 4, 2, "1235.00"},
    {12345.0, F, 4, 2, "1.235E4"},
    {1e20, F, 10, 2, "1E20"},
    {1234567.891, N, 15, 2, "1,234,567.89"},
    {-999.5, N, 15, 0, "-1,000"},
    {1234.5, E, 4, 2, "1.235E+03"},
    {0.00012, E, 3, 0, "1.20E-4"},
};

TEST_F(FormatTest, FloatToStrFTable) {
  for (const auto& c : kCases)
    EXPECT_EQ(FloatToStrF(c.Value, c.Kind, c.Precision, c.Digits), c.Text)
        << c.Value << " kind " << static_cast<int>(c.Kind) << " p" << c.Precision << " d" << c.Digits;
}

TEST_F(FormatTest, CommaSeparatorReachesEveryKind) {
  SetDecimalSeparator(',');
  EXPECT_EQ(FloatToStrF(10.03, G, 4, 0), "10,03");
  EXPECT_EQ(FloatToStrF(1.5, F, 20, 2), "1,50");
  EXPECT_EQ(FloatToStrF(1234.5, E, 4, 2), "1,235E+03");
  EXPECT_EQ(Format("%.2f;", {Arg(3.14159)}), "3,14;");
  EXPECT_EQ(FloatToStrF(10.0, G, 4, 0), "10");
}

TEST_F(FormatTest, FormatForms) {
  EXPECT_EQ(Format("%d;%d;%.2f;", {Arg(12), Arg(-3), Arg(0.1)}), "12;-3;0.10;");
  EXPECT_EQ(Format("&%d VALEUR VAR", {Arg(1005)}), "&1005 VALEUR VAR");
  EXPECT_EQ(Format("%.2f %.2f", {Arg(10.03), Arg(50.0119)}), "10.03 50.01");
  EXPECT_EQ(Format("%.1f;%.1f", {Arg(0.05), Arg(99.95)}), "0.1;100.0");
  EXPECT_EQ(Format("%s=%d%%", {Arg(std::string("SN")), Arg(7)}), "SN=7%");
}

// Found by fuzzing: a ten-digit precision overflowed the count, and an unknown kind
// passed a huge digits count on to the exponent padding.
TEST_F(FormatTest, HugeCountsAreCapped) {
  EXPECT_EQ(Format("%.2555555555f", {Arg(1.5)}), "1.500000000000000000");
  EXPECT_EQ(Format("%.99999999999999999999f", {Arg(2.0)}), "2.000000000000000000");
  const auto unknown = static_cast<TFloatFormat>(7);
  EXPECT_EQ(FloatToStrF(12345.0, unknown, 4, std::numeric_limits<int>::max()), "1.235E0004");
  EXPECT_EQ(FloatToStrF(12345.0, E, 4, 100000), "1.235E+0004");
  EXPECT_EQ(FloatToStrF(1.0, F, 4, std::numeric_limits<int>::min()), "1");
}

// Negative zero prints as zero in every kind, the exponent kind included.
TEST_F(FormatTest, NegativeZeroHasNoSign) {
  EXPECT_EQ(FloatToStrF(-0.0, G, 4, 2), "0");
  EXPECT_EQ(FloatToStrF(-0.0, E, 4, 2), "0.000E+00");
  EXPECT_EQ(FloatToStrF(0.0, E, 4, 2), "0.000E+00");
  EXPECT_EQ(FloatToStrF(-0.0, F, 15, 2), "0.00");
  EXPECT_EQ(FloatToStrF(-0.0, N, 15, 2), "0.00");
  EXPECT_EQ(FloatToStrF(-1e-300, E, 2, 0), "-1.0E-300");
}

// The writers' fast fixed form against the general one, byte for byte: exact halves (which
// the general path rounds away from zero), values a few units off a half, zero and minus
// zero, values that round to zero, the tiny and the huge, every count of integer digits and
// every decimals count, under both separators, at the writers' precision and at the status
// line's.
TEST_F(FormatTest, AppendFixedIsFloatToStrFFixedByteForByte) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  std::vector<double> values = {0.0, -0.0, 0.125, 0.375, -0.125, 2.5, 0.5, 1.5, -2.5, 1.005, 2.675, 0.015, 0.045, 0.005,
                                -0.005, 0.004, -0.004, 0.0049999, 1e-300, 5e-324, -1e-300, 0.0006, 9.995, 99.995, 1e9,
                                1e12, 0x1p40 / 100, 1e15, 1e17, 1e18, 1e19, 1e20, -1e20, 1.7e308, inf, -inf,
                                std::nan(""), 50.004, 100.0 * 4094 / 4095, 2500.03, 0.01 * 250004,
                                // 14 to 16 digits: near a half if first rounded to 15
                                123456789012.3347, 12345678901.23347, 1234567890.123347, 98765432109.87549};
  // every count of integer digits, each just below, at and above a half of the last decimal
  for (double p = 1; p < 1e21; p *= 10)
    for (double v : {p - 0.005, p + 0.005, p * 1.23456789, p * 9.87654321}) {
      values.push_back(v);
      values.push_back(std::nextafter(v, 0.0));
      values.push_back(std::nextafter(v, inf));
      values.push_back(-v);
    }
  // halves of every decimal position, and their neighbours a few units away
  for (int k = 0; k < 1000; ++k)
    for (double scale : {1.0, 10.0, 100.0, 1000.0}) {
      double v = (k + 0.5) / scale;
      values.push_back(v);
      for (int u = 0; u < 3; ++u) {
        values.push_back(v = std::nextafter(v, inf));
        values.push_back(-v);
      }
      v = (k + 0.5) / scale;
      for (int u = 0; u < 3; ++u) values.push_back(v = std::nextafter(v, 0.0));
    }
  // the run's own kinds of value: times, percents of 4095, and random magnitudes
  for (int i = 0; i < 4096; ++i) {
    values.push_back(i * 0.01);
    values.push_back(100.0 * i / 4095.0);
  }
  std::mt19937_64 random(24);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-12, 22);
  for (int i = 0; i < 20000; ++i) values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));

  for (char separator : {'.', ','}) {
    SetDecimalSeparator(separator);
    for (int precision : {18, 15, 4})
      for (int decimals = 0; decimals <= 6; ++decimals)
        for (double v : values) {
          std::string fast = "row;";
          AppendFixed(fast, v, decimals, precision);
          ASSERT_EQ(fast, "row;" + FloatToStrF(v, F, precision, decimals))
              << std::hexfloat << v << " with " << decimals << " decimals, precision " << precision << ", separator "
              << separator;
        }
  }
  // and what they are, so that both cannot go wrong together
  SetDecimalSeparator(',');
  const std::pair<double, const char*> known[] = {{0.125, "0,13"}, {-0.125, "-0,13"}, {2.675, "2,67"},
                                                  {-0.0, "0,00"},  {-0.004, "0,00"},  {99.995, "100,00"},
                                                  {1e20, "1E20"},  {50.004, "50,00"}, {-2.5, "-2,50"}};
  for (const auto& [v, text] : known) {
    std::string s;
    AppendFixed(s, v, 2);
    EXPECT_EQ(s, text) << v;
  }
  std::string s;
  AppendInt(s, -250004);
  AppendInt(s, 0);
  EXPECT_EQ(s, "-2500040");
}

TEST_F(FormatTest, FormatRejectsMissingOrWrongArguments) {
  EXPECT_ANY_THROW(Format("%d", {}));
  EXPECT_ANY_THROW(Format("%d", {Arg(1.5)}));
  EXPECT_ANY_THROW(Format("%s", {Arg(1)}));
}

} // namespace
