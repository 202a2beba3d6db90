#include "MainWindowFixture.h"

#include "acquisition/RunJournal.h"

#include <QLineEdit>

#include <filesystem>
#include <limits>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A window whose runs are journaled into a fresh folder.
class RunRecoveryTest : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    Folder = fs::temp_directory_path() / ("quindral_recovery_" + std::to_string(getpid()) + "_" + info->name());
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    Path = (Folder / "run.journal").string();
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    fs::remove_all(Folder);
  }

  void StartJournaled() {
    Window = std::make_unique<TfrmMain>();
    Window->SetJournalPath(Path);
    Window->show();
    Window->resize(Window->minimumSize());
    for (int k = 0; k < 100 && !Window->StartupDone() && Window->isVisible(); ++k) QApplication::processEvents();
  }

  // What a crash leaves: the samples handed over, no end record.
  void LeaveJournal(int samples, bool finished, double step = 0.02) {
    TRunJournal journal;
    journal.Begin(Path, TJournalHeader{step, 777, 1765843200000});
    for (int i = 0; i < samples; ++i) journal.Append(i * 0.5, 100.0 - i);
    journal.Flush();
    if (finished) journal.Finish();
  }

  fs::path Folder;
  std::string Path;
};

TEST_F(RunRecoveryTest, AnUnfinishedRunIsRecoveredAsIfOpenedFromAFile) {
  FakeBoard::Serial = 1234;
  LeaveJournal(45, false);
  Dialogs->Answer(TModalResult::Yes);
  StartJournaled();
  const auto asked = Dialogs->Messages();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Type, TMsgDlgType::Confirmation);
  EXPECT_NE(asked[0].Text.find("did not end (45 samples were kept).\rRecover it?"), std::string::npos) << asked[0].Text;
  EXPECT_EQ(asked[0].Buttons, (TMsgDlgButtons{TMsgDlgBtn::Yes, TMsgDlgBtn::No}));
  ASSERT_EQ(Graph().Signal().NbPts(), 45);
  ASSERT_EQ(LineX1Data.size(), 45u);
  for (int i = 0; i < 45; ++i) {
    EXPECT_EQ(LineX1Data[i], i * 0.5);
    EXPECT_EQ(Graph().Signal().YData[1][i], 100.0 - i);
    EXPECT_EQ(Graph().Signal().XData[0][i], i * 0.02);
  }
  EXPECT_EQ(TimeStep, 0.02);
  EXPECT_EQ(SerialNumber, 777);
  EXPECT_DOUBLE_EQ(TotalTime, 44 * 0.02);
  EXPECT_EQ(Window->ebxTotalTime->text().toStdString(), "0.88");
  EXPECT_TRUE(fs::exists(Path)); // kept until the next run or a save

  // No file holds the recovered run: closing asks, and saving it forgets the journal.
  EXPECT_TRUE(Window->RunUnsaved());
  Dialogs->Answer(TModalResult::Save);
  Dialogs->AnswerFile((Folder / "recovered.qndr").string());
  EXPECT_TRUE(Window->close());
  EXPECT_EQ(Dialogs->Messages().back().Text, "Save the recorded run before closing?");
  EXPECT_EQ(fs::file_size(Folder / "recovered.qndr"), 28u + 16u * 45u);
  EXPECT_FALSE(fs::exists(Path));
}

TEST_F(RunRecoveryTest, DeclinedRecoveryForgetsTheJournal) {
  LeaveJournal(45, false);
  Dialogs->Answer(TModalResult::No);
  StartJournaled();
  EXPECT_EQ(Dialogs->Messages().size(), 1u);
  EXPECT_EQ(Graph().Signal().NbPts(), 2048);
  EXPECT_FALSE(fs::exists(Path));
}

TEST_F(RunRecoveryTest, NothingIsOfferedForARunThatEndedOrLeftNoSample) {
  for (const auto& [samples, finished] : {std::pair{45, true}, std::pair{0, false}}) {
    LeaveJournal(samples, finished);
    StartJournaled();
    EXPECT_TRUE(Dialogs->Messages().empty()) << samples;
  }
}

// The same rule as for a run file: a step no run can have had.
TEST_F(RunRecoveryTest, NothingIsOfferedForAStepThatIsNotAPositiveNormalNumber) {
  for (double step : {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity(), 0.0, -0.01,
                      std::numeric_limits<double>::denorm_min()}) {
    LeaveJournal(45, false, step);
    StartJournaled();
    EXPECT_TRUE(Dialogs->Messages().empty()) << step;
    EXPECT_EQ(Graph().Signal().NbPts(), 2048) << step;
  }
}

TEST_F(RunRecoveryTest, TheWindowsRunIsJournaled) {
  StartJournaled();
  Window->Execute(Window->StartRealTime);
  TJournalContent run;
  ASSERT_TRUE(ReadRunJournal(Path, run));
  EXPECT_TRUE(run.Finished);
  ASSERT_EQ(run.LineX1.size(), 1004u);
  EXPECT_EQ(run.LineX1[1003], LineX1Data[1003]);
  EXPECT_EQ(run.LineX20[500], LineX20Data[500]);
}

} // namespace
