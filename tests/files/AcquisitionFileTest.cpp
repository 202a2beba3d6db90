/*
 * Tests the acquisition file format and its open and save commands, from bit-for-bit round trips
 * to each kind of damaged or refused file. TRunState snapshots the run in memory and compares it
 * by bits, so a refused file can be shown to have changed nothing. Save and Open queue the chosen
 * name on the scripted dialogs before running the command. Actions count how often opening reaches
 * its x-value and display steps. The patches below rely on this header layout: version at byte 0,
 * sample count at 4, step at 8 and serial at 24, followed by 16 bytes per sample.
 */
#include "files/FilesFixture.h"

#include "acquisition/AcquisitionRun.h"
#include "files/OpenSaveExport.h"
#include "platform/Application.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Copies the four bytes of v in the machine's own byte order, the order in which the saved file's
// 32-bit fields are compared and patched here.
std::string Int32Bytes(std::int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

// The run in memory: everything a damaged file must leave as it was.
struct TRunState {
  double Step, Total;
  std::int32_t Serial;
  int Points;
  TDataArray X1, X20;
  std::vector<double> X0, Y0;

  bool operator==(const TRunState& o) const {
    const auto same = [](const std::vector<double>& a, const std::vector<double>& b) {
      // memcmp compares doubles by their bits, so a NaN equals itself and -0.0 differs from 0.0;
      // operator== would fail on the NaN saved in the first test and miss a lost sign.
      return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
    };
    return std::memcmp(&Step, &o.Step, 8) == 0 && std::memcmp(&Total, &o.Total, 8) == 0 && Serial == o.Serial &&
           Points == o.Points && same(X1, o.X1) && same(X20, o.X20) && same(X0, o.X0) && same(Y0, o.Y0);
  }
};

class AcquisitionFile : public FilesTest {
protected:
  // Snapshot of step, total time, serial, point count, both channel stores and the chart's first x
  // and y series.
  TRunState State() const {
    const TSignal& s = Chart->Signal();
    return {TimeStep, TotalTime, SerialNumber, s.NbPts(), LineX1Data, LineX20Data, s.XData[0], s.YData[0]};
  }

  // The name must be queued before the command runs, because its file dialog takes the script's
  // front entry.
  void Save(const std::string& chosen) {
    Dialogs->AnswerFile(chosen);
    Guarded([&] { SaveAcquisitionFile(SaveDialog, *Chart); });
  }
  void Open(const std::string& chosen) {
    Dialogs->AnswerFile(chosen);
    OpenAcquisitionFile(OpenDialog, *Chart, Actions);
  }
  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& m : Dialogs->Messages()) texts.push_back(m.Text);
    return texts;
  }

  TFileDialog SaveDialog{TFileDialogKind::Save}, OpenDialog{TFileDialogKind::Open};
  int XValuesRuns = 0, DisplayRuns = 0;
  // Rewrites the x values of series 0 and 1 as i × TimeStep (point 2047 at step 0.01 gets 20.47);
  // the counter shows whether the command reached this step.
  TOpenActions Actions{[this] {
                         ++XValuesRuns;
                         TSignal& s = Chart->Signal();
                         for (int i = 0; i < s.NbPts(); ++i) {
                           s.SetXData(0, i, i * TimeStep);
                           s.SetXData(1, i, i * TimeStep);
                         }
                       },
                       [this] {
                         // Counts the display step and copies the channel stores into the chart's
                         // signal.
                         ++DisplayRuns;
                         CopyChannelsToSignal(Chart->Signal());
                       }};
};

