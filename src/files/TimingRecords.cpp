#include "files/TimingRecords.h"

#include "acquisition/Acquisition.h"

namespace {

constexpr TTriggerCurve CurveOf(TTriggerSource source) {
  switch (source) {
  case TTriggerSource::Channel2:
    return TTriggerCurve::Channel2;
  case TTriggerSource::Input:
    return TTriggerCurve::Input;
  case TTriggerSource::Channel1:
    break;
  }
  return TTriggerCurve::Channel1;
}

constexpr TTriggerSource SourceOf(TTriggerCurve curve) {
  switch (curve) {
  case TTriggerCurve::Channel2:
    return TTriggerSource::Channel2;
  case TTriggerCurve::Input:
    return TTriggerSource::Input;
  case TTriggerCurve::Channel1:
    break;
  }
  return TTriggerSource::Channel1;
}

} // namespace

TRunTrigger TriggerRecord(const TTriggerSettings& s, bool manual, std::int32_t preTriggerSamples) {
  return {CurveOf(s.Source), s.Falling, manual, s.Level, s.Hysteresis, s.PreTrigger, s.Delay, preTriggerSamples};
}

TTriggerSettings TriggerSettingsOf(const TRunTrigger& r) {
  return {SourceOf(r.Curve), r.Falling, r.Level, r.Hysteresis, r.PreTrigger, r.Delay};
}

std::vector<TLateSample> LateRecord(const std::vector<TTimedSample>& marked) {
  std::vector<TLateSample> record;
  record.reserve(marked.size());
  for (const TTimedSample& s : marked) {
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
