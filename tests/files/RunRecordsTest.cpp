/*
 * Tests the encoder and decoder of the run file, comparing them with the window's own read and
 * write path. A run with nothing beyond version 3 must come out byte for byte as the window writes
 * it. With records, the file is version 4: records are tagged, length-prefixed blocks after the
 * first run's fields, ended by an End record, and runs may nest their own records. The helpers
 * build these byte sequences by hand, in the machine's byte order, so tests can write exact,
 * unknown, truncated or damaged records. The decoder must turn each of these down with an
 * EInOutError, and the encoder must refuse to write what the decoder would refuse.
 */
#include "files/RunRecords.h"

#include "files/FilesFixture.h"
#include "files/OpenSaveExport.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"

#include <cmath>
#include <limits>

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

// The value's object bytes as they lie in memory, sizeof v of them.
template <typename T> std::string Bytes(T v) { return std::string(reinterpret_cast<const char*>(&v), sizeof v); }
std::string U32(std::uint32_t v) { return Bytes(v); }
std::string Text(const std::string& s) { return U32(static_cast<std::uint32_t>(s.size())) + s; }
// A record is its tag, its payload length as a 32-bit value, then the payload, so a record with no
// payload is 8 bytes.
std::string Record(std::uint32_t tag, const std::string& payload) {
  return U32(tag) + U32(static_cast<std::uint32_t>(payload.size())) + payload;
}
const std::string EndRecord = Record(Tag::End, "");

// Values are offset by first so that runs built from different first values differ in every
// sample.
TRunBody Body(int n, double first) {
  TRunBody body{4321, 0.01, (n - 1) * 0.01, {}, {}};
  for (int i = 0; i < n; ++i) {
    body.Channel1.push_back(first + i * 100.0 / 4095);
    body.Channel2.push_back(first + 50 + i * 0.001);
  }
  return body;
}

// With no records the encoder writes version 3, and dropping its 4-byte version leaves the count,
// step, time, serial and channels, which is also the payload a Run record holds.
std::string V3Fields(const TRunBody& body) { return EncodeRunFile({body, {}}).substr(4); }
// A version-4 file of a 4-sample run followed by the given records.
std::string V4(const std::string& records) { return Bytes(std::int32_t{4}) + V3Fields(Body(4, 1)) + records; }

// Channel index, two doubles, then name and unit as length-prefixed texts, in the order the
// decoder reads them.
std::string QuantityPayload(std::uint32_t channel, double a, double b, const std::string& name = "Voltage",
                            const std::string& unit = "V") {
  return U32(channel) + Bytes(a) + Bytes(b) + Text(name) + Text(unit);
}

// Everything the records hold, in every run, with values that show a lost bit.
TRunRecords Everything() {
  TRunRecords r;
  // Values whose last bits matter and non-ASCII texts, so any rounding or re-encoding changes the
  // bytes.
  r.First.Quantities = {TQuantity{"Voltage", "V", 0.05000000000000001, -1.0 / 3},
                        TQuantity{"Température", "°C", -1e-300, 273.15}};
  r.First.Name = "Run 1 — RC";
  r.First.StartMs = 1765843200123;
  r.First.Note = "R = 10 kΩ\nC = 100 µF";
  r.First.Pins = {{0.25, NaN, 0, "release"}, {1.5, 42.0, 1, ""}};
  r.First.Trigger = TRunTrigger{TTriggerCurve::Input, true, false, 61.05, 0.5, 0.5, 2.0, 3};
  r.First.Late = {{0, false}, {2, true}, {3, false}};
  r.First.Input = TInputGains{20.2, 0.0732};
  TStoredRun second{Body(3, 7), {}};
  second.Extras.Quantities[1] = TQuantity{"Current", "A", 2.5, 0};
  second.Extras.Name = "Run 2";
  // An empty run of zero samples is among the extra runs, so a count of zero must round-trip too.
  r.MoreRuns = {second, TStoredRun{Body(0, 0), {}}};
  r.Formulas = {{"Power", "W", "ch1 * ch2 / 1000"}, {"Slope", "V/s", "ddt(ch1, 5)"}};
  r.Experiment = {{"TotalTime", "10"}, {"Instructions", "Drop the magnet."}};
  r.PageTitle = "Lab 3: the discharge";
  return r;
}