// 2048 samples take 28 + 2048 × 16 = 32796 bytes; -0.0, the smallest denormal and a NaN must
// survive the trip unchanged.
TEST_F(AcquisitionFile, A2048PointRunIs32796BytesAndComesBackBitForBit) {
  MakeRun(2048);
  LineX1Data[0] = -0.0;
  LineX1Data[1] = std::numeric_limits<double>::denorm_min();
  LineX20Data[2] = std::numeric_limits<double>::quiet_NaN();
  // The separator is ',' before both the save and the open, and it must read '.' after each one.
  SetDecimalSeparator(',');
  Save(Path("run.qndr"));
  const std::string bytes = Slurp(Path("run.qndr"));
  ASSERT_EQ(bytes.size(), 32796u);
  // Bytes 0–3 hold the version and bytes 4–7 the sample count, the fields the patching tests below
  // replace.
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x03\x00\x00\x00\x00\x08\x00\x00", 8));
  EXPECT_EQ(bytes.substr(24, 4), Int32Bytes(1234));
  EXPECT_EQ(DecimalSeparator(), '.');
  const TRunState saved = State();

  // A 10-point run and serial 99 give every field another value, so the checks below pass only if
  // the file supplied them.
  ResetAcquisition();
  MakeRun(10, 0.5);
  SerialNumber = 99;
  SetDecimalSeparator(',');
  Open(Path("run.qndr"));
  TRunState read = State();
  EXPECT_EQ(read.X1.size(), 2048u);
  EXPECT_EQ(std::memcmp(read.X1.data(), saved.X1.data(), 2048 * 8), 0);
  EXPECT_EQ(std::memcmp(read.X20.data(), saved.X20.data(), 2048 * 8), 0);
  EXPECT_EQ(SerialNumber, 1234);
  EXPECT_EQ(TimeStep, 0.01);
  // The total is (points − 1) × step: 2047 × 0.01.
  EXPECT_EQ(TotalTime, 2047 * 0.01);
  EXPECT_EQ(Chart->Signal().Width(), TotalTime);
  EXPECT_EQ(Chart->Signal().XData[0][2047], 2047 * 0.01);
  EXPECT_EQ(XValuesRuns, 1);
  EXPECT_EQ(DisplayRuns, 1);
  EXPECT_EQ(DecimalSeparator(), '.');
  EXPECT_TRUE(Dialogs->Messages().empty());
  // One hourglass and arrow pair for the save, then one for the open.
  EXPECT_EQ(Dialogs->Cursors(),
            (std::vector<TCursor>{TCursor::HourGlass, TCursor::Arrow, TCursor::HourGlass, TCursor::Arrow}));

  for (const TFileDialog* d : {&SaveDialog, &OpenDialog}) {
    EXPECT_EQ(d->Options, 1030u);
    EXPECT_EQ(d->DefaultExt, "qndr");
    EXPECT_EQ(d->Filter, "Quindral (*.qndr)|*.qndr");
    EXPECT_EQ(d->FilterIndex, 1);
  }
  ASSERT_EQ(Dialogs->Asked().size(), 2u);
  // The save dialog opens with "*.qndr" as its name; the open dialog comes second.
  EXPECT_EQ(Dialogs->Asked()[0].File.FileName, "*.qndr");
  EXPECT_EQ(Dialogs->Asked()[0].File.Kind, TFileDialogKind::Save);
  EXPECT_EQ(Dialogs->Asked()[1].File.Kind, TFileDialogKind::Open);
}

// Versions below 3 raise one box offering Abort, Retry and Ignore; whichever is chosen, the run
// stays in memory.
TEST_F(AcquisitionFile, OldVersionsShowTheMessageAndKeepTheRunInMemory) {
  MakeRun(6);
  Save(Path("run.qndr"));
  const std::string valid = Slurp(Path("run.qndr"));
  const struct {
    std::int32_t Version;
    TModalResult Answer;
  } cases[] = {{2, TModalResult::Retry}, {0, TModalResult::Ignore}, {-1, TModalResult::Abort}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Version);
    // Only the version field changes, so the rest of the file is a valid run.
    WriteBytes(Path("old.qndr"), Int32Bytes(c.Version) + valid.substr(4));
    MakeRun(16, 0.02);
    // A total that disagrees with 16 points at 0.02 s: opening recomputes it as 15 × 0.02 = 0.3.
    TotalTime = 1.0;
    const TRunState before = State();
    const auto asked = Dialogs->Messages().size();
    Dialogs->AnswerFile(Path("old.qndr"));
    // The box comes after the file dialog, so its answer is queued second.
    Dialogs->Answer(c.Answer);
    OpenAcquisitionFile(OpenDialog, *Chart, Actions);
    ASSERT_EQ(Dialogs->Messages().size(), asked + 1);
    const auto box = Dialogs->Messages().back();
    EXPECT_EQ(box.Text, "Old file format.");
    EXPECT_EQ(box.Type, TMsgDlgType::Information);
    EXPECT_EQ(box.Buttons, (TMsgDlgButtons{TMsgDlgBtn::Abort, TMsgDlgBtn::Retry, TMsgDlgBtn::Ignore}));
    TRunState after = State();
    EXPECT_EQ(after.Total, 15 * 0.02); // recomputed from the points in memory
    // The total is the only field allowed to change, so it is copied back before comparing the
    // whole state.
    after.Total = before.Total;
    EXPECT_TRUE(after == before);
  }
  // The display step runs once per case, even though the file was refused.
  EXPECT_EQ(DisplayRuns, 3);
}

