/*
 * Tests turning volts into 12-bit levels and averaging each channel's samples into steps. Reset
 * sets the samples per step, or 0 for a run without a device clock. Push adds samples to one of
 * the two channels. TakeStep gives a step only once both channels hold enough samples;
 * TakeSinceLast averages whatever arrived since the previous call.
 */
#include "StepSampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Levels run from 0 to 4095 across Low to High after the gain. For example, 2.5 V in 0 to 5 gives
// 2047.5, which rounds to 2048. And 0.1 V at gain 20 is 2 V, giving 1638.
TEST(VoltsToLevel, TheRangesEndsAreZeroAndFullScaleAndBeyondIsClippedOverloadsIncluded) {
  struct {
    double Volts, Low, High, Gain;
    int Level;
  } const cases[] = {
      {0.0, 0.0, 5.0, 1, 0},
      {5.0, 0.0, 5.0, 1, 4095},
      {2.5, 0.0, 5.0, 1, 2048},
      {-10.0, -10.0, 10.0, 1, 0},
      {0.0, -10.0, 10.0, 1, 2048},
      {6.0, 0.0, 5.0, 1, 4095},
      {-1.0, 0.0, 5.0, 1, 0},
      {0.0, 5.0, 0.0, 1, 4095}, // a falling range
      {0.1, 0.0, 5.0, 20, 1638},
      {0.3, 0.0, 5.0, 20, 4095}, // gain 20 of the same range
      {1.0, 2.0, 2.0, 1, 0},     // no range at all
      {std::numeric_limits<double>::quiet_NaN(), 0.0, 5.0, 1, 0},
      // an overload ("OL") is the end of the range it lies beyond, never the other
      {std::numeric_limits<double>::infinity(), 0.0, 5.0, 1, 4095},
      {-std::numeric_limits<double>::infinity(), 0.0, 5.0, 1, 0},
      {std::numeric_limits<double>::infinity(), 5.0, 0.0, 1, 0},
      {std::numeric_limits<double>::infinity(), 0.0, 5.0, 20, 4095},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VoltsToLevel(c.Volts, c.Low, c.High, c.Gain), c.Level) << c.Volts << " in " << c.Low << "…" << c.High;
}

TEST(StepSampler, ADeviceClockStepIsTheMeanOfItsSamplesOnceBothChannelsHaveThem) {
  TStepSampler s;
  s.Reset(4);
  const float a[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const float b[] = {10, 10, 10};
  s.Push(0, a, 9);
  s.Push(1, b, 3);
  EXPECT_FALSE(s.TakeStep()); // channel 2 lacks one
  s.Push(1, b, 3);
  auto step = s.TakeStep();
  ASSERT_TRUE(step);
  // The step takes a's first four samples, whose mean is 2.5. Channel 0 keeps 5 to 9 and channel 1
  // keeps two tens.
  EXPECT_DOUBLE_EQ((*step)[0], 2.5);
  EXPECT_DOUBLE_EQ((*step)[1], 10.0);
  step = s.TakeStep();
  ASSERT_FALSE(step); // channel 2 has two left
  s.Push(1, b, 2);
  step = s.TakeStep();
  ASSERT_TRUE(step);
  // The step takes 5 to 8, whose mean is 6.5. Sample 9 stays behind while channel 1 is empty.
  EXPECT_DOUBLE_EQ((*step)[0], 6.5);
  // What is left over starts the next step.
  EXPECT_FALSE(s.TakeStep());
}

TEST(StepSampler, WithoutADeviceClockAStepTakesTheMeanSinceTheLastOrTheLatestValue) {
  TStepSampler s;
  s.Reset(0);
  EXPECT_EQ(s.TakeSinceLast(), (std::array<double, 2>{0.0, 0.0})); // nothing yet
  const float fast[] = {1, 2, 3, 6};
  const float slow[] = {7};
  s.Push(0, fast, 4);
  s.Push(1, slow, 1);
  // The mean of 1, 2, 3 and 6 is 3.
  EXPECT_EQ(s.TakeSinceLast(), (std::array<double, 2>{3.0, 7.0}));
  EXPECT_EQ(s.TakeSinceLast(), (std::array<double, 2>{3.0, 7.0})); // a slow device's latest
  s.Push(1, fast, 1);
  // Only channel 1 received anything; channel 0 repeats its 3.
  EXPECT_EQ(s.TakeSinceLast(), (std::array<double, 2>{3.0, 1.0}));
  // A new run forgets the last one's values.
  s.Reset(0);
  EXPECT_EQ(s.TakeSinceLast(), (std::array<double, 2>{0.0, 0.0}));
}

TEST(StepSampler, AValueThatIsNoReadingIsLeftOutOfTheMeanAndAnOverloadIsKept) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  TStepSampler s;
  s.Reset(4);
  const float a[] = {1, nan, 3, 2, nan, nan, nan, nan};
  const float b[] = {0, 0, inf, 0, 1, 1, 1, 1};
  s.Push(0, a, 8);
  s.Push(1, b, 8);
  auto step = s.TakeStep();
  ASSERT_TRUE(step);
  // The NaN is skipped, so the mean of 1, 3 and 2 is 2. The infinity in b makes its mean infinite.
  EXPECT_DOUBLE_EQ((*step)[0], 2.0);
  EXPECT_EQ((*step)[1], inf);
  step = s.TakeStep();
  ASSERT_TRUE(step);
  EXPECT_DOUBLE_EQ((*step)[0], 2.0) << "a step of no reading keeps the latest";
  EXPECT_DOUBLE_EQ((*step)[1], 1.0);

  s.Reset(0);
  s.Push(0, a, 2);
  // The NaN after 1 is skipped.
  EXPECT_DOUBLE_EQ(s.TakeSinceLast()[0], 1.0);
  s.Push(0, a + 4, 2);
  // Two NaNs give no reading, so 1 stays.
  EXPECT_DOUBLE_EQ(s.TakeSinceLast()[0], 1.0);
}

} // namespace
