#include "MainWindowFixture.h"

#include "acquisition/RunJournal.h"
#include "files/FilesFixture.h"

#include <QLineEdit>

#include <cstring>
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
    AwaitStartup();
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
  // The samples kept, no more: N and both channels as the journal had them.
  const std::string file = Slurp((Folder / "recovered.qndr").string());
  ASSERT_EQ(file.size(), 28u + 16u * 45u);
  std::int32_t n = 0;
  std::memcpy(&n, file.data() + 4, 4);
  EXPECT_EQ(n, 45);
  for (int i = 0; i < 45; ++i) {
    double x1 = 0.0, x20 = 0.0;
    std::memcpy(&x1, file.data() + 28 + 8 * i, 8);
    std::memcpy(&x20, file.data() + 28 + 8 * (45 + i), 8);
    EXPECT_EQ(x1, i * 0.5) << i;
    EXPECT_EQ(x20, 100.0 - i) << i;
  }
  EXPECT_FALSE(fs::exists(Path));
}

// Given up with Discard, a recovered run is not offered again at the next start.
TEST_F(RunRecoveryTest, ARecoveredRunDiscardedIsForgotten) {
  LeaveJournal(45, false);
  Dialogs->Answer(TModalResult::Yes);
  StartJournaled();
  ASSERT_EQ(Graph().Signal().NbPts(), 45);
  Dialogs->Answer(TModalResult::Discard);
  EXPECT_TRUE(Window->close());
  EXPECT_EQ(Dialogs->Messages().back().Text, "Save the recorded run before closing?");
  EXPECT_FALSE(fs::exists(Path));
  Window.reset();
  const std::size_t asked = Dialogs->Messages().size();
  StartJournaled();
  EXPECT_EQ(Dialogs->Messages().size(), asked) << "no offer";
  EXPECT_EQ(Graph().Signal().NbPts(), 2048);
}

// A journal refused (its folder read-only, a link planted at its name) leaves the run
// unguarded: the user is told once a run, the run is recorded all the same, and a link's
// target is never written.
TEST_F(RunRecoveryTest, AJournalThatCannotBeWrittenIsToldAndTheRunIsRecorded) {
  const fs::path target = Folder / "precious";
  { std::ofstream(target) << "not to be overwritten"; }
  fs::create_symlink(target, Path);
  StartJournaled();
  // Discard at the question before the second run forgets the first one's journal, the link with
  // it: the second run meets the link again as it plans.
  const auto plan = Window->ActionHandlers.at(Window->SetAcqNbPoints);
  Window->ActionHandlers[Window->SetAcqNbPoints] = [&, plan] {
    if (!fs::is_symlink(Path)) fs::create_symlink(target, Path);
    plan();
  };
  for (int run = 1; run <= 2; ++run) {
    if (run > 1) Dialogs->Answer(TModalResult::Discard); // the run before is given up
    Window->Execute(Window->StartRealTime);
    AwaitRun();
    EXPECT_EQ(Graph().Signal().NbPts(), 1004);
    const auto said = Dialogs->Messages();
    ASSERT_EQ(said.size(), static_cast<std::size_t>(2 * run - 1)) << "once a run, and the question between";
    EXPECT_EQ(said.back().Type, TMsgDlgType::Warning);
    EXPECT_NE(said.back().Text.find("not protected against a crash"), std::string::npos) << said.back().Text;
    EXPECT_NE(said.back().Text.find("is a symbolic link"), std::string::npos) << said.back().Text;
  }
  EXPECT_TRUE(fs::is_symlink(Path));
  EXPECT_EQ(Slurp(target.string()), "not to be overwritten");
  Window.reset();

  fs::remove(Path);
  fs::permissions(Folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_exec |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::group_read);
  {
    TUnprivileged user; // so that the mode refuses root as well
    StartJournaled();
    const std::size_t before = Dialogs->Messages().size();
    Window->Execute(Window->StartRealTime);
    AwaitRun();
    EXPECT_EQ(FakeBoard::Count("MakeAcquisition"), 2 * 1004 + AcqNbPoints);
    EXPECT_EQ(Graph().Signal().NbPts(), AcqNbPoints);
    ASSERT_EQ(Dialogs->Messages().size(), before + 1);
    EXPECT_NE(Dialogs->Messages().back().Text.find("Permission denied"), std::string::npos)
        << Dialogs->Messages().back().Text;
    EXPECT_FALSE(fs::exists(Path));
    Window.reset();
  }
  fs::permissions(Folder, fs::perms::owner_all);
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
  AwaitRun();
  TJournalContent run;
  ASSERT_TRUE(ReadRunJournal(Path, run));
  EXPECT_TRUE(run.Finished);
  ASSERT_EQ(run.LineX1.size(), 1004u);
  EXPECT_EQ(run.LineX1[1003], LineX1Data[1003]);
  EXPECT_EQ(run.LineX20[500], LineX20Data[500]);
}

} // namespace