TEST_F(AcquisitionFile, LaterVersionsReadAndSavingAgainWritesVersionThreeWithTheFilesSerial) {
  MakeRun(5);
  SerialNumber = 4321;
  Save(Path("run.qndr"));
  const std::string valid = Slurp(Path("run.qndr"));
  // Version 4 with bytes after the last sample still reads without a message.
  WriteBytes(Path("v4.qndr"), Int32Bytes(4) + valid.substr(4) + "trailing bytes");
  MakeRun(9);
  SerialNumber = 1;
  Open(Path("v4.qndr"));
  EXPECT_EQ(Chart->Signal().NbPts(), 5);
  EXPECT_EQ(SerialNumber, 4321);
  EXPECT_TRUE(Dialogs->Messages().empty());
  Save(Path("again.qndr"));
  // The new bytes equal the original version-3 file: the version written is 3 and the serial is
  // the file's 4321, not the 1 set before opening.
  EXPECT_EQ(Slurp(Path("again.qndr")), valid);
}

TEST_F(AcquisitionFile, EveryTruncationIsRefusedBeforeAnythingChanges) {
  MakeRun(6);
  Save(Path("run.qndr"));
  const std::string valid = Slurp(Path("run.qndr"));
  // 6 samples: 28 + 6 × 16 = 124 bytes.
  ASSERT_EQ(valid.size(), 124u);
  MakeRun(3, 0.02);
  SerialNumber = 77;
  const TRunState before = State();
  const int descriptors = OpenDescriptors();
  // Each length from 0 to 123 adds exactly one error, so a message's index equals the length that
  // caused it.
  for (std::size_t length = 0; length < valid.size(); ++length) {
    SCOPED_TRACE(length);
    WriteBytes(Path("cut.qndr"), valid.substr(0, length));
    const auto asked = Dialogs->Messages().size();
    Open(Path("cut.qndr"));
    ASSERT_EQ(Dialogs->Messages().size(), asked + 1);
    EXPECT_EQ(Dialogs->Messages().back().Type, TMsgDlgType::Error);
    EXPECT_TRUE(State() == before);
    EXPECT_EQ(Dialogs->Cursors().back(), TCursor::Arrow);
    // The descriptor count is unchanged, so the file is closed on every failure.
    EXPECT_EQ(OpenDescriptors(), descriptors);
  }
  EXPECT_EQ(XValuesRuns, 0); // an error ends the command before the display steps
  const std::vector<std::string> texts = MessageTexts();
  // An empty file gets a different text from the later cuts.
  EXPECT_EQ(texts[0], "Read beyond end of file.");
  // At 10 bytes the file is shorter than the 28-byte header.
  EXPECT_EQ(texts[10], "\"cut.qndr\" is not a run Quindral can read. The file is damaged: it holds 10 bytes, fewer "
                       "than its header of 28.");
  // At 123 bytes the file is one byte short of its 6 samples.
  EXPECT_EQ(
      texts[123],
      "\"cut.qndr\" is not a run Quindral can read. The file is damaged: 6 samples need 124 bytes, it holds 123.");
}

TEST_F(AcquisitionFile, ACountThatIsNegativeOrBeyondTheFileIsRefused) {
  MakeRun(6);
  Save(Path("run.qndr"));
  const std::string valid = Slurp(Path("run.qndr"));
  const TRunState before = State();
  for (std::int32_t count :
       {-1, std::numeric_limits<std::int32_t>::min(), 7, std::numeric_limits<std::int32_t>::max()}) {
    SCOPED_TRACE(count);
    // Only the count field changes: negative counts, and counts larger than the 124 bytes can
    // hold.
    WriteBytes(Path("bad.qndr"), valid.substr(0, 4) + Int32Bytes(count) + valid.substr(8));
    Open(Path("bad.qndr"));
    EXPECT_TRUE(State() == before);
  }
  const std::vector<std::string> texts = MessageTexts();
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0], "\"bad.qndr\" is not a run Quindral can read. The file is damaged: it announces -1 samples.");
  // Index 2 is the count 7: 28 + 7 × 16 = 140 bytes needed.
  EXPECT_EQ(
      texts[2],
      "\"bad.qndr\" is not a run Quindral can read. The file is damaged: 7 samples need 140 bytes, it holds 124.");
}