class RunRecords : public FilesTest {
protected:
  // The run file the window writes today for the run in memory.
  std::string SavedByTheWindow() {
    // Written through the same ReadWriteAcquisition path the window uses, in its writing
    // direction, into a file of the temporary folder.
    TBinaryFile F;
    F.Rewrite(Path("saved.qndr"));
    ReadWriteAcquisition(F, *Chart, true);
    F.Close();
    return Slurp(Path("saved.qndr"));
  }
};

TEST_F(RunRecords, NothingBeyondVersionThreeIsWrittenAsVersionThreeByteForByte) {
  // Sizes include an empty run and a single sample.
  for (int n : {0, 1, 7, 2048}) {
    MakeRun(n);
    // Negative zeros compare equal to zeros as doubles, so only a byte comparison shows that their
    // sign bit survives.
    LineX20Data.assign(static_cast<std::size_t>(n), -0.0);
    const TRunFile file{{SerialNumber, TimeStep, TotalTime, LineX1Data, LineX20Data}, {}};
    ASSERT_EQ(RunFileVersion(file.Records), 3);
    const std::string bytes = EncodeRunFile(file);
    EXPECT_EQ(bytes, SavedByTheWindow()) << n << " samples";
    EXPECT_EQ(DecodeRunFile(bytes), file);
    // as version 3 has it, what follows the channels is not read
    EXPECT_EQ(DecodeRunFile(bytes + "QUAN and more"), file);
  }
  // a default quantity, set explicitly, is nothing beyond version 3 either
  TRunRecords records;
  records.First.Quantities[1] = PercentQuantity();
  EXPECT_EQ(RunFileVersion(records), 3);
}

TEST_F(RunRecords, EveryRecordComesBackBitForBit) {
  const TRunFile file{Body(4, 1), Everything()};
  const std::string bytes = EncodeRunFile(file);
  ASSERT_EQ(bytes.substr(0, 4), Bytes(std::int32_t{4}));
  const auto read = DecodeRunFile(bytes);
  ASSERT_TRUE(read);
  // written again from what was read: the same bytes, so every double kept its bits (a NaN level too)
  EXPECT_EQ(EncodeRunFile(*read), bytes);
  EXPECT_EQ(read->First, file.First);
  EXPECT_EQ(read->Records.MoreRuns, file.Records.MoreRuns);
  EXPECT_EQ(read->Records.First.Quantities, file.Records.First.Quantities);
  EXPECT_EQ(read->Records.First.Trigger, file.Records.First.Trigger);
  EXPECT_EQ(read->Records.First.Late, file.Records.First.Late);
  EXPECT_EQ(read->Records.Experiment, file.Records.Experiment);
  // A NaN never compares equal, so the first pin's level is checked with isnan rather than by
  // comparing the pins.
  EXPECT_TRUE(std::isnan(read->Records.First.Pins[0].Level));

  // one quantity alone is enough for version 4; its record is the only one before the end
  TRunRecords one;
  one.First.Quantities[0] = *VoltsQuantity(-10, 10);
  const std::string quantity = EncodeRunFile({Body(4, 1), one});
  // The expected file is built by hand: a 4-sample run, one Quantity record for channel 0 with the
  // two doubles 0.2 and -10, then End.
  EXPECT_EQ(quantity, V4(Record(Tag::Quantity, QuantityPayload(0, 0.2, -10)) + EndRecord));
  EXPECT_EQ(DecodeRunFile(quantity)->Records, one);
}

TEST_F(RunRecords, AVersionFourFileOpensInTheVersionThreeReaderAsItsFirstRun) {
  const TRunFile file{Body(5, 2), Everything()};
  WriteBytes(Path("grown.qndr"), EncodeRunFile(file));
  TBinaryFile F;
  F.Reset(Path("grown.qndr"));
  // The window's reader must accept a version-4 file and take only its first run into memory.
  ASSERT_TRUE(ReadWriteAcquisition(F, *Chart, false));
  F.Close();
  EXPECT_EQ(LineX1Data, file.First.Channel1);
  EXPECT_EQ(LineX20Data, file.First.Channel2);
  EXPECT_EQ(SerialNumber, file.First.Serial);
}

