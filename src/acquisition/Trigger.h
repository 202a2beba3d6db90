#pragma once

// A triggered start: while it waits, the samples of the last pre-trigger time are kept in a
// ring; a level crossed rising or falling (or the manual key) fires it, and the run then
// begins with the kept samples at negative times and t = 0 at the firing sample.
//
// Every time here comes from the clock the caller gives (the samples' due times), never
// from the wall clock, so a run and its test see the same thing.

#include "store/Quantity.h"

#include <cstdint>
#include <string>
#include <vector>

class QSettings;

// The curve a trigger watches.
enum class TTriggerSource : std::uint8_t { Channel1, Channel2, Input };

struct TTriggerSettings {
  TTriggerSource Source = TTriggerSource::Channel1;
  bool Falling = false;
  double Level = 50.0;     // percent of the watched curve's channel, as measured
  double Hysteresis = 1.0; // percent, >= 0
  double PreTrigger = 0.0; // s kept before t = 0, >= 0
  double Delay = 0.0;      // s from arming before the level is watched, >= 0
  bool operator==(const TTriggerSettings&) const = default;
};

// One sample pair as the run stores it, with the board's index and the time it was due.
struct TTriggerSample {
  std::int64_t Index = 0;
  double Due = 0.0;
  double Channel1 = 0.0, Channel2 = 0.0; // percent
  bool operator==(const TTriggerSample&) const = default;
};

enum class TTriggerState : std::uint8_t {
  Delaying, // the start delay runs: nothing watched yet
  Arming,   // waiting for the curve to be beyond the level's far side
  Waiting,  // armed: waiting for the crossing
  Fired,
};

class TTriggerDetector {
public:
  // `step` in s; `runSamples` the planned run, which the pre-trigger is part of: at most
  // runSamples - 1 samples are kept, so that t = 0 is always inside the run.
  TTriggerDetector(const TTriggerSettings& settings, double step, std::int64_t runSamples);

  // Starts waiting at `now`; the delay counts from here. The ring starts empty.
  void Arm(double now);
  // Fires on the next sample fed, whatever the curve does; the samples kept stay.
  void TriggerNow() { FManualAsked = true; }

  // One sample with the watched curve's value in percent. True when this sample fired:
  // it is the t = 0 sample and is not in the pre-trigger. After firing, nothing changes.
  bool Feed(const TTriggerSample& sample, double watched);

  TTriggerState State() const { return FState; }
  bool Manual() const { return FManual; }
  const TTriggerSettings& Settings() const { return FSettings; }
  // Whole seconds left of the delay at `now`, rounded up, for a countdown; 0 once it ran out.
  int DelaySecondsLeft(double now) const;
  // The samples a pre-trigger of this length holds at most.
  std::size_t PreTriggerCapacity() const { return FCapacity; }

  // After firing: the sample at t = 0, and the kept samples before it, oldest first
  // (fewer than the capacity when it fired before the ring filled).
  const TTriggerSample& Zero() const { return FZero; }
  std::vector<TTriggerSample> PreTrigger() const;

private:
  void Keep(const TTriggerSample& sample);

  TTriggerSettings FSettings;
  std::size_t FCapacity = 0;
  std::vector<TTriggerSample> FRing;
  std::size_t FNext = 0; // where the next sample goes once the ring is full
  double FDelayEnd = 0.0;
  TTriggerState FState = TTriggerState::Arming;
  bool FManualAsked = false, FManual = false;
  TTriggerSample FZero;
};

// What the status line says while a trigger waits: "Waiting: Gain x1 rising through 2.500 V",
// the level in the curve's quantity with the decimals its converter earns (`gain` 20 for
// a level of channel 2 shown on channel 1's scale), or the countdown while the delay runs.
std::string TriggerWaitingText(const TTriggerDetector& trigger, double now, const std::string& curveName,
                               const TQuantity& quantity, double gain = 1.0);

// The trigger last set up, kept in the settings under one group; a value missing, out of
// its range or unreadable keeps its default.
void WriteTriggerSettings(QSettings& settings, const TTriggerSettings& trigger);
TTriggerSettings ReadTriggerSettings(QSettings& settings);
