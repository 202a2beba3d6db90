#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Acquisition settings shared by the whole program.
extern double TimeStep;  // seconds between two samples
extern double TotalTime; // seconds, the recorded run's length (the time of its last sample)
// Seconds the user asked for, typed or taken from an opened file; the next run is
// planned from it, so a run's recorded length never feeds the one after it.
extern double RequestedTotalTime;
extern bool bAcquiring;           // a run is in progress; clearing it ends the run
extern std::int32_t SerialNumber; // the board's serial number
extern std::string AppPath;       // the program's folder, trailing separator included
extern std::vector<float> CalibTable;

// The program's own texts.
// Marks a text for the translations; it is translated where it is shown. File contents are never marked.
#define QUINDRAL_TEXT(context, text) text

namespace Res {
inline constexpr const char* UnitSeconds = "s";
inline constexpr const char* UnitPercent = "%";
inline constexpr const char* PrintTitle = "QUINDRAL - VARKO";
inline constexpr const char* BoardNotFound =
    QUINDRAL_TEXT("Res", "QUINDRAL not found.\rCheck power supply and cables.");
inline constexpr const char* OldFileFormat = QUINDRAL_TEXT("Res", "Old file format.");
inline constexpr const char* CsvAbsRank = "Abs Rank";
inline constexpr const char* CsvZoomRank = "Zoom Rank";
inline constexpr const char* CsvTime = "Time (s)";
inline constexpr const char* CsvLineX1 = "Line x1 (%)";
inline constexpr const char* CsvLineX20 = "Line x20 (%)";
} // namespace Res

// Puts every setting back to its value at program start.
void ResetGlobals();
