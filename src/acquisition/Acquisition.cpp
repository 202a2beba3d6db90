/*
 * Holds the channel arrays, the planned sample count and the board variable as globals, with one
 * thin wrapper per board-library call that passes that variable's address. BoardSetTimeStep
 * records the step so that BoardTimeStep can report it, PlanAcquisition sizes the next run, and
 * ResetAcquisition clears all of it, StepGiven included.
 */
#include "acquisition/Acquisition.h"

#include "acquisition/QuindralUSB.h"
#include "global/Global.h"
#include "platform/Rounding.h"

#include <array>
#include <cmath>
#include <limits>

TDataArray LineX1Data;
TDataArray LineX20Data;
std::int32_t AcqNbPoints = 1;
std::int32_t BoardHandle = 0;

std::int32_t BoardInit() {
  QUINDRAL_InitBoard(&BoardHandle);
  return BoardHandle;
}

void BoardClose() { QUINDRAL_CloseBoard(&BoardHandle); }

void BoardReadSerial() { QUINDRAL_GetSerialNumber(&BoardHandle, &SerialNumber); }

namespace {

constexpr double BoardTicksPerSecond = 625000.0;
std::int32_t StepGiven = 0;

} // namespace

void BoardSetTimeStep(std::int32_t step) {
  QUINDRAL_SetTimeStep(&BoardHandle, step);
  StepGiven = step;
}

// The step counts board ticks, so 6250 gives 0.01 s; before any step is set, the result is 0.01 s.
double BoardTimeStep() { return StepGiven > 0 ? StepGiven / BoardTicksPerSecond : 0.01; }

void BoardSetNbPts(std::int32_t quarterCount) { QUINDRAL_SetAcqNbPts(&BoardHandle, quarterCount); }

void BoardStart() { QUINDRAL_StartAcquisition(&BoardHandle); }

void BoardReadSample() {
  std::array<std::uint16_t, 3> buffer{};
  std::int32_t n = 1;
  QUINDRAL_MakeAcquisition(&BoardHandle, &n, buffer.data());
  RawValues[0] = buffer[0];
  RawValues[1] = buffer[1];
  ConvertToPercent();
}

void BoardStop() { QUINDRAL_StopAcquisition(&BoardHandle); }

void PlanAcquisition() {
  // The run is rounded to whole groups of four plus one spare group: 10 s at 0.01 s gives g = 250,
  // so 1004 points, and the board is told 251.
  const std::int64_t g = Round64(RequestedTotalTime / (TimeStep * 4));
  AcqNbPoints = static_cast<std::int32_t>((g + 1) * 4);
  BoardSetNbPts(AcqNbPoints / 4);
}

bool IsUsableTimeStep(double step) {
  return std::isnormal(step) && step > 0.0 && step <= std::numeric_limits<std::int32_t>::max() / BoardTicksPerSecond;
}

void ResetAcquisition() {
  LineX1Data.clear();
  LineX20Data.clear();
  AcqNbPoints = 1;
  BoardHandle = 0;
  StepGiven = 0;
  RawValues[0] = RawValues[1] = 0;
  PercentValues[0] = PercentValues[1] = 0.0;
}
