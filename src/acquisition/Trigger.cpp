/*
 * Implements a level trigger over samples fed in order. It moves from Delaying (when a delay is
 * set) to Arming, then Waiting, then Fired. Until it fires, each sample goes into a fixed-capacity
 * ring. After firing, Zero gives the firing sample and PreTrigger gives the ring oldest first. The
 * required call order is: construct with the run's size, Arm, then Feed each sample. The file also
 * builds the waiting status text and stores the settings in a QSettings group, reading back with
 * range checks and defaults.
 */
#include "acquisition/Trigger.h"

#include "platform/Translate.h"

#include <QSettings>

#include <algorithm>
#include <cmath>

TTriggerDetector::TTriggerDetector(const TTriggerSettings& settings, double step, std::int64_t runSamples)
    : FSettings(settings) {
  // The pre-trigger time in whole samples; 0.5 s at a 0.01 s step gives 50. A zero or negative
  // step, or no pre-trigger, keeps nothing.
  double wanted = step > 0 && settings.PreTrigger > 0 ? std::round(settings.PreTrigger / step) : 0.0;
  const double most = static_cast<double>(std::max<std::int64_t>(runSamples - 1, 0));
  // The negated comparison also replaces NaN with the cap, so the ring never exceeds runSamples -
  // 1.
  if (!(wanted <= most)) wanted = most; // NaN too
  FCapacity = static_cast<std::size_t>(wanted);
  // Reserving the full capacity up front means Keep's push_back never reallocates mid-run.
  FRing.reserve(FCapacity);
}

void TTriggerDetector::Arm(double now) {
  FRing.clear();
  FNext = 0;
  FManualAsked = FManual = false;
  FDelayEnd = now + std::max(FSettings.Delay, 0.0);
  // A positive delay starts in Delaying. Without one, the trigger goes straight to waiting for the
  // curve to reach the far side of the band.
  FState = FSettings.Delay > 0 ? TTriggerState::Delaying : TTriggerState::Arming;
}

int TTriggerDetector::DelaySecondsLeft(double now) const {
  if (FState != TTriggerState::Delaying) return 0;
  // Rounds up, so 2.3 s left shows as 3 and the countdown reaches 0 only when the delay is over.
  return static_cast<int>(std::ceil(std::max(FDelayEnd - now, 0.0)));
}

void TTriggerDetector::Keep(const TTriggerSample& sample) {
  if (FCapacity == 0) return;
  if (FRing.size() < FCapacity) {
    FRing.push_back(sample);
    return;
  }
  // Once the ring is full, the oldest sample, at FNext, is overwritten, and FNext advances modulo
  // the capacity.
  FRing[FNext] = sample;
  FNext = (FNext + 1) % FCapacity;
}

bool TTriggerDetector::Feed(const TTriggerSample& sample, double watched) {
  if (FState == TTriggerState::Fired) return false;
  bool fire = FManualAsked;
  // The delay ends on the sample's due time, and that same sample can already arm the trigger in
  // the checks below.
  if (!fire && FState == TTriggerState::Delaying && sample.Due >= FDelayEnd) FState = TTriggerState::Arming;
  const double level = FSettings.Level, band = std::max(FSettings.Hysteresis, 0.0);
  // Beyond the far side first, then through the level: noise narrower than the band never fires.
  if (!fire && FState == TTriggerState::Waiting) fire = FSettings.Falling ? watched <= level : watched >= level;
  if (!fire && FState == TTriggerState::Arming && (FSettings.Falling ? watched > level + band : watched < level - band))
    FState = TTriggerState::Waiting;
  if (!fire) {
    Keep(sample);
    return false;
  }
  // Records whether the firing was the manual key rather than a crossing.
  FManual = FManualAsked;
  FState = TTriggerState::Fired;
  // The firing sample becomes t = 0 and is not kept, so it never appears in PreTrigger.
  FZero = sample;
  return true;
}

