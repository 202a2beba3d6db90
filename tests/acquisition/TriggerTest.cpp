#include "acquisition/Trigger.h"
#include "acquisition/SimulatedSamples.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<TTriggerSample> Served(Waveform shape, std::int32_t step, std::int64_t count) {
  TSimulatedSignal signal(shape);
  std::vector<TTriggerSample> served;
  for (std::int64_t i = 0; i < count; ++i) served.push_back(ServedSample(signal, i, step));
  return served;
}

// The sample that fired, or -1; `manualAt` asks for the manual trigger before that sample.
std::int64_t FeedUntilFired(TTriggerDetector& trigger, const std::vector<TTriggerSample>& samples,
                            std::int64_t manualAt = -1) {
  for (const TTriggerSample& s : samples) {
    if (s.Index == manualAt) trigger.TriggerNow();
    if (trigger.Feed(s, s.Channel1)) return s.Index;
  }
  return -1;
}

std::vector<TTriggerSample> Slice(const std::vector<TTriggerSample>& all, std::size_t from, std::size_t to) {
  return {all.begin() + static_cast<std::ptrdiff_t>(from), all.begin() + static_cast<std::ptrdiff_t>(to)};
}

// The square is high (80 %) for the first second of every two: at 10 ms it falls at sample
// 100 and rises at 200. A rising trigger sees the high start only after the fall.
TEST(Trigger, FiresOnTheSquareWaveWithItsPreTriggerAsServed) {
  const auto served = Served(Waveform::Square, DefaultStepUnits, 400);
  for (const bool falling : {false, true}) {
    SCOPED_TRACE(falling ? "falling" : "rising");
    TTriggerDetector trigger({TTriggerSource::Channel1, falling, 50.0, 5.0, 0.5, 0.0}, 0.01, 1004);
    trigger.Arm(0.0);
    EXPECT_EQ(trigger.PreTriggerCapacity(), 50u);
    trigger.Feed(served[0], served[0].Channel1);
    EXPECT_EQ(trigger.State(), falling ? TTriggerState::Waiting : TTriggerState::Arming);
    const std::int64_t zero = falling ? 100 : 200;
    EXPECT_EQ(FeedUntilFired(trigger, Slice(served, 1, served.size())), zero);
    EXPECT_EQ(trigger.State(), TTriggerState::Fired);
    EXPECT_FALSE(trigger.Manual());
    EXPECT_EQ(trigger.Zero(), served[zero]);
    EXPECT_EQ(trigger.PreTrigger(), Slice(served, zero - 50, zero));
    // fired once: what follows changes nothing
    EXPECT_FALSE(trigger.Feed(served[zero + 200], served[zero + 200].Channel1));
    EXPECT_EQ(trigger.Zero(), served[zero]);
  }
}

TEST(Trigger, NoiseInsideTheHysteresisNeverFires) {
  const struct {
    bool Falling;
    double Hysteresis;
    std::vector<double> Values;
    std::int64_t Fires;
  } cases[] = {
      {false, 2.0, {51, 49, 51, 49.5, 50.5, 48.5, 51, 50}, -1}, // noise around the level
      {false, 0.0, {51, 49, 51, 49.5, 50.5, 48.5, 51, 50}, 2},  // the same without a band
      {false, 2.0, {48, 50, 52}, -1},                           // the band's edge is not beyond it
      {false, 2.0, {52, 47.9, 49.9, 49, 50}, 4},                // beyond, then at the level
      {true, 2.0, {49, 51, 49, 51.5, 48.5}, -1},
      {true, 2.0, {49, 52.1, 50.1, 51, 50}, 4},
  };
  for (const auto& c : cases) {
    TTriggerDetector trigger({TTriggerSource::Channel1, c.Falling, 50.0, c.Hysteresis, 0.0, 0.0}, 0.01, 1004);
    trigger.Arm(0.0);
    std::vector<TTriggerSample> samples;
    for (std::size_t i = 0; i < c.Values.size(); ++i)
      samples.push_back({static_cast<std::int64_t>(i), 0.01 * static_cast<double>(i), c.Values[i], 0.0});
    EXPECT_EQ(FeedUntilFired(trigger, samples), c.Fires) << c.Falling << " " << c.Hysteresis << " " << c.Values[1];
  }
}

