/*
 * Implements the linear channel quantities: checks and titles, converter resolution, taring, volt
 * and sensor maps built from an input range, two-point calibration, formatting to the decimals a
 * resolution supports, and the user presets in QSettings. SensorQuantity builds on VoltsQuantity
 * by composing a units-per-volt scale onto its map. Presets are written with NumberText and read
 * with TextNumber. These use to_chars and from_chars, so every double reads back exactly, whatever
 * the locale.
 */
#include "store/Quantity.h"

#include "platform/Format.h"

#include <QSettings>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// One converter step, as a percent of the 4095 steps of full scale. With A = 1 and gain 1 the
// resolution is about 0.0244 %.
constexpr double LevelPercent = 100.0 / 4095.0;
const QString PresetsGroup = QStringLiteral("QuantityPresets");

// Shortest text that reads back as the same double, with a point in every locale.
QString NumberText(double v) {
  char buf[32];
  // to_chars with no format writes the shortest text that reads back as the same double.
  const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
  return QString::fromLatin1(buf, static_cast<qsizetype>(end - buf));
}

std::optional<double> TextNumber(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  double v = 0;
  const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), v);
  // Trailing characters are rejected, and so is text where no number is found.
  if (error != std::errc() || end != bytes.data() + bytes.size()) return std::nullopt;
  return v;
}

} // namespace

bool TQuantity::IsUsable() const { return std::isfinite(A) && A != 0.0 && std::isfinite(B); }

std::string TQuantity::Title() const {
  if (Name.empty()) return Unit;
  if (Unit.empty()) return Name;
  return Name + " (" + Unit + ")";
}

// Resolution scales the step by |A|, so a falling map (negative A) has the same resolution as a
// rising one.
double TQuantity::Resolution(double gain) const { return std::abs(A) * LevelPercent / gain; }

TQuantity TQuantity::Tared(double percent) const {
  TQuantity tared = *this;
  // Since Value(p) = A·p + B, setting B = −A·percent makes Value(percent) zero. For example, A = 2
  // and percent 10 give B = −20, and Value(10) = 0.
  tared.B = -A * percent;
  return tared;
}

TQuantity PercentQuantity() { return {}; }

std::optional<TQuantity> VoltsQuantity(double low, double high, double gain, const std::string& name) {
  // Level 0 is 0 % and level 4095 is 100 %, which gives A = (high − low) / (100·gain). For
  // example, 0 to 10 V at gain 1 gives A = 0.1 V per percent; at gain 20, 100 % reads 0.5 V. The
  // map is checked after it is built, so IsUsable rejects high == low, because A becomes 0.
  const TQuantity volts{name, "V", (high - low) / (100.0 * gain), low};
  if (!std::isfinite(low) || !std::isfinite(high) || !(gain > 0) || !volts.IsUsable()) return std::nullopt;
  return volts;
}

std::optional<TQuantity> SensorQuantity(const std::string& name, const std::string& unit, double unitsPerVolt,
                                        double unitsAtZero, double low, double high, double gain) {
  const auto volts = VoltsQuantity(low, high, gain);
  if (!volts) return std::nullopt;
  // The volt map is composed as units = unitsPerVolt·(A·p + B) + unitsAtZero. For example, 0 to 10
  // V with 2 units per volt and 1 at zero gives A = 0.2 and B = 1.
  const TQuantity sensor{name, unit, unitsPerVolt * volts->A, unitsPerVolt * volts->B + unitsAtZero};
  if (!std::isfinite(unitsPerVolt) || !std::isfinite(unitsAtZero) || !sensor.IsUsable()) return std::nullopt;
  return sensor;
}

