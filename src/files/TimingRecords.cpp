/*
 * Converts between the acquisition's trigger settings and late-sample marks and the records a run
 * file stores. The trigger curve is cast straight across between the two enums, and the
 * static_assert keeps them in the same order. TriggerRecord and LateRecord build records for
 * saving. TriggerSettingsOf and TimedSamplesOf rebuild the acquisition values from a file that has
 * been read.
 */
#include "files/TimingRecords.h"

#include "acquisition/Acquisition.h"

namespace {

// The two lists name the same curves in the same order.
static_assert(static_cast<int>(TTriggerCurve::Channel2) == static_cast<int>(TTriggerSource::Channel2) &&
              static_cast<int>(TTriggerCurve::Input) == static_cast<int>(TTriggerSource::Input));
constexpr TTriggerCurve CurveOf(TTriggerSource source) { return static_cast<TTriggerCurve>(source); }
// a record's curve is checked when it is read
constexpr TTriggerSource SourceOf(TTriggerCurve curve) { return static_cast<TTriggerSource>(curve); }

} // namespace

TRunTrigger TriggerRecord(const TTriggerSettings& s, bool manual, std::int32_t preTriggerSamples) {
  return {CurveOf(s.Source), s.Falling, manual, s.Level, s.Hysteresis, s.PreTrigger, s.Delay, preTriggerSamples};
}

// Manual and Index are dropped, since the settings carry neither.
TTriggerSettings TriggerSettingsOf(const TRunTrigger& r) {
  return {SourceOf(r.Curve), r.Falling, r.Level, r.Hysteresis, r.PreTrigger, r.Delay};
}

std::vector<TLateSample> LateRecord(const std::vector<TTimedSample>& marked) {
  std::vector<TLateSample> record;
  record.reserve(marked.size());
  for (const TTimedSample& s : marked) {
    // Each index must lie in [0, MaxRunPoints). The first one outside that range throws, so no
    // partial list is ever returned.
    if (s.Index < 0 || s.Index >= MaxRunPoints)
      throw EInOutError(100, "The run cannot be saved: a late sample is outside the run");
    record.push_back({static_cast<std::int32_t>(s.Index), s.Missed});
  }
  return record;
}

std::vector<TTimedSample> TimedSamplesOf(const std::vector<TLateSample>& record) {
  std::vector<TTimedSample> marked;
  marked.reserve(record.size());
  for (const TLateSample& l : record) marked.push_back({l.Index, l.Missed});
  return marked;
}
