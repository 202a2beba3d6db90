/*
 * Converts between the sampling steps offered in the board's time units and steps in seconds, and
 * derives what each step implies. For a step it works out the planned sample count, the allowed
 * total-time range and its clamping, the refresh rate, and the texts shown for these.
 * TotalTimeRange is the core: ClampTotalTime and both message builders call it, so the range, the
 * clamp and the tooltip always agree. DurationText formats every time the messages show beyond a
 * plain number.
 */
#include "acquisition/StepChoice.h"

#include "acquisition/Acquisition.h"
#include "platform/Format.h"
#include "platform/Rounding.h"
#include "platform/Translate.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// The longest run in steps: its planned 250004 samples less the quarter the planning adds
// (2500 s at 10 ms).
constexpr double LongestRunSteps = (MaxRunPoints - 1) - 4;

QString Number(double v) { return QString::fromStdString(FloatToStrF(v, TFloatFormat::ffGeneral, 15, 0)); }

} // namespace

// Exact double comparison. A step matches only when it equals a choice's units divided by 625000
// as StepSeconds computes it; 0.01 matches 6250, but a value that differs in its last bit finds no
// choice.
std::optional<std::int32_t> StepUnits(double seconds) {
  for (const std::int32_t units : StepChoices)
    if (StepSeconds(units) == seconds) return units;
  return std::nullopt;
}

std::string StepText(std::int32_t units) {
  // 625 board units make a millisecond, so 6250 becomes "10 ms". From 625000 units up, the step is
  // given in seconds instead.
  if (units < BoardUnitsPerSecond) return FloatToStrF(units / 625.0, TFloatFormat::ffGeneral, 15, 0) + " ms";
  return FloatToStrF(StepSeconds(units), TFloatFormat::ffGeneral, 15, 0) + " s";
}

std::int32_t PlannedSamples(double totalTime, double step) {
  // Rounds to whole quarters, then adds one more. For example, 2500 s at 0.01 s gives 62500
  // quarters, planned as 62501 × 4 = 250004 samples.
  const std::int64_t quarters = Round64(totalTime / (step * 4));
  return static_cast<std::int32_t>((quarters + 1) * 4);
}

TTotalTimeRange TotalTimeRange(double step) {
  // from the board's units where the step is a choice, so that 10 ms gives 2500 s exactly
  const std::optional<std::int32_t> units = StepUnits(step);
  // For a listed step, the multiplication happens in units before dividing, so the maximum comes
  // out exact. Any other step is multiplied in seconds.
  const double most = units ? LongestRunSteps * *units / BoardUnitsPerSecond : LongestRunSteps * step;
  // The floor of 1 keeps Max from ever falling below Min when the step is very small.
  return {1.0, std::max(most, 1.0)};
}

TTotalTimeEntry ClampTotalTime(double typed, double step) {
  const TTotalTimeRange range = TotalTimeRange(step);
  if (typed > range.Max) return {range.Max, true};
  // Written as a negation so that NaN, which fails every comparison, takes the minimum.
  if (!(typed >= range.Min)) return {range.Min, true};
  return {typed, false};
}

std::string DurationText(double seconds) {
  // a time beyond any run is said in seconds rather than rounded past the integers
  if (!(seconds >= 60 && seconds < 1e15)) return Number(seconds).toStdString() + " s";
  auto left = static_cast<std::int64_t>(std::llround(seconds));
  // Days are split off only from 100 h. So 250000 s reads "69 h 26 min 40 s", while 360000 s reads
  // "4 d 4 h".
  const std::int64_t days = left >= 100 * 3600 ? left / 86400 : 0;
  left -= days * 86400;
  const std::int64_t parts[] = {days, left / 3600, left / 60 % 60, left % 60};
  const QString units[] = {TranslatedText("TStepChoice", "d"), "h", "min", "s"}; // "d" for days
  QStringList shown;
  for (int i = 0; i < 4; ++i)
    if (parts[i] != 0) shown << QString("%1 %2").arg(parts[i]).arg(units[i]);
  return shown.join(' ').toStdString();
}

std::string TotalTimeRangeText(double step) {
  const TTotalTimeRange range = TotalTimeRange(step);
  // A step that is not a listed choice is described as a duration instead of a choice's label.
  const QString stepText = QString::fromStdString(StepUnits(step) ? StepText(*StepUnits(step)) : DurationText(step));
  return TranslatedText("TStepChoice", "From %1 s to %2 s (%3) at a step of %4")
      .arg(Number(range.Min), Number(range.Max), QString::fromStdString(DurationText(range.Max)), stepText)
      .toStdString();
}

std::string TotalTimeClampedText(double typed, const TTotalTimeEntry& entry, double step) {
  return TranslatedText("TStepChoice", "%1 s is outside the total times of a run. %2 s was taken.\r%3.")
      .arg(Number(typed), Number(entry.Taken), QString::fromStdString(TotalTimeRangeText(step)))
      .toStdString();
}

// A 10 ms step refreshes every 0.2 s, and a 30 s step every 1 s.
double RefreshPeriod(double step) { return std::clamp(step, 0.2, 1.0); }

std::int32_t RefreshSamples(double step) {
  // Zero, negative and NaN steps fall back to 1, avoiding a division by zero or by NaN.
  if (!(step > 0)) return 1;
  // At 10 ms, 0.2 / 0.01 gives 20 samples. For steps over 1 s the quotient is below one, and the
  // max keeps it at least 1.
  return static_cast<std::int32_t>(std::max<std::int64_t>(Round64(RefreshPeriod(step) / step), 1));
}