TCalibrationResult TwoPointCalibration(const std::string& name, const std::string& unit, double reading1, double value1,
                                       double reading2, double value2) {
  TCalibrationResult result;
  result.Quantity.Name = name;
  result.Quantity.Unit = unit;
  if (!std::isfinite(reading1) || !std::isfinite(reading2) || !std::isfinite(value1) || !std::isfinite(value2)) {
    result.Fault = TCalibrationFault::NotFinite;
  } else if (reading1 == reading2) {
    result.Fault = TCalibrationFault::EqualReadings;
  } else if (value1 == value2) {
    // a map that sends every reading to one value cannot be read back
    result.Fault = TCalibrationFault::EqualValues;
  } else {
    // This is the line through both points. For example, readings 10 and 90 with values 0 and 80
    // give A = 1 and B = −10.
    result.Quantity.A = (value2 - value1) / (reading2 - reading1);
    result.Quantity.B = value1 - result.Quantity.A * reading1;
    // Finite inputs can still overflow into an infinite slope, so the result is checked again.
    if (!result.Quantity.IsUsable()) result.Fault = TCalibrationFault::NotFinite;
  }
  // On any fault the quantity falls back to the identity map, keeping the given name and unit.
  if (result.Fault != TCalibrationFault::None) result.Quantity = {name, unit, 1.0, 0.0};
  return result;
}

int HonestDecimals(double resolution) {
  if (!(resolution > 0.0) || !std::isfinite(resolution)) return 0;
  // the small allowance keeps 0.001, whose logarithm may come out a hair below -3, at 3
  const double place = std::ceil(-std::log10(resolution) - 1e-9);
  return static_cast<int>(std::clamp(place, 0.0, 18.0));
}

std::string FormatHonest(double value, double resolution) {
  std::string text = FloatToStrF(value, TFloatFormat::ffFixed, 15, HonestDecimals(resolution));
  // a value that rounds to zero is zero, whichever side it came from
  if (text.size() > 1 && text[0] == '-' && text.find_first_of("123456789", 1) == std::string::npos) text.erase(0, 1);
  return text;
}

void WriteQuantityPresets(QSettings& settings, const std::vector<TQuantityPreset>& presets) {
  // Removing the group first drops entries left over from an earlier, longer list.
  settings.remove(PresetsGroup);
  // The stored array size matches the loop bound, so at most MaxQuantityPresets entries are
  // written.
  settings.beginWriteArray(PresetsGroup, static_cast<int>(std::min<std::size_t>(presets.size(), MaxQuantityPresets)));
  for (std::size_t i = 0; i < presets.size() && i < MaxQuantityPresets; ++i) {
    const TQuantityPreset& p = presets[i];
    settings.setArrayIndex(static_cast<int>(i));
    settings.setValue("Label", QString::fromStdString(p.Label));
    settings.setValue("Name", QString::fromStdString(p.Quantity.Name));
    settings.setValue("Unit", QString::fromStdString(p.Quantity.Unit));
    settings.setValue("A", NumberText(p.Quantity.A));
    settings.setValue("B", NumberText(p.Quantity.B));
  }
  settings.endArray();
}

std::vector<TQuantityPreset> ReadQuantityPresets(QSettings& settings) {
  std::vector<TQuantityPreset> presets;
  // The stored size is clamped, so a damaged or larger count reads at most MaxQuantityPresets
  // entries.
  const int size = std::clamp(settings.beginReadArray(PresetsGroup), 0, MaxQuantityPresets);
  for (int i = 0; i < size; ++i) {
    settings.setArrayIndex(i);
    const auto a = TextNumber(settings.value("A").toString());
    const auto b = TextNumber(settings.value("B").toString());
    const QString label = settings.value("Label").toString();
    if (!a || !b || label.isEmpty()) continue;
    TQuantityPreset p{
        label.toStdString(),
        {settings.value("Name").toString().toStdString(), settings.value("Unit").toString().toStdString(), *a, *b}};
    // Entries whose numbers parse but form an unusable map, such as A = 0 or a non-finite B, are
    // dropped.
    if (p.Quantity.IsUsable()) presets.push_back(std::move(p));
  }
  settings.endArray();
  return presets;
}
