#pragma once

// What a channel measures: a name, a unit and a linear map from the channel's percent of
// full scale, value = A * percent + B. The percent in memory and in the file is never
// changed; a quantity is applied where values are shown, read, fitted or written.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QSettings;

struct TQuantity {
  std::string Name; // "" for the default: the Parts' texts stay as they are
  std::string Unit = "%";
  double A = 1.0;
  double B = 0.0;

  // Percent of full scale, as every channel starts: nothing shown changes.
  bool IsDefault() const { return Name.empty() && Unit == "%" && A == 1.0 && B == 0.0; }
  // A map that can be shown and inverted: A finite and not zero, B finite.
  bool IsUsable() const;

  double Value(double percent) const { return A * percent + B; }
  // The percent a value is read at: a trigger level or a calibration point typed in units.
  double Percent(double value) const { return (value - B) / A; }
  // The axis and header text: "Voltage (V)", or the unit alone when there is no name.
  std::string Title() const;

  // One level of the 12-bit converter through the map. `gain` is 20 for a value that came
  // from channel 2 and is shown on channel 1's scale (the merged input).
  double Resolution(double gain = 1.0) const;

  // The same map with the reading at `percent` made zero.
  TQuantity Tared(double percent) const;

  bool operator==(const TQuantity&) const = default;
};

// The presets. Names are given in English and may be replaced by the caller's translation.
TQuantity PercentQuantity();
// Volts for an input whose level 0 reads `low` volts and level 4095 `high` volts; none when
// the range is empty or not finite. A channel that reads the same input `gain` times larger
// (channel 2 at 20) spans a twentieth of the range from the same `low`.
std::optional<TQuantity> VoltsQuantity(double low, double high, double gain = 1.0, const std::string& name = "Voltage");
// A linear sensor on that input: `unitsPerVolt` units for each volt, `unitsAtZero` at 0 V.
std::optional<TQuantity> SensorQuantity(const std::string& name, const std::string& unit, double unitsPerVolt,
                                        double unitsAtZero, double low, double high, double gain = 1.0);

// A two-point calibration: the readings (in percent) taken while the input was at the two
// true values.
enum class TCalibrationFault : std::uint8_t { None, EqualReadings, EqualValues, NotFinite };
struct TCalibrationResult {
  TQuantity Quantity;
  TCalibrationFault Fault = TCalibrationFault::None;
};
TCalibrationResult TwoPointCalibration(const std::string& name, const std::string& unit, double reading1, double value1,
                                       double reading2, double value2);

// The decimals that a value known to `resolution` deserves: the place of the resolution's
// first significant digit (0.0012 gives 3), never below 0.
int HonestDecimals(double resolution);
// The value with those decimals, in the program's number format; "-0.00" never shows.
std::string FormatHonest(double value, double resolution);

// The user's own presets, kept in the settings under one group as plain text: every
// number written so that it reads back bit for bit, whatever the locale.
struct TQuantityPreset {
  std::string Label; // as the presets list shows it
  TQuantity Quantity;
  bool operator==(const TQuantityPreset&) const = default;
};
inline constexpr int MaxQuantityPresets = 100;
void WriteQuantityPresets(QSettings& settings, const std::vector<TQuantityPreset>& presets);
// Entries that are missing, unreadable or unusable are left out; the rest keep their order.
std::vector<TQuantityPreset> ReadQuantityPresets(QSettings& settings);
