#pragma once

#include <cstdint>
#include <vector>

using TDataArray = std::vector<double>;

extern TDataArray LineX1Data;    // channel 1 (gain x1) in percent
extern TDataArray LineX20Data;   // channel 2 (gain x20) in percent
extern std::int32_t AcqNbPoints; // planned number of samples of the next run

// The longest run, 2500 s at 0.01 s planned as a multiple of 4, is 250004 samples; its
// store holds one element more.
inline constexpr std::int32_t MaxRunPoints = (2500 * 100 / 4 + 1) * 4 + 1;

// A step a run can have been recorded with: finite, above zero, not denormal and no longer than
// a board can be given (a 32-bit count of 1/625000 s, about 57 min). Files and journals with any
// other are damaged.
bool IsUsableTimeStep(double step);
extern std::int32_t BoardHandle; // 0 before the first call; the library's afterwards

// One routine per board operation; each passes the board variable's address.
std::int32_t BoardInit(); // the board variable after the call: 0 when the board is ready
void BoardClose();
void BoardReadSerial(); // into SerialNumber
void BoardSetTimeStep(std::int32_t step);
// The step the board samples at, in seconds: the one it was last given (10 ms before that). A
// new run takes it, whatever step the run in memory came with.
double BoardTimeStep();
void BoardSetNbPts(std::int32_t quarterCount);
void BoardStart();
void BoardReadSample(); // into RawValues and PercentValues
void BoardStop();

// Plans the next run from RequestedTotalTime and TimeStep and tells the board.
void PlanAcquisition();

// Puts the arrays and the board variable back to their state at program start.
void ResetAcquisition();