TEST_F(RunRecords, UnknownRecordsAreSkippedWhereverTheyAre) {
  const std::string later = Record(RecordTag("ZZZZ"), "from a later version");
  const std::string run2 =
      Record(Tag::Run, V3Fields(Body(2, 3)) + later + Record(Tag::Name, Text("Run 2")) + EndRecord);
  // Unknown records sit before the title, inside the nested run and after it, and none of them
  // stops the read.
  const auto read = DecodeRunFile(V4(later + Record(Tag::Title, Text("T")) + run2 + later + EndRecord));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Records.PageTitle, "T");
  ASSERT_EQ(read->Records.MoreRuns.size(), 1u);
  EXPECT_EQ(read->Records.MoreRuns[0].Body, Body(2, 3));
  EXPECT_EQ(read->Records.MoreRuns[0].Extras.Name, "Run 2");
  // after the end record nothing more is read
  EXPECT_TRUE(DecodeRunFile(V4(EndRecord + "\xff\xff\xff\xff")));
  // nor is a file below version 3, which the window calls the old format
  EXPECT_FALSE(DecodeRunFile(Bytes(std::int32_t{2}) + V3Fields(Body(1, 0))));
}

TEST_F(RunRecords, EveryCutOfTheRecordsIsRefused) {
  const std::string bytes = EncodeRunFile({Body(4, 1), Everything()});
  // 28 bytes of header fields plus 16 per sample for the two double channels, so a 4-sample run
  // ends at 92 bytes, and every cut from there up to one byte short of the whole file falls inside
  // the records.
  const std::size_t fields = 28 + 16 * 4;
  for (std::size_t size = fields; size < bytes.size(); ++size)
    EXPECT_THROW(DecodeRunFile(std::string_view(bytes).substr(0, size)), EInOutError) << size << " bytes";
}

TEST_F(RunRecords, DamagedRecordsAreRefused) {
  const auto quantity = [](const std::string& payload) { return Record(Tag::Quantity, payload); };
  const auto run = [](const std::string& fields, const std::string& records) {
    return Record(Tag::Run, fields + records + EndRecord);
  };
  const std::string run2 = V3Fields(Body(2, 3));
  std::string noStep = run2;
  // Bytes 4 to 11 of the run's fields are the step, just after its 32-bit count, so this run keeps
  // everything but a step of 0.
  noStep.replace(4, 8, Bytes(0.0));
  const struct {
    const char* What;
    std::string Records;
    const char* Said;
  } cases[] = {
      {"no end record", "", "without an end record"},
      {"a length beyond the file", U32(Tag::Title) + U32(0xffffffff) + "abc", "announces 4294967295 bytes"},
      {"an end record with a payload", Record(Tag::End, "x"), "more than its fields"},
      {"a gain of zero", quantity(QuantityPayload(0, 0.0, 1)) + EndRecord, "no usable gain"},
      {"an offset of NaN", quantity(QuantityPayload(1, 1.0, NaN)) + EndRecord, "no usable gain"},
      {"a third channel", quantity(QuantityPayload(2, 1.0, 0)) + EndRecord, "quantity of channel 3"},
      {"a channel twice", quantity(QuantityPayload(0, 2.0, 0)) + quantity(QuantityPayload(0, 3.0, 0)) + EndRecord,
       "two quantities"},
      {"a field more", quantity(QuantityPayload(0, 2.0, 0) + "x") + EndRecord, "more than its fields"},
      {"a field less", quantity(QuantityPayload(0, 2.0, 0).substr(0, 30)) + EndRecord, "cut short"},
      {"a text beyond its limit", Record(Tag::Name, U32(0x7fffffff) + "a") + EndRecord, "longer than 256 bytes"},
      {"a text that is not UTF-8", Record(Tag::Name, Text("R\xff")) + EndRecord, "not UTF-8"},
      {"a title twice", Record(Tag::Title, Text("a")) + Record(Tag::Title, Text("b")) + EndRecord, "twice"},
      {"late samples counted beyond their record", Record(Tag::Late, U32(0x40000000) + Bytes(std::int32_t{0}) + U32(0)),
       "do not fill"},
      {"late samples out of order",
       Record(Tag::Late, U32(2) + Bytes(std::int32_t{2}) + U32(0) + Bytes(std::int32_t{1}) + U32(0)) + EndRecord,
       "out of order"},
      {"a late sample beyond the run", Record(Tag::Late, U32(1) + Bytes(std::int32_t{4}) + U32(1)) + EndRecord,
       "outside the run"},
      {"a trigger beyond the run",
       Record(Tag::Trigger,
              U32(0) + U32(0) + Bytes(50.0) + Bytes(0.0) + Bytes(0.0) + Bytes(0.0) + Bytes(std::int32_t{5})) +
           EndRecord,
       "outside the run"},
      {"a trigger of no known curve",
       Record(Tag::Trigger,
              U32(3) + U32(0) + Bytes(50.0) + Bytes(0.0) + Bytes(0.0) + Bytes(0.0) + Bytes(std::int32_t{0})) +
           EndRecord,
       "no known kind"},
      {"a negative hysteresis",
       Record(Tag::Trigger,
              U32(0) + U32(1) + Bytes(50.0) + Bytes(-1.0) + Bytes(0.0) + Bytes(0.0) + Bytes(std::int32_t{0})) +
           EndRecord,
       "no trigger has"},
      {"a gain of channel 2 below zero", Record(Tag::Input, Bytes(-20.0) + Bytes(0.0)) + EndRecord, "not usable"},
      {"settings named twice",
       Record(Tag::Experiment, U32(2) + Text("k") + Text("1") + Text("k") + Text("2")) + EndRecord, "twice"},
      {"settings counted beyond their record", Record(Tag::Experiment, U32(200) + Text("k") + Text("1")) + EndRecord,
       "announces 200 settings"},
      {"a formula without its text", Record(Tag::Formula, Text("P") + Text("W") + Text("")) + EndRecord, "no formula"},
      {"a run whose count is beyond the longest run", run(Bytes(MaxRunPoints + 1) + run2.substr(4), "") + EndRecord,
       "more than the 250005"},
      {"a run shorter than its count", Record(Tag::Run, Bytes(std::int32_t{3}) + run2.substr(4)) + EndRecord,
       "need 48 bytes"},
      {"a run without a step", run(noStep, "") + EndRecord, "time step is 0 s"},
      {"a run holding a title", run(run2, Record(Tag::Title, Text("t"))) + EndRecord, "only the file holds"},
      {"a run holding a run", run(run2, run(run2, "")) + EndRecord, "only the file holds"},
      {"a run with bytes after its end", Record(Tag::Run, run2 + EndRecord + "x") + EndRecord, "more than its fields"},
      {"a run whose records end early", Record(Tag::Run, run2) + EndRecord, "without an end record"},
  };
  // Every damaged case must throw, with a message that starts with the damaged-file prefix and
  // contains its own phrase.
  for (const auto& c : cases) {
    try {
      DecodeRunFile(V4(c.Records));
      ADD_FAILURE() << c.What << " was read";
    } catch (const EInOutError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Said), std::string::npos) << c.What << ": " << e.what();
      EXPECT_EQ(std::string(e.what()).rfind("The file is damaged: ", 0), 0u) << e.what();
    }
  }
}