std::vector<TTriggerSample> TTriggerDetector::PreTrigger() const {
  std::vector<TTriggerSample> kept;
  kept.reserve(FRing.size());
  // Copies from FNext to the end, then from the start up to FNext, which puts the ring oldest
  // first. Before the ring fills, FNext is 0 and the order is unchanged.
  kept.insert(kept.end(), FRing.begin() + static_cast<std::ptrdiff_t>(FNext), FRing.end());
  kept.insert(kept.end(), FRing.begin(), FRing.begin() + static_cast<std::ptrdiff_t>(FNext));
  return kept;
}

std::string TriggerWaitingText(const TTriggerDetector& trigger, double now, const std::string& curveName,
                               const TQuantity& quantity, double gain) {
  const TTriggerSettings& s = trigger.Settings();
  const QString level =
      QString::fromStdString(FormatHonest(quantity.Value(s.Level), quantity.Resolution(gain)) + " " + quantity.Unit);
  const QString name = QString::fromStdString(curveName);
  const QString condition = s.Falling ? TranslatedText("TTrigger", "%1 falling through %2").arg(name, level)
                                      : TranslatedText("TTrigger", "%1 rising through %2").arg(name, level);
  switch (trigger.State()) {
  case TTriggerState::Delaying:
    return TranslatedText("TTrigger", "Starting in %1 s, then waiting: %2")
        .arg(trigger.DelaySecondsLeft(now))
        .arg(condition)
        .toStdString();
  case TTriggerState::Arming:
  case TTriggerState::Waiting:
    return TranslatedText("TTrigger", "Waiting: %1").arg(condition).toStdString();
  case TTriggerState::Fired:
    break;
  }
  // Once fired there is nothing to wait for, so the text is empty.
  return {};
}

namespace {
constexpr const char* TriggerGroup = "Trigger";

// Every number as text that reads back bit for bit, whatever the locale.
QString Exact(double v) { return QString::number(v, 'g', 17); }
double ReadNumber(QSettings& settings, const char* key, double fallback, double min, double max) {
  bool ok = false;
  // A missing key or unreadable text leaves ok false. A value out of range or NaN fails the range
  // check, so the fallback is returned.
  const double v = settings.value(key).toString().toDouble(&ok);
  return ok && v >= min && v <= max ? v : fallback;
}
} // namespace

void WriteTriggerSettings(QSettings& settings, const TTriggerSettings& t) {
  settings.beginGroup(TriggerGroup);
  // The source is stored as its integer, and ReadTriggerSettings accepts it back only up to Input.
  settings.setValue("Source", static_cast<int>(t.Source));
  settings.setValue("Falling", t.Falling);
  settings.setValue("Level", Exact(t.Level));
  settings.setValue("Hysteresis", Exact(t.Hysteresis));
  settings.setValue("PreTrigger", Exact(t.PreTrigger));
  settings.setValue("Delay", Exact(t.Delay));
  settings.endGroup();
}

TTriggerSettings ReadTriggerSettings(QSettings& settings) {
  // Bounds every number read back, so a corrupted settings value cannot yield an unusable level or
  // time.
  constexpr double Huge = 1e9;
  TTriggerSettings t;
  settings.beginGroup(TriggerGroup);
  bool ok = false;
  const int source = settings.value("Source").toInt(&ok);
  if (ok && source >= 0 && source <= static_cast<int>(TTriggerSource::Input))
    t.Source = static_cast<TTriggerSource>(source);
  // A missing key keeps the default, because the default is passed as the fallback value.
  t.Falling = settings.value("Falling", t.Falling).toBool();
  t.Level = ReadNumber(settings, "Level", t.Level, -Huge, Huge);
  t.Hysteresis = ReadNumber(settings, "Hysteresis", t.Hysteresis, 0, Huge);
  t.PreTrigger = ReadNumber(settings, "PreTrigger", t.PreTrigger, 0, Huge);
  t.Delay = ReadNumber(settings, "Delay", t.Delay, 0, Huge);
  settings.endGroup();
  return t;
}