// A step no run can have had blanked the chart and carried into the next run (a negative
// step recorded backwards and left no journal to recover): the file is damaged, as a journal
// with such a step is.
TEST_F(AcquisitionFile, AStepThatIsNotAPositiveNormalNumberIsRefused) {
  MakeRun(6);
  Save(Path("run.qndr"));
  const std::string valid = Slurp(Path("run.qndr"));
  MakeRun(3, 0.02);
  const TRunState before = State();
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const struct {
    double Step;
    const char* Shown;
  } steps[] = {{nan, "nan"},
               {-nan, "-nan"},
               {inf, "inf"},
               {-inf, "-inf"},
               {0.0, "0"},
               {-0.0, "-0"},
               {-0.01, "-0.01"},
               {std::numeric_limits<double>::denorm_min(), "4.94066e-324"},
               {std::numeric_limits<double>::min() / 2, "1.11254e-308"},
               // longer than any step a board can be given
               {1e300, "1e+300"},
               {1e308, "1e+308"},
               {3436.0, "3436"}};
  for (const auto& c : steps) {
    SCOPED_TRACE(c.Shown);
    std::string bytes = valid;
    std::memcpy(bytes.data() + 8, &c.Step, 8);
    WriteBytes(Path("step.qndr"), bytes);
    const auto asked = Dialogs->Messages().size();
    Open(Path("step.qndr"));
    ASSERT_EQ(Dialogs->Messages().size(), asked + 1);
    EXPECT_EQ(Dialogs->Messages().back().Text,
              std::string("\"step.qndr\" is not a run Quindral can read. The file is damaged: its time step is ") +
                  c.Shown + " s.");
    EXPECT_TRUE(State() == before);
  }
  // Each refusal comes before the x-value step runs.
  EXPECT_EQ(XValuesRuns, 0);

  // the smallest normal step and the longest a board can be given are ones a file may hold
  for (const double step : {std::numeric_limits<double>::min(), std::numeric_limits<std::int32_t>::max() / 625000.0}) {
    SCOPED_TRACE(step);
    std::string bytes = valid;
    std::memcpy(bytes.data() + 8, &step, 8);
    WriteBytes(Path("step.qndr"), bytes);
    const auto asked = Dialogs->Messages().size();
    Open(Path("step.qndr"));
    EXPECT_EQ(Dialogs->Messages().size(), asked);
    EXPECT_EQ(TimeStep, step);
    EXPECT_EQ(Chart->Signal().NbPts(), 6);
  }
}

// No run holds more than the longest one's store; a file that announces more is refused
// before a sample is read, even when it holds all it announces.
TEST_F(AcquisitionFile, ACountBeyondTheLongestRunIsRefusedWhateverTheFileHolds) {
  MakeRun(3, 0.02);
  const TRunState before = State();
  // 250006 is one more than MaxRunPoints; RunFile writes all of those samples, so the refusal
  // rests on the count alone.
  WriteBytes(Path("long.qndr"), RunFile(MaxRunPoints + 1, 1.0));
  Open(Path("long.qndr"));
  EXPECT_TRUE(State() == before);
  ASSERT_EQ(MessageTexts().size(), 1u);
  EXPECT_EQ(MessageTexts()[0], "\"long.qndr\" is not a run Quindral can read. The file is damaged: it announces 250006 "
                               "samples, more than the 250005 of the "
                               "longest run.");

  // Exactly MaxRunPoints samples are accepted, and the message count stays at 1.
  WriteBytes(Path("longest.qndr"), RunFile(MaxRunPoints, 1.0));
  Open(Path("longest.qndr"));
  EXPECT_EQ(MessageTexts().size(), 1u);
  EXPECT_EQ(Chart->Signal().NbPts(), MaxRunPoints);
  EXPECT_EQ(LineX20Data.back(), 100.0 + MaxRunPoints);
}

// A run stopped before its first sample saves no sample; opened again it lasts 0 s, and the
// next run is planned from that, not from a negative time.
TEST_F(AcquisitionFile, AnEmptyRunOpensAsLastingNoTime) {
  MakeRun(3, 0.02);
  WriteBytes(Path("empty.qndr"), RunFile(0, 1.0));
  Open(Path("empty.qndr"));
  EXPECT_TRUE(MessageTexts().empty());
  EXPECT_EQ(Chart->Signal().NbPts(), 0);
  // The total is 0 rather than (0 − 1) × step.
  EXPECT_EQ(TotalTime, 0.0);
}

