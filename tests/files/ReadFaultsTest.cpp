/*
 * Each reader is fed broken files here: the calibration loader, the colour-spectrum bitmap loader,
 * the run-journal reader and the open command for acquisition files. They get files cut short,
 * files they may not read, and files that go away between the dialog and the open. Each test
 * checks that a report names the cause, that the data already held stays as it was, and that the
 * count of open descriptors ends where it began. TUnprivileged from the fixture makes mode bits
 * refuse even when the tests run as root.
 */
#include "files/FilesFixture.h"

#include "acquisition/Calibration.h"
#include "acquisition/RunJournal.h"
#include "files/OpenSaveExport.h"
#include "platform/Application.h"
#include "platform/BmpFile.h"
#include "platform/Exceptions.h"

#include <QImage>

#include <optional>

namespace {

namespace fs = std::filesystem;

class ReadFaults : public FilesTest {
protected:
  void SetUp() override {
    FilesTest::SetUp();
    // AppPath is the temporary folder with a trailing slash, so the files the readers look for
    // there are the test's own.
    AppPath = Folder.path().toStdString() + "/";
    SerialNumber = 1234;
    // Unprivileged checks can then pass through the folder, so a refusal comes from the file's own
    // mode bits and not from the folder's.
    LetOthersThrough();
  }
};

// Every reader, given each shorter part of a good file: what it holds is kept or refused
// with a reason, and nothing stays open. The run file's own table is in its tests.
TEST_F(ReadFaults, EveryReaderCutAtEveryLength) {
  std::string calibration;
  // Six 32-bit values, each pushed least significant byte first, make a 24-byte good file, so the
  // loop below tries every length from 0 to 23.
  for (std::uint32_t v : {5u, 0x3F800000u, 0x40000000u, 0x40400000u, 0x40800000u, 0x40A00000u})
    for (int k = 0; k < 4; ++k) calibration.push_back(static_cast<char>(v >> (8 * k)));

  QImage picture(7, 2, QImage::Format_RGB32);
  picture.fill(qRgb(10, 20, 30));
  // The good bitmap is written by the same writer the program uses, then read back as bytes so it
  // can be cut at every length.
  WriteBmpFile(Path("good.bmp"), picture);
  const std::string bitmap = Slurp(Path("good.bmp"));

  {
    // The journal lives in its own scope, so it is finished and destroyed before its bytes are
    // read back.
    TRunJournal journal;
    journal.Begin(Path("good.journal"), {0.01, 1234, 1765843200123});
    for (int i = 0; i < 5; ++i) journal.Append(i, 100 - i);
    journal.Finish();
  }
  const std::string journal = Slurp(Path("good.journal"));

  // The count is taken once the good files exist, so only what the readers leave open changes it.
  const int descriptors = OpenDescriptors();
  for (std::size_t length = 0; length < calibration.size(); ++length) {
    SCOPED_TRACE("calibration of " + std::to_string(length) + " bytes");
    WriteBytes(CalibFileName(), calibration.substr(0, length));
    // A value other than the default, so the reset to two zeros is visible after each failed load.
    CalibTable = {9.0f};
    std::vector<std::string> reports;
    LoadCalibration([&](const Exception& e) { reports.push_back(e.what()); });
    EXPECT_EQ(CalibTable, (std::vector<float>{0.0f, 0.0f}));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], DamagedFileReport(CalibFileName(), "Read beyond end of file"));
  }
  TSignal& signal = Chart->Signal();
  WriteBytes(Path("spectrum.bmp"), bitmap);
  // Loading the whole bitmap first gives the table that every failed load below must leave alone.
  signal.LoadColorSpectrum(Path("spectrum.bmp"));
  const auto table = signal.ColorSpectrum;
  ASSERT_EQ(table.front().Color, 0x1E140Au);
  for (std::size_t length = 0; length < bitmap.size(); ++length) {
    SCOPED_TRACE("bitmap of " + std::to_string(length) + " bytes");
    WriteBytes(Path("spectrum.bmp"), bitmap.substr(0, length));
    try {
      signal.LoadColorSpectrum(Path("spectrum.bmp"));
      ADD_FAILURE() << "read";
    } catch (const Exception& e) {
      EXPECT_STRNE(e.what(), "");
    }
    // A cut file throws and leaves the table loaded from the good file unchanged in size and first
    // colour.
    EXPECT_EQ(signal.ColorSpectrum.size(), table.size());
    EXPECT_EQ(signal.ColorSpectrum.front().Color, table.front().Color);
  }
  for (std::size_t length = 0; length < journal.size(); ++length) {
    SCOPED_TRACE("journal of " + std::to_string(length) + " bytes");
    WriteBytes(Path("cut.journal"), journal.substr(0, length));
    TJournalContent content;
    const bool read = ReadRunJournal(Path("cut.journal"), content);
    // The read succeeds exactly when the whole header is there, even with no record after it.
    EXPECT_EQ(read, length >= JournalHeaderSize);
    if (!read) continue;
    // the records wholly within the cut, and no end: a torn run is recovered, never finished
    const std::size_t whole = std::min<std::size_t>((length - JournalHeaderSize) / JournalRecordSize, 5);
    EXPECT_EQ(content.LineX1.size(), whole);
    EXPECT_EQ(content.LineX20.size(), whole);
    EXPECT_FALSE(content.Finished);
  }
  EXPECT_EQ(OpenDescriptors(), descriptors);
}

