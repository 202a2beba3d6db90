#include "analysis/GainMatch.h"

#include "SimulatedSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <set>

namespace {

constexpr double Level = 100.0 / 4095.0; // one level of channel 1, in percent
constexpr double Pi = 3.14159265358979323846;

// Levels as the board's converter gives them, in percent as the program keeps them.
double Percent(double input) { return TSimulatedSignal::Level(TSimulatedSignal::Scaled(input)) / 4095.0 * 100.0; }

struct TRun {
  std::vector<double> Input, Channel1, Channel2; // Input: what the board saw, in channel 1's percent
};

// A run of `n` samples of `input(i)`, channel 2 reading gain · input + offset before its converter.
TRun MakeRun(int n, const std::function<double(int)>& input, double gain, double offset) {
  TRun run;
  std::uint32_t noise = 777;
  for (int i = 0; i < n; ++i) {
    // a little noise, as a real input has, so that the levels do not repeat in one pattern
    noise = noise * 1664525u + 1013904223u;
    const double x = input(i) + ((noise >> 8) / 16777216.0 - 0.5) * 0.02;
    run.Input.push_back(x);
    run.Channel1.push_back(Percent(x));
    run.Channel2.push_back(Percent(gain * x + offset));
  }
  return run;
}

// The simulated board's own small sine, channel 2 at twenty times channel 1.
TRun SimulatedSmallSine(int n) {
  TSimulatedSignal signal(Waveform::Small);
  TRun run;
  for (int i = 0; i < n; ++i) {
    const TSampleLevels levels = signal.Next(i, TSimulatedSignal::kProgramStep);
    run.Input.push_back(NAN); // the board keeps its input to itself
    run.Channel1.push_back(levels.X1 / 4095.0 * 100.0);
    run.Channel2.push_back(levels.X20 / 4095.0 * 100.0);
  }
  return run;
}

TEST(GainMatch, SyntheticRuns) {
  const struct Case {
    const char* What;
    TRun Run;
    double Gain, Offset;
  } cases[] = {
      {"the simulated board's 2 % sine", SimulatedSmallSine(2000), 20.0, 0.0},
      {"a 2 % sine",
       MakeRun(
           2000, [](int i) { return 2.5 + 2.0 * std::sin(2 * Pi * i / 200); }, 20.0, 0.0),
       20.0, 0.0},
      {"a sine crossing channel 2's saturation",
       MakeRun(
           2000, [](int i) { return 5.0 + 4.5 * std::sin(2 * Pi * i / 200); }, 20.0, 0.0),
       20.0, 0.0},
      {"channel 2 with a 1 % gain error and an offset of 3 levels",
       MakeRun(
           2000, [](int i) { return 2.5 + 2.0 * std::sin(2 * Pi * i / 200); }, 20.2, 3 * Level),
       20.2, 3 * Level},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const TGainMatch match = EstimateGainMatch(c.Run.Channel1, c.Run.Channel2);
    ASSERT_TRUE(match.Estimated);
    EXPECT_GT(match.GainError, 0);
    EXPECT_GT(match.OffsetError, 0);
    // the estimates within two of their standard errors of the truth: one would fail a third of honest runs
    EXPECT_LE(std::abs(match.Gain - c.Gain), 2 * match.GainError) << match.Gain << " ± " << match.GainError;
    EXPECT_LE(std::abs(match.Offset - c.Offset), 2 * match.OffsetError) << match.Offset << " ± " << match.OffsetError;
    // and the errors are those of the fit, not a bound far too wide to mean anything
    EXPECT_LT(match.GainError, 0.01);
    EXPECT_LT(match.OffsetError, Level);

    const std::vector<double> input = MergedInput(c.Run.Channel1, c.Run.Channel2, match);
    ASSERT_EQ(input.size(), c.Run.Channel1.size());
    std::size_t fromChannel2 = 0;
    for (std::size_t i = 0; i < input.size(); ++i) {
      if (!InputFromChannel2(c.Run.Channel2[i])) {
        EXPECT_EQ(input[i], c.Run.Channel1[i]) << i;
        continue;
      }
      ++fromChannel2;
      // within one level of channel 2, on channel 1's scale, of what the board saw
      if (!std::isnan(c.Run.Input[i])) {
        EXPECT_NEAR(input[i], c.Run.Input[i], Level / 20) << i;
      }
    }
    EXPECT_GT(fromChannel2, 0u);
  }
}

TEST(GainMatch, ASmallSinesInputMovesInTwentiethsOfChannel1sSteps) {
  const TRun run = SimulatedSmallSine(2000);
  const TGainMatch match = EstimateGainMatch(run.Channel1, run.Channel2);
  const std::vector<double> input = MergedInput(run.Channel1, run.Channel2, match);
  const auto smallestStep = [](const std::vector<double>& v) {
    double step = INFINITY;
    for (std::size_t i = 1; i < v.size(); ++i)
      if (v[i] != v[i - 1]) step = std::min(step, std::abs(v[i] - v[i - 1]));
    return step;
  };
  EXPECT_NEAR(smallestStep(run.Channel1), Level, 1e-12);
  EXPECT_NEAR(smallestStep(input), Level / 20, Level / 20 * 0.01);
  // every value lies on channel 2's grid of levels, taken back to channel 1's scale
  for (double v : input) {
    const double level = (v * match.Gain + match.Offset) / Level;
    EXPECT_NEAR(level, std::round(level), 1e-6) << v;
  }
  // and the same samples take many more values than channel 1's
  const std::set<double> values1(run.Channel1.begin(), run.Channel1.end()), values(input.begin(), input.end());
  EXPECT_GT(values.size(), 5 * values1.size());
}

TEST(GainMatch, WithoutEnoughOfChannel2TheNominalGainStands) {
  const std::vector<double> saturated(100, 100.0), low(100, 1.0), ramp = {10, 20, 30, 40};
  for (const auto& channel2 : {saturated, low, std::vector<double>{50, 60}, std::vector<double>(50, 50.0)}) {
    const std::vector<double> channel1(channel2.size(), 2.0);
    const TGainMatch match = EstimateGainMatch(channel1, channel2);
    EXPECT_FALSE(match.Estimated);
    EXPECT_EQ(match.Gain, 20.0);
    EXPECT_EQ(match.Offset, 0.0);
    EXPECT_EQ(match.Samples, 0u);
  }
  // channel 1 flat against a moving channel 2 gives no gain either
  EXPECT_FALSE(EstimateGainMatch(std::vector<double>(4, 3.0), ramp).Estimated);
  // a nominal match merges as channel 2 divided by twenty
  EXPECT_EQ(InputValue(2.0, 50.0, TGainMatch{}), 2.5);
  EXPECT_EQ(InputValue(7.3, 98.0, TGainMatch{}), 7.3);
}

} // namespace