// A delay of 1.5 s hides the fall at 1 s: the trigger fires at the next one, at 3 s, and its
// pre-trigger holds samples taken during the delay.
TEST(Trigger, TheStartDelayCountsDownBeforeTheLevelIsWatched) {
  const auto served = Served(Waveform::Square, DefaultStepUnits, 400);
  TTriggerDetector trigger({TTriggerSource::Channel1, true, 50.0, 5.0, 0.5, 1.5}, 0.01, 1004);
  trigger.Arm(0.0);
  const std::optional<TQuantity> volts = VoltsQuantity(0.0, 10.0);
  ASSERT_TRUE(volts);
  FeedUntilFired(trigger, Slice(served, 0, 26));
  EXPECT_EQ(trigger.State(), TTriggerState::Delaying);
  EXPECT_EQ(trigger.DelaySecondsLeft(0.25), 2);
  EXPECT_EQ(trigger.DelaySecondsLeft(1.0), 1);
  EXPECT_EQ(TriggerWaitingText(trigger, 0.25, "Gain x1", *volts),
            "Starting in 2 s, then waiting: Gain x1 falling through 5.000 V");
  EXPECT_EQ(FeedUntilFired(trigger, Slice(served, 26, served.size())), 300);
  EXPECT_EQ(trigger.DelaySecondsLeft(3.0), 0);
  EXPECT_EQ(trigger.PreTrigger(), Slice(served, 250, 300));
}

TEST(Trigger, TheManualTriggerStartsNowAndKeepsWhatWasServed) {
  const auto served = Served(Waveform::Square, DefaultStepUnits, 400);
  const std::optional<TQuantity> volts = VoltsQuantity(0.0, 10.0);
  ASSERT_TRUE(volts);
  for (const std::int64_t at : {120, 10}) {
    // a level the square never reaches
    TTriggerDetector trigger({TTriggerSource::Channel1, false, 95.0, 1.0, 0.5, 0.0}, 0.01, 1004);
    trigger.Arm(0.0);
    FeedUntilFired(trigger, Slice(served, 0, 5));
    EXPECT_EQ(TriggerWaitingText(trigger, 0.05, "Gain x1", *volts), "Waiting: Gain x1 rising through 9.500 V");
    EXPECT_EQ(FeedUntilFired(trigger, Slice(served, 5, served.size()), at), at);
    EXPECT_TRUE(trigger.Manual());
    EXPECT_EQ(trigger.PreTrigger(), Slice(served, static_cast<std::size_t>(std::max<std::int64_t>(at - 50, 0)),
                                          static_cast<std::size_t>(at)));
  }
}

TEST(Trigger, ThePreTriggerStaysInsideTheRun) {
  EXPECT_EQ(TTriggerDetector({.PreTrigger = 0.5}, 0.01, 30).PreTriggerCapacity(), 29u);
  EXPECT_EQ(TTriggerDetector({.PreTrigger = 0.0}, 0.01, 30).PreTriggerCapacity(), 0u);
  // the 10 ms default run: a second before t = 0 leaves the rest of its 1004 samples after
  EXPECT_EQ(TTriggerDetector({.PreTrigger = 1.0}, 0.01, 1004).PreTriggerCapacity(), 100u);
}

TEST(Trigger, TheSettingsComeBackAndDamagedOnesKeepTheirDefaults) {
  QTemporaryDir dir;
  QSettings settings(dir.filePath("settings.ini"), QSettings::IniFormat);
  const TTriggerSettings set{TTriggerSource::Input, true, 0.1 + 0.2, 1.5, 0.5, 3.0};
  WriteTriggerSettings(settings, set);
  EXPECT_EQ(ReadTriggerSettings(settings), set);
  settings.setValue("Trigger/Source", 7);
  settings.setValue("Trigger/Level", "abc");
  settings.setValue("Trigger/Hysteresis", "-1");
  const TTriggerSettings read = ReadTriggerSettings(settings);
  const TTriggerSettings defaults;
  EXPECT_EQ(read.Source, defaults.Source);
  EXPECT_EQ(read.Level, defaults.Level);
  EXPECT_EQ(read.Hysteresis, defaults.Hysteresis);
  EXPECT_EQ(read.Delay, 3.0);
}

} // namespace
