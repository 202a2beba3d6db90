#pragma once

// The sampling steps a run may take, from the 10 ms the program starts with to a minute for
// long unattended logging, and what follows from each: the board's unit, the longest run
// the point count allows, the total-time box's range and the display's refresh period.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The board counts time in 1/625000 s.
inline constexpr std::int32_t BoardUnitsPerSecond = 625000;
inline constexpr std::int32_t DefaultStepUnits = 6250; // 10 ms

inline constexpr std::array<std::int32_t, 12> StepChoices = {
    6250,   12500,   31250,   62500,   125000,   312500,   // 10, 20, 50, 100, 200, 500 ms
    625000, 1250000, 3125000, 6250000, 18750000, 37500000, // 1, 2, 5, 10, 30, 60 s
};

inline constexpr double StepSeconds(std::int32_t units) { return static_cast<double>(units) / BoardUnitsPerSecond; }
// The choice a step in seconds is, as a file or the settings give it; none for any other.
std::optional<std::int32_t> StepUnits(double seconds);
// "10 ms", "1 s", as the step's list shows them.
std::string StepText(std::int32_t units);

// The samples a run of `totalTime` s is planned with: a multiple of 4, as the board takes
// the count divided by 4.
std::int32_t PlannedSamples(double totalTime, double step);

// The total times a run may ask for at a step: from 1 s to the time at which the planned
// count reaches the longest run's (250004 samples, 2500 s at 10 ms).
struct TTotalTimeRange {
  double Min = 1.0, Max = 2500.0;
};
TTotalTimeRange TotalTimeRange(double step);

struct TTotalTimeEntry {
  double Taken = 1.0;
  bool Clamped = false; // the typed value was outside the range
};
// Values outside the range become its nearest end, as at 10 ms they always have; a value
// that is not a number becomes the shortest time.
TTotalTimeEntry ClampTotalTime(double typed, double step);

// "1 s to 2500 s (41 min 40 s) at a step of 10 ms", for the box's tooltip.
std::string TotalTimeRangeText(double step);
// What the user is told when a typed value was clamped: the value taken and the range.
std::string TotalTimeClampedText(double typed, const TTotalTimeEntry& entry, double step);
// "69 h 26 min 40 s": a time in the largest units that keep it whole, days from 100 h on.
std::string DurationText(double seconds);

// How often the display is refreshed during a run: as often as a sample comes, but never
// more than five times a second (the Parts' 20 samples at 10 ms) and never less than once
// a second, so that the time left and the countdowns move on during a slow step.
double RefreshPeriod(double step);
// The samples between two refreshes that show new data: 20 at 10 ms, 1 from 200 ms on.
std::int32_t RefreshSamples(double step);
