/*
 * Checks the table of sampling steps and what each step implies for a run, then runs a simulated
 * acquisition at a one-second step from end to end. Step units are 625000 per second, so 6250 is
 * 10 ms. Each step's total-time range runs from 1 s to 250000 steps, and its longest run plans
 * MaxRunPoints - 1 samples. A refresh gathers 0.2 s of samples until one step is longer; past that
 * point the period follows the step, capped at 1 s. The last test feeds the same samples to the
 * trigger detector and to the sample timing.
 */
#include "acquisition/StepChoice.h"
#include "acquisition/Acquisition.h"
#include "acquisition/LateSamples.h"
#include "acquisition/SimulatedSamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(StepChoice, EveryStepReachesTheLongestRunAndNoFurther) {
  const struct {
    std::int32_t Units;
    const char* Text;
    double Longest; // s
    std::int32_t RefreshSamples;
    double RefreshPeriod;
  } steps[] = {
      {6250, "10 ms", 2500, 20, 0.2},   {12500, "20 ms", 5000, 10, 0.2},   {31250, "50 ms", 12500, 4, 0.2},
      {62500, "100 ms", 25000, 2, 0.2}, {125000, "200 ms", 50000, 1, 0.2}, {312500, "500 ms", 125000, 1, 0.5},
      {625000, "1 s", 250000, 1, 1},    {1250000, "2 s", 500000, 1, 1},    {3125000, "5 s", 1250000, 1, 1},
      {6250000, "10 s", 2500000, 1, 1}, {18750000, "30 s", 7500000, 1, 1}, {37500000, "60 s", 15000000, 1, 1},
  };
  ASSERT_EQ(std::size(steps), StepChoices.size());
  for (std::size_t i = 0; i < StepChoices.size(); ++i) {
    const auto& s = steps[i];
    const double step = StepSeconds(s.Units);
    SCOPED_TRACE(s.Text);
    EXPECT_EQ(StepChoices[i], s.Units);
    EXPECT_EQ(StepUnits(step), s.Units);
    EXPECT_EQ(StepText(s.Units), s.Text);
    EXPECT_EQ(TotalTimeRange(step).Min, 1.0);
    EXPECT_EQ(TotalTimeRange(step).Max, s.Longest);
    // the longest run fills the store to its last sample, the one element more excepted
    EXPECT_EQ(PlannedSamples(s.Longest, step), MaxRunPoints - 1);
    // Twice the longest time is clamped back first, so planning from a clamped entry never exceeds
    // the store.
    EXPECT_LE(PlannedSamples(ClampTotalTime(s.Longest * 2, step).Taken, step), MaxRunPoints - 1);
    EXPECT_EQ(RefreshSamples(step), s.RefreshSamples);
    EXPECT_EQ(RefreshPeriod(step), s.RefreshPeriod);
  }
  EXPECT_EQ(StepUnits(0.015), std::nullopt);
}

// At 10 ms the clamp is the one the total-time box has always made; longer steps reach further.
TEST(StepChoice, TypedTotalTimesAreClampedToTheStepsRange) {
  const struct {
    double Step, Typed, Taken;
    bool Clamped;
  } cases[] = {
      {0.01, 10800, 2500, true},
      {0.01, 2500, 2500, false},
      {0.01, 10, 10, false},
      {0.01, 0, 1, true},
      {0.01, 0.5, 1, true},
      {0.01, NAN, 1, true},
      {1, 10800, 10800, false},
      {1, 300000, 250000, true},
      {60, 2e7, 1.5e7, true},
      {60, 1, 1, false},
      {60, 86400 * 30, 86400 * 30, false},
  };
  // Anything under 1 s, including 0 and NaN, becomes 1 s and is marked clamped. At 60 s even
  // thirty days (2592000 s) lies inside the 15000000 s range.
  for (const auto& c : cases) {
    const TTotalTimeEntry entry = ClampTotalTime(c.Typed, c.Step);
    EXPECT_EQ(entry.Taken, c.Taken) << c.Step << " " << c.Typed;
    EXPECT_EQ(entry.Clamped, c.Clamped) << c.Step << " " << c.Typed;
  }
  EXPECT_EQ(TotalTimeRangeText(0.01), "From 1 s to 2500 s (41 min 40 s) at a step of 10 ms");
  EXPECT_EQ(TotalTimeClampedText(10800, ClampTotalTime(10800, 0.01), 0.01),
            "10800 s is outside the total times of a run. 2500 s was taken.\r"
            "From 1 s to 2500 s (41 min 40 s) at a step of 10 ms.");
  // 250000 s splits into 69 h (248400 s), 26 min and 40 s. At 60 s, 15000000 s splits into 173 d,
  // 14 h and 40 min, with no seconds left.
  EXPECT_EQ(TotalTimeRangeText(1), "From 1 s to 250000 s (69 h 26 min 40 s) at a step of 1 s");
  EXPECT_EQ(TotalTimeRangeText(60), "From 1 s to 15000000 s (173 d 14 h 40 min) at a step of 60 s");
  EXPECT_EQ(DurationText(0.5), "0.5 s");
  EXPECT_EQ(DurationText(3600), "1 h");
}

// Ten minutes of board time at 1 s: 604 samples planned, one refresh a sample, a rising
// trigger on the square (high on even seconds) at its first rise, and the timing of a run
// whose readings wander by less than half a step but once.
TEST(StepChoice, AOneSecondStepForTenMinutesOfBoardTime) {
  constexpr std::int32_t units = 625000;
  const double step = StepSeconds(units);
  const TTotalTimeEntry total = ClampTotalTime(600, step);
  ASSERT_FALSE(total.Clamped);
  // 600 s at 1 s divides into 600 steps, and the plan holds four samples more.
  const std::int32_t count = PlannedSamples(total.Taken, step);
  EXPECT_EQ(count, 604);
  EXPECT_EQ(RefreshSamples(step), 1);
  EXPECT_EQ(RefreshPeriod(step), 1.0);

  TSimulatedSignal signal(Waveform::Square);
  // Rising through 50 % with 5 % hysteresis, a 1 s pre-trigger (one sample at this step) and no
  // delay.
  TTriggerDetector trigger({TTriggerSource::Channel1, false, 50.0, 5.0, 1.0, 0.0}, step, count);
  trigger.Arm(0.0);
  TSampleTiming timing(step);
  std::vector<double> kept;
  for (std::int64_t i = 0; i < count; ++i) {
    const TTriggerSample sample = ServedSample(signal, i, units);
    // Readings wander by at most 0.45 s, under half of the 1 s step; only sample 321 comes 0.7 s
    // after it is due.
    const double came = sample.Due + (i == 321 ? 0.7 : 0.45 * std::sin(static_cast<double>(i)));
    EXPECT_NE(timing.Reading(i, sample.Due, came), TReadingTiming::Gap);
    if (trigger.State() != TTriggerState::Fired) trigger.Feed(sample, sample.Channel1);
    kept.push_back(sample.Channel1);
  }
  // Sample 0 is already high, so a rising trigger needs sample 1 to be low and fires at sample 2,
  // keeping sample 1 as its only pre-trigger sample.
  EXPECT_EQ(trigger.Zero().Index, 2);
  ASSERT_EQ(trigger.PreTrigger().size(), 1u);
  EXPECT_EQ(trigger.PreTrigger()[0].Channel1, kept[1]);
  EXPECT_EQ(timing.Marked(), (std::vector<TTimedSample>{{321, false}}));
  EXPECT_EQ(TimingText(timing), "1 late sample");
}

} // namespace