TEST_F(AcquisitionFile, ANameWithoutTheExactExtensionDoesNothingAndSaysWhichIsNeeded) {
  MakeRun(4);
  // The extension test is case-sensitive, so ".QNDR" is refused like ".csv", and neither save
  // creates a file.
  Save(Path("run.QNDR"));
  Save(Path("run.csv"));
  EXPECT_TRUE(FolderEntries(Folder.path().toStdString()).empty());
  Open(Path("run.QNDR"));
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Nothing was saved: the file name must end with \".qndr\".",
                                                      "Nothing was saved: the file name must end with \".qndr\".",
                                                      "Nothing was read: the file name must end with \".qndr\"."}));
  // There are no cursor changes: each refusal comes before the hourglass.
  EXPECT_TRUE(Dialogs->Cursors().empty());
  // Open goes on with its display steps, as after a cancelled dialog.
  EXPECT_EQ(XValuesRuns, 1);
  // An empty name is a cancelled dialog: the display steps still run and no message appears.
  Open("");
  EXPECT_EQ(XValuesRuns, 2);
  EXPECT_EQ(DisplayRuns, 2);
  Save("");
  // Cancelling the save adds no message either.
  EXPECT_EQ(Dialogs->Messages().size(), 3u);
}

// Writing beside the target: a save that fails leaves the old file and nothing else.
TEST_F(AcquisitionFile, AFailedSaveLeavesTheOldFileIntactAndNoTemporaryFile) {
  MakeRun(8);
  const std::string oldRun = "an older run";
  std::filesystem::create_directory(Path("small"));
  std::filesystem::create_directory(Path("locked"));
  TSmallFileSystem small(Path("small"), 64);
  TSmallFileSystem locked(Path("locked"), 64);
  if (!small.Mounted()) GTEST_SKIP() << "needs the right to mount a small file system";
  WriteBytes(Path("small/run.qndr"), oldRun);
  WriteBytes(Path("locked/run.qndr"), oldRun);
  ASSERT_TRUE(locked.MakeReadOnly());
  // /dev/full fails every write with "No space left on device".
  std::filesystem::create_symlink("/dev/full", Path("full.qndr"));
  // 250005 × 16 + 28 = 4000108 bytes.
  MakeRun(250005); // 4 MB: more than the small file system holds

  const struct {
    std::string Target, Cause;
  } cases[] = {{Path("small/run.qndr"), "No space left on device"},
               {Path("locked/run.qndr"), "Read-only file system"},
               {Path("missing/run.qndr"), "No such file or directory"},
               {Path("full.qndr"), "No space left on device"}};
  const int descriptors = OpenDescriptors();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Target);
    const auto folderOf = std::filesystem::path(c.Target).parent_path().string();
    // The folder is listed before the save; an equal listing afterwards shows no temporary file
    // was left behind. A folder that does not exist has nothing to compare.
    const auto entries = std::filesystem::exists(folderOf) ? FolderEntries(folderOf) : std::vector<std::string>{};
    Save(c.Target);
    ASSERT_FALSE(Dialogs->Messages().empty());
    const std::string text = Dialogs->Messages().back().Text;
    // The message gives both the system's cause and the target path.
    EXPECT_NE(text.find(c.Cause), std::string::npos) << text;
    EXPECT_NE(text.find(c.Target), std::string::npos) << text;
    if (std::filesystem::exists(folderOf)) {
      EXPECT_EQ(FolderEntries(folderOf), entries);
    }
    EXPECT_EQ(OpenDescriptors(), descriptors);
    EXPECT_EQ(Dialogs->Cursors().back(), TCursor::Arrow);
  }
  EXPECT_EQ(Slurp(Path("small/run.qndr")), oldRun);
  EXPECT_EQ(Slurp(Path("locked/run.qndr")), oldRun);
  // The device behind the link is still a character device after the failed save.
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

TEST_F(AcquisitionFile, SavingOverAGoodFileReplacesItWhole) {
  MakeRun(100);
  Save(Path("run.qndr"));
  MakeRun(3);
  Save(Path("run.qndr"));
  // 28 + 16 × 3 = 76 bytes: nothing of the 100-sample file remains.
  EXPECT_EQ(Slurp(Path("run.qndr")).size(), 28u + 16u * 3u);
  EXPECT_EQ(FolderEntries(Folder.path().toStdString()), std::vector<std::string>{"run.qndr"});
  // The replaced file stays readable by other users.
  EXPECT_EQ(std::filesystem::status(Path("run.qndr")).permissions() & std::filesystem::perms::others_read,
            std::filesystem::perms::others_read);
}

} // namespace
