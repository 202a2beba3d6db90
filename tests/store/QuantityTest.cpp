/*
 * Checks the map from a recorded percent to a physical quantity: the percent default, volt and
 * sensor presets, two-point calibration and tare. It also checks how many decimals a resolution
 * allows, how values are formatted with them, and how presets are stored in settings and read
 * back. Preset cases check Value at 0, 50 and 100 percent and that Percent inverts Value at the
 * midpoint. Unusable input must yield an empty result, a fault or a left-out entry instead of a
 * map.
 */
#include "store/Quantity.h"

#include "platform/Format.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace {

// The percent span of one whole level, so 819 * Level below is a reading exactly on a level.
constexpr double Level = 100.0 / 4095.0;
const double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(Quantity, TheDefaultIsPercentAndChangesNothing) {
  const TQuantity q;
  EXPECT_TRUE(q.IsDefault());
  EXPECT_TRUE(PercentQuantity().IsDefault());
  EXPECT_EQ(q.Title(), "%");
  // Comparing bits rather than values requires Value to hand back p itself, with nothing rounded
  // on the way.
  for (double p : {0.0, 12.345, 100.0, -3.0})
    EXPECT_EQ(std::bit_cast<std::uint64_t>(q.Value(p)), std::bit_cast<std::uint64_t>(p));
  // any change of the map, the unit or the name is no longer the default
  EXPECT_FALSE((TQuantity{"", "%", 1.0, 0.5}).IsDefault());
  EXPECT_FALSE((TQuantity{"", "V", 1.0, 0.0}).IsDefault());
  EXPECT_FALSE((TQuantity{"Level", "%", 1.0, 0.0}).IsDefault());
}