TEST_F(RunRecords, WhatWouldBeRefusedIsNeverWritten) {
  const auto refused = [](const TRunRecords& r, const char* said) {
    try {
      EncodeRunFile({Body(4, 1), r});
      ADD_FAILURE() << said << ": written";
    } catch (const EInOutError& e) {
      // The encoder's refusals carry their own prefix, distinct from the decoder's.
      EXPECT_EQ(std::string(e.what()).rfind("The run cannot be saved: ", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find(said), std::string::npos) << e.what();
    }
  };
  TRunRecords r;
  r.First.Quantities[0].A = 0;
  refused(r, "no usable gain");
  r = {};
  r.First.Late = {{3, false}, {1, false}};
  refused(r, "out of order");
  r = {};
  // The first run plus RecordLimit::Runs more is one over the limit; the same count minus one, at
  // the end, is exactly the limit and must be accepted.
  r.MoreRuns.resize(RecordLimit::Runs);
  refused(r, "more than the 100 runs");
  r = {};
  r.PageTitle = std::string(RecordLimit::TitleBytes + 1, 't');
  refused(r, "more than 1024");
  r = {};
  r.MoreRuns.resize(1);
  // The second channel gets one value the first channel lacks, so the two lengths differ by one.
  r.MoreRuns[0].Body.Channel2.push_back(1.0);
  refused(r, "channels differ in length");
  // a file of the most runs it may hold is written and read
  r = {};
  r.MoreRuns.resize(RecordLimit::Runs - 1);
  EXPECT_EQ(DecodeRunFile(EncodeRunFile({Body(1, 0), r}))->Records.MoreRuns.size(), RecordLimit::Runs - 1);
}

} // namespace
