#pragma once

#include "acquisition/QuindralUSB.h"
#include "acquisition/StepChoice.h"
#include "acquisition/Trigger.h"

#include "SimulatedSignal.h"

// Sample i of the simulated board as the run reads it: its levels through the program's percent.
inline TTriggerSample ServedSample(TSimulatedSignal& signal, std::int64_t i, std::int32_t step) {
  const TSampleLevels levels = signal.Next(i, step);
  RawValues[0] = levels.X1;
  RawValues[1] = levels.X20;
  ConvertToPercent();
  return {i, static_cast<double>(i) * StepSeconds(step), PercentValues[0], PercentValues[1]};
}