TEST(Quantity, Presets) {
  struct Case {
    const char* What;
    std::optional<TQuantity> Made;
    double At0, At50, At100;
    const char* Title;
  };
  // Worked case: at gain 20 the 1 to 5 V range spans 4 / 20 = 0.2 V, so 50 percent reads 1.1; the
  // pressure sensor at 50 percent sees 2.5 V, and 20 * 2.5 - 10 = 40 kPa.
  const Case cases[] = {
      {"0 to 5 V", VoltsQuantity(0, 5), 0.0, 2.5, 5.0, "Voltage (V)"},
      {"-10 to 10 V", VoltsQuantity(-10, 10), -10.0, 0.0, 10.0, "Voltage (V)"},
      {"inverted input", VoltsQuantity(5, -5), 5.0, 0.0, -5.0, "Voltage (V)"},
      {"channel 2 at gain 20 on 1 to 5 V", VoltsQuantity(1, 5, 20), 1.0, 1.1, 1.2, "Voltage (V)"},
      {"100 degrees a volt on 0 to 5 V", SensorQuantity("Temperature", "°C", 100, 0, 0, 5), 0.0, 250.0, 500.0,
       "Temperature (°C)"},
      {"a pressure sensor with an offset", SensorQuantity("Pressure", "kPa", 20, -10, 0, 5), -10.0, 40.0, 90.0,
       "Pressure (kPa)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ASSERT_TRUE(c.Made);
    EXPECT_NEAR(c.Made->Value(0), c.At0, 1e-12);
    EXPECT_NEAR(c.Made->Value(50), c.At50, 1e-12);
    EXPECT_NEAR(c.Made->Value(100), c.At100, 1e-12);
    EXPECT_NEAR(c.Made->Percent(c.At50), 50.0, 1e-12);
    EXPECT_EQ(c.Made->Title(), c.Title);
  }
  // ranges and sensors that give no usable map
  EXPECT_FALSE(VoltsQuantity(2, 2));
  EXPECT_FALSE(VoltsQuantity(0, NaN));
  EXPECT_FALSE(VoltsQuantity(-std::numeric_limits<double>::infinity(), 5));
  EXPECT_FALSE(VoltsQuantity(0, 5, 0));
  EXPECT_FALSE(SensorQuantity("T", "K", 0, 0, 0, 5));
  EXPECT_FALSE(SensorQuantity("T", "K", NaN, 0, 0, 5));
  EXPECT_FALSE(SensorQuantity("T", "K", 1, 0, 1, 1));
}

TEST(Quantity, TwoPointCalibration) {
  // two marker readings of a recorded run are whole levels
  const double r1 = 819 * Level, r2 = 3276 * Level;
  struct Case {
    double R1, V1, R2, V2, A, B;
  };
  // Third case traced: A = (-20 - 30) / (60 - 10) = -1 and B = 30 - (-1) * 10 = 40.
  const Case cases[] = {
      {20, 1.0, 80, 4.0, 0.05, 0.0},
      {80, 4.0, 20, 1.0, 0.05, 0.0}, // the points in either order
      {10, 30.0, 60, -20.0, -1.0, 40.0},
      {r1, 0.0, r2, 100.0, 100.0 / (r2 - r1), -100.0 * r1 / (r2 - r1)},
  };
  for (const Case& c : cases) {
    const TCalibrationResult made = TwoPointCalibration("Temperature", "°C", c.R1, c.V1, c.R2, c.V2);
    ASSERT_EQ(made.Fault, TCalibrationFault::None);
    // The tolerance scales with the coefficient, so the whole-level case with its large A is held
    // to relative precision.
    EXPECT_NEAR(made.Quantity.A, c.A, 1e-12 * std::abs(c.A));
    EXPECT_NEAR(made.Quantity.B, c.B, 1e-12 * (1 + std::abs(c.B)));
    EXPECT_NEAR(made.Quantity.Value(c.R1), c.V1, 1e-9);
    EXPECT_NEAR(made.Quantity.Value(c.R2), c.V2, 1e-9);
    EXPECT_EQ(made.Quantity.Title(), "Temperature (°C)");
  }
  EXPECT_EQ(TwoPointCalibration("T", "K", 40, 1, 40, 2).Fault, TCalibrationFault::EqualReadings);
  EXPECT_EQ(TwoPointCalibration("T", "K", 40, 1, 60, 1).Fault, TCalibrationFault::EqualValues);
  EXPECT_EQ(TwoPointCalibration("T", "K", NaN, 1, 60, 2).Fault, TCalibrationFault::NotFinite);
  // readings a denormal apart overflow the gain
  EXPECT_EQ(TwoPointCalibration("T", "K", 0, 0, std::numeric_limits<double>::denorm_min(), 1e300).Fault,
            TCalibrationFault::NotFinite);
}

TEST(Quantity, TareMakesTheCurrentReadingZeroAndKeepsTheGain) {
  const TQuantity volts = *VoltsQuantity(0, 5);
  const TQuantity tared = volts.Tared(40);
  EXPECT_EQ(tared.A, volts.A);
  // 0 to 5 V gives 0.05 V per percent; tared at 40, a reading of 60 is 20 * 0.05 = 1 V.
  EXPECT_EQ(tared.Value(40), 0.0);
  EXPECT_NEAR(tared.Value(60), 1.0, 1e-12);
  EXPECT_EQ(tared.Title(), volts.Title());
  // tared again elsewhere: the last reading is the zero
  EXPECT_EQ(tared.Tared(10).Value(10), 0.0);
}

TEST(Quantity, HonestDigits) {
  struct Case {
    const char* What;
    double Resolution;
    int Decimals;
  };
  // The expected counts are the fewest decimals whose last place is no coarser than the
  // resolution: 0.0099 needs 3, 0.1 needs 1, and 50 needs none; zero and NaN give 0.
  const Case cases[] = {
      {"percent: one level", TQuantity{}.Resolution(), 2},
      {"0 to 5 V", VoltsQuantity(0, 5)->Resolution(), 3},
      {"0 to 5 V from channel 2", VoltsQuantity(0, 5)->Resolution(20), 5},
      {"channel 2's own volts", VoltsQuantity(0, 5, 20)->Resolution(), 5},
      {"inverted input", VoltsQuantity(5, 0)->Resolution(), 3},
      {"exactly a thousandth", 0.001, 3},
      {"just under a hundredth", 0.0099, 3},
      {"a tenth", 0.1, 1},
      {"one unit", 1.0, 0},
      {"fifty units", 50.0, 0},
      {"no resolution", 0.0, 0},
      {"not a number", NaN, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(HonestDecimals(c.Resolution), c.Decimals) << c.What;
  EXPECT_NEAR(VoltsQuantity(0, 5)->Resolution(), 5.0 / 4095, 1e-15);
}

TEST(Quantity, FormatHonestFollowsTheProgramsSeparator) {
  // The separator is program-wide, so the one found is restored at the end.
  const char kept = DecimalSeparator();
  SetDecimalSeparator('.');
  EXPECT_EQ(FormatHonest(2.345678, 0.0012), "2.346");
  EXPECT_EQ(FormatHonest(-2.345678, 0.0012), "-2.346");
  // A negative value that rounds to zero is shown without a minus sign.
  EXPECT_EQ(FormatHonest(-0.0004, 0.0012), "0.000");
  EXPECT_EQ(FormatHonest(42.42, TQuantity{}.Resolution()), "42.42");
  EXPECT_EQ(FormatHonest(1234.6, 50), "1235");
  SetDecimalSeparator(',');
  EXPECT_EQ(FormatHonest(2.345678, 0.0012), "2,346");
  SetDecimalSeparator(kept);
}

class QuantityPresets : public ::testing::Test {
protected:
  // Dir is declared before Settings so it exists when Settings takes its file path from it.
  QTemporaryDir Dir;
  QSettings Settings{Dir.filePath("settings.ini"), QSettings::IniFormat};
};

TEST_F(QuantityPresets, RoundTripBitForBit) {
  // Values picked to lose bits if written with too few digits: 0.05000000000000001 is a different
  // double from 0.05, and -1e-300 is very near zero.
  const std::vector<TQuantityPreset> presets = {
      {"Thermometer in the lab", {"Temperature", "°C", 0.05000000000000001, -273.15}},
      {"Thirds", {"Ratio", "", 1.0 / 3, -1e-300}},
      {"Inverted", {"Voltage", "V", -0.1, 5.0}},
  };
  WriteQuantityPresets(Settings, presets);
  Settings.sync();
  QSettings again(Settings.fileName(), QSettings::IniFormat);
  const auto read = ReadQuantityPresets(again);
  ASSERT_EQ(read, presets);
  for (std::size_t i = 0; i < presets.size(); ++i) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(read[i].Quantity.A), std::bit_cast<std::uint64_t>(presets[i].Quantity.A));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(read[i].Quantity.B), std::bit_cast<std::uint64_t>(presets[i].Quantity.B));
  }
  // a shorter list written over a longer one leaves nothing of it behind
  WriteQuantityPresets(Settings, {presets[1]});
  EXPECT_EQ(ReadQuantityPresets(Settings), std::vector<TQuantityPreset>{presets[1]});
}

TEST_F(QuantityPresets, EntriesThatCannotBeReadAreLeftOut) {
  WriteQuantityPresets(Settings, {{"good", {"Voltage", "V", 0.05, 0}},
                                  {"no gain", {"x", "y", 1, 0}},
                                  {"bad gain", {"x", "y", 1, 0}},
                                  {"", {"x", "y", 1, 0}},
                                  {"bad offset", {"x", "y", 1, 0}},
                                  {"last", {"Current", "A", 2, 1}}});
  // QSettings arrays number entries from 1, so these keys spoil "no gain", "bad gain" and "bad
  // offset"; the fourth entry is dropped for its empty label.
  Settings.setValue("QuantityPresets/2/A", "0");
  Settings.setValue("QuantityPresets/3/A", "1,5");
  Settings.setValue("QuantityPresets/5/B", "nan");
  const auto read = ReadQuantityPresets(Settings);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].Label, "good");
  EXPECT_EQ(read[1].Label, "last");
  // a size beyond any list reads no more than the limit
  Settings.setValue("QuantityPresets/size", 2000000000);
  EXPECT_EQ(ReadQuantityPresets(Settings).size(), 2u);
}

} // namespace