// A calibration file that is there but may not be read is not called damaged: the user is
// told what keeps it closed, and start-up goes on with the two zeros.
TEST_F(ReadFaults, AnUnreadableCalibrationFileIsReportedAsSuch) {
  // Eight zero bytes, so the load fails only because the file cannot be opened, never because it
  // is short.
  WriteBytes(CalibFileName(), std::string(8, '\0'));
  fs::permissions(CalibFileName(), fs::perms::none);
  CalibTable = {9.0f};
  std::vector<std::string> reports;
  const int descriptors = OpenDescriptors();
  {
    // Only the load runs with unprivileged file access, so the test's own file handling stays as
    // root.
    TUnprivileged reader;
    LoadCalibration([&](const Exception& e) { reports.push_back(e.what()); });
  }
  EXPECT_EQ(CalibTable, (std::vector<float>{0.0f, 0.0f}));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], UnreadableFileReport("Cannot open " + CalibFileName() + ": Permission denied"));
  EXPECT_EQ(reports[0].find("damaged"), std::string::npos);
  EXPECT_EQ(OpenDescriptors(), descriptors);
}

// Dialogs whose chosen file is taken away, or made unreadable, once the dialog has answered.
class TVanishingDialogs : public TScriptedDialogs {
public:
  std::function<void(const std::string&)> AfterAnswer;
  std::string FileDialog(const TFileDialog& dialog) override {
    std::string chosen = TScriptedDialogs::FileDialog(dialog);
    // The hook runs after the scripted answer is chosen and before the caller opens it, so the
    // file can change in that gap.
    if (AfterAnswer) AfterAnswer(chosen);
    return chosen;
  }
};

TEST_F(ReadFaults, AFileLostAfterTheDialogIsReportedAndChangesNothing) {
  MakeRun(6);
  TFileDialog save{TFileDialogKind::Save};
  // A 6-sample run saved first, then replaced in memory by a 3-sample run with step 0.02, so any
  // change made by a failed open shows.
  Dialogs->AnswerFile(Path("good.qndr"));
  ASSERT_TRUE(SaveAcquisitionFile(save, *Chart));
  MakeRun(3, 0.02);
  Dialogs.reset();
  // The fixture owns the dialogs through the base type, so a reference to the derived object is
  // kept to set its hook.
  auto vanishing = std::make_unique<TVanishingDialogs>();
  TVanishingDialogs& dialogs = *vanishing;
  Dialogs = std::move(vanishing);
  // Empty until the permission case emplaces it inside its hook, and reset after each open so
  // every other step runs as before.
  std::optional<TUnprivileged> reader;

  const struct {
    const char* What;
    std::function<void(const std::string&)> Vanish;
    const char* Cause;
  } cases[] = {
      {"removed", [](const std::string& p) { fs::remove(p); }, "No such file or directory"},
      {"replaced by a folder",
       [](const std::string& p) {
         fs::remove(p);
         fs::create_directory(p);
       },
       "Is a directory"},
      {"made unreadable",
       [&](const std::string& p) {
         fs::permissions(p, fs::perms::none);
         reader.emplace(); // the open that follows is refused to an unprivileged user, root too
       },
       "Permission denied"},
  };
  const int descriptors = OpenDescriptors();
  int displays = 0;
  const TOpenActions actions{[&] { ++displays; }, [&] { ++displays; }};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string chosen = Path(std::string(c.What) + ".qndr");
    // Each case gets its own copy of the good file, since each hook destroys or locks the one it
    // is given.
    fs::copy_file(Path("good.qndr"), chosen);
    dialogs.AfterAnswer = c.Vanish;
    dialogs.AnswerFile(chosen);
    // Taken before the open so that exactly one new message, the failure report, is expected.
    const auto asked = dialogs.Messages().size();
    TFileDialog open{TFileDialogKind::Open};
    OpenAcquisitionFile(open, *Chart, actions);
    reader.reset();
    ASSERT_EQ(dialogs.Messages().size(), asked + 1);
    const std::string text = dialogs.Messages().back().Text;
    EXPECT_NE(text.find(c.Cause), std::string::npos) << text;
    EXPECT_NE(text.find(chosen), std::string::npos) << text;
    EXPECT_EQ(Chart->Signal().NbPts(), 3);
    EXPECT_EQ(LineX1Data.size(), 3u);
    EXPECT_DOUBLE_EQ(TimeStep, 0.02);
    EXPECT_EQ(displays, 0); // an error ends the command before the display steps
    EXPECT_EQ(dialogs.Cursors().back(), TCursor::Arrow);
    EXPECT_EQ(OpenDescriptors(), descriptors);
  }
}

} // namespace
