/*
 * Checks that a run file carrying trigger and late-sample records encodes and decodes back equal,
 * and that setting those records raises its version from 3 to 4. It also checks that LateRecord
 * throws EInOutError for a negative sample index or one of 1 << 33.
 */
#include "files/TimingRecords.h"

#include <gtest/gtest.h>

namespace {

TEST(TimingRecords, ATriggeredRunWithLateSamplesComesBackFromItsFile) {
  TRunFile file;
  file.First.Channel1.assign(104, 20.0);
  file.First.Channel2.assign(104, 100.0);
  file.First.TotalTime = 1.03;
  // Without a trigger or late record, the file is at version 3.
  EXPECT_EQ(RunFileVersion(file.Records), RunFileVersion3);

  const TTriggerSettings settings{TTriggerSource::Channel2, true, 42.5, 1.5, 0.5, 2.0};
  TSampleTiming timing(0.01);
  timing.Reading(7, 0.07, 0.09);
  timing.Missed(103);
  file.Records.First.Trigger = TriggerRecord(settings, false, 50);
  file.Records.First.Late = LateRecord(timing.Marked());
  // With both records set, it needs version 4.
  EXPECT_EQ(RunFileVersion(file.Records), RunFileVersion4);

  const std::optional<TRunFile> read = DecodeRunFile(EncodeRunFile(file));
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, file);
  ASSERT_TRUE(read->Records.First.Trigger);
  EXPECT_EQ(TriggerSettingsOf(*read->Records.First.Trigger), settings);
  EXPECT_EQ(read->Records.First.Trigger->Index, 50);
  EXPECT_FALSE(read->Records.First.Trigger->Manual);
  EXPECT_EQ(TimedSamplesOf(read->Records.First.Late), timing.Marked());
}

TEST(TimingRecords, AMarkOutsideAnyRunIsRefused) {
  EXPECT_THROW(LateRecord({{-1, false}}), EInOutError);
  EXPECT_THROW(LateRecord({{std::int64_t{1} << 33, true}}), EInOutError);
}

} // namespace
