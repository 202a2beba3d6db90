#include "acquisition/LateSamples.h"

#include <gtest/gtest.h>

namespace {

// Late is more than half a step after the due time; a gap is beyond ten steps and 5 s.
TEST(LateSamples, HowLateAReadingCameDecidesItsMark) {
  const struct {
    double Step, Late;
    TReadingTiming Timing;
  } cases[] = {
      {0.01, 0, TReadingTiming::OnTime},      {0.01, -0.003, TReadingTiming::OnTime},
      {0.01, 0.0049, TReadingTiming::OnTime}, {0.01, 0.0051, TReadingTiming::Late},
      {0.01, 4.9, TReadingTiming::Late},      {0.01, 5.01, TReadingTiming::Gap},
      {1, 0.5, TReadingTiming::OnTime},       {1, 8, TReadingTiming::Late},
      {1, 10.5, TReadingTiming::Gap},         {60, 599, TReadingTiming::Late},
      {60, 601, TReadingTiming::Gap},
  };
  for (const auto& c : cases) {
    TSampleTiming timing(c.Step);
    const double due = 1000 * c.Step;
    EXPECT_EQ(timing.Reading(1000, due, due + c.Late), c.Timing) << c.Step << " " << c.Late;
    EXPECT_EQ(timing.LateCount(), c.Timing == TReadingTiming::Late ? 1u : 0u);
  }
}

TEST(LateSamples, LateAndMissedSamplesAreCountedWithTheirIndices) {
  TSampleTiming timing(0.01);
  EXPECT_EQ(TimingText(timing), "");
  for (std::int64_t i = 0; i < 100; ++i) {
    const double due = 0.01 * static_cast<double>(i);
    if (i == 41 || i == 77) {
      timing.Missed(i);
      continue;
    }
    timing.Reading(i, due, due + (i == 3 || i == 40 || i == 90 ? 0.02 : 0.001));
  }
  // a reading that came late and was then given up counts once, as missed
  timing.Missed(90);
  EXPECT_EQ(timing.Marked(), (std::vector<TTimedSample>{{3, false}, {40, false}, {41, true}, {77, true}, {90, true}}));
  EXPECT_EQ(timing.LateCount(), 2u);
  EXPECT_EQ(timing.MissedCount(), 3u);
  EXPECT_EQ(TimingText(timing), "2 late samples, 3 missed samples");
  // a pre-trigger ring kept the samples from 40 on: the run counts from there
  timing.KeepFrom(40);
  EXPECT_EQ(timing.Marked(), (std::vector<TTimedSample>{{0, false}, {1, true}, {37, true}, {50, true}}));
  EXPECT_EQ(TimingText(timing), "1 late sample, 3 missed samples");
}

TEST(LateSamples, ASuspendIsAGapThatEndsTheRun) {
  TSampleTiming timing(0.01);
  for (std::int64_t i = 0; i < 500; ++i)
    timing.Reading(i, 0.01 * static_cast<double>(i), 0.01 * static_cast<double>(i));
  // an hour asleep: the clock jumps, the board's next reading comes that late
  EXPECT_EQ(timing.Reading(500, 5.0, 3605.0), TReadingTiming::Gap);
  ASSERT_TRUE(timing.Gap());
  EXPECT_EQ(*timing.Gap(), (TClockGap{500, 3600.0}));
  // nothing after it is marked: the run ends with what came before
  EXPECT_EQ(timing.Reading(501, 5.01, 3605.0), TReadingTiming::Gap);
  timing.Missed(502);
  EXPECT_TRUE(timing.Marked().empty());
  EXPECT_EQ(GapText(*timing.Gap()),
            "The computer was suspended for 1 h: the run ends with the 500 samples taken before.");
}

} // namespace
