#pragma once

// The timing of a run as it went: which samples were read late, which never came, and
// whether the clock jumped (the machine was suspended). Times come from the caller's clock,
// one that goes on through a suspend, so that the jump can be seen.
//
// A reading more than half a step after its due time is late: its value is the board's,
// kept, and marked. A reading later than GapSeconds(step) shows a jump of the clock, not a
// slow turn of the loop: what the board holds after it is not known to be the samples due,
// so the run ends with the samples before it, none invented, and the user is told.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Seconds on a clock that goes on while the machine is suspended (the monotonic clock
// stops then, and a run timed by it would squeeze the suspend out of its time).
double RunClockSeconds();

struct TTimedSample {
  std::int64_t Index = 0;
  bool Missed = false; // never came: the run holds the value before it
  bool operator==(const TTimedSample&) const = default;
};

struct TClockGap {
  std::int64_t Index = 0; // the sample whose reading came after the jump
  double Seconds = 0.0;   // how late it came
  bool operator==(const TClockGap&) const = default;
};

enum class TReadingTiming : std::uint8_t { OnTime, Late, Gap };

class TSampleTiming {
public:
  explicit TSampleTiming(double step) : FStep(step) {}

  // Ten steps, and never less than 5 s: a turn of the event loop never takes that long, a
  // suspend always does.
  static double GapSeconds(double step);

  // The reading of sample `index`, due at `due`, came at `came`. Samples are told in
  // rising order; a gap is kept once, and nothing is told after it.
  TReadingTiming Reading(std::int64_t index, double due, double came);
  // The reading of sample `index` never came.
  void Missed(std::int64_t index);
  // The run kept the samples from `first` on (a pre-trigger ring drops older ones): the
  // marks before it go, the others are counted from it.
  void KeepFrom(std::int64_t first);

  // In rising order of index.
  const std::vector<TTimedSample>& Marked() const { return FMarked; }
  std::size_t LateCount() const { return FMarked.size() - FMissed; }
  std::size_t MissedCount() const { return FMissed; }
  const std::optional<TClockGap>& Gap() const { return FGap; }

private:
  void Mark(std::int64_t index, bool missed);

  double FStep;
  std::vector<TTimedSample> FMarked;
  std::size_t FMissed = 0;
  std::optional<TClockGap> FGap;
};

// For the status line: "2 late samples", "1 missed sample", both joined; "" for a run
// with none, which shows nothing new.
std::string TimingText(const TSampleTiming& timing);
// Why the run ended at a gap: "The computer was suspended for 1 h 2 min: the run ends with
// the 1234 samples taken before."
std::string GapText(const TClockGap& gap);
