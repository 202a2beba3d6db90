#pragma once

// A run's trigger and timing as its file records keep them.

#include "acquisition/LateSamples.h"
#include "acquisition/Trigger.h"
#include "files/RunRecords.h"

// The trigger that started a run which kept `preTriggerSamples` before its t = 0.
TRunTrigger TriggerRecord(const TTriggerSettings& settings, bool manual, std::int32_t preTriggerSamples);
// The settings a stored trigger was made with, to arm the same one again.
TTriggerSettings TriggerSettingsOf(const TRunTrigger& record);

// Marks counted from the run's first sample. Marks beyond the longest run are refused
// (EInOutError), as the file would be.
std::vector<TLateSample> LateRecord(const std::vector<TTimedSample>& marked);
std::vector<TTimedSample> TimedSamplesOf(const std::vector<TLateSample>& record);
