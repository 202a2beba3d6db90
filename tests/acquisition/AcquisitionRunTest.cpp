/*
 * Runs whole acquisitions against the recording fake board with no window, with TpsReelClick
 * driving planning, the board calls and the refreshes. The fixture's RefreshMainDisplay copies the
 * channels into Signal and logs how many reads the board has seen. A test can release the button
 * from inside a refresh through StopWhenTaken, and can look or act at that moment through
 * OnRefresh. The fake board's sample rule lets each stored value be worked out by hand. The
 * journaled fixture adds a folder per test and checks the run journal against the channels.
 */
#include "acquisition/AcquisitionRun.h"
#include "acquisition/Acquisition.h"
#include "acquisition/RunJournal.h"
#include "fakes/FakeBoard.h"
#include "global/Global.h"
#include "store/Signal.h"
#include "store/Zoom.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <unistd.h>

namespace {

// A whole run without a window: the actions plan, copy the channels and record what
// the window would have seen.
class RunTest : public ::testing::Test {
protected:
  // Globals, acquisition state and the board's call log are cleared in turn, so calling SetUp
  // again inside a test starts its counts from zero.
  void SetUp() override {
    ResetGlobals();
    ResetAcquisition();
    FakeBoard::Reset();
    // Channel values for i = 1003 are 1004 and 3092; the store holds them in percent of 4095, e.g.
    // 1004 / 4095 * 100.
    FakeBoard::Sample = [](std::int64_t i, std::uint16_t* w) {
      w[0] = static_cast<std::uint16_t>(1 + i % 4000);
      w[1] = static_cast<std::uint16_t>(4095 - i % 4000);
    };
    Signal.SetNbCrv(2);
    // Plans counts each planning request, so a refused second press shows up as no extra plan.
    Actions.SetAcqNbPoints = [this] {
      ++Plans;
      PlanAcquisition();
    };
    // Channels are copied before the read count is logged and before any release, so OnRefresh
    // sees the refreshed store and the refresh that stops a run is still logged.
    Actions.RefreshMainDisplay = [this] {
      CopyChannelsToSignal(Signal);
      const int taken = FakeBoard::Count("MakeAcquisition");
      RefreshedAfter.push_back(taken);
      // This is how a release arrives mid-run; StopWhenTaken = 21 fires at the refresh that
      // follows sample 20.
      if (StopWhenTaken && taken == *StopWhenTaken) TpsReelClick(false, Actions);
      if (OnRefresh) OnRefresh();
    };
    Actions.StartRealTime = [this] { StartRealTime(Signal, Actions); };
    Actions.SetTpsReelDown = [this](bool down) { ButtonDown = down; };
  }

  // Returns only once the run has ended, since every test checks its results right after.
  void Run() { TpsReelClick(true, Actions); }

  TZoom View;
  TSignal Signal{&View};
  TRunActions Actions;
  int Plans = 0;
  std::vector<int> RefreshedAfter; // samples taken at each refresh
  std::optional<int> StopWhenTaken;
  std::function<void()> OnRefresh;
  std::optional<bool> ButtonDown;
};

// The cases fit quarters of the step count rounded half to even, times four, plus four: 0.06 s is
// 6 steps, 1.5 rounds to 2, and 8 + 4 gives 12; 0.02 s is 0.5, which rounds to 0 and gives 4.
TEST_F(RunTest, PlanningRoundsHalvesToEvenAndIsAMultipleOfFour) {
  const struct {
    double Total;
    int Planned;
  } cases[] = {{10.0, 1004}, {1.0, 104}, {2500.0, 250004}, {0.0, 4}, {0.02, 4}, {0.06, 12}, {10.03, 1008}};
  for (const auto& c : cases) {
    RequestedTotalTime = c.Total;
    PlanAcquisition();
    EXPECT_EQ(AcqNbPoints, c.Planned) << c.Total;
    EXPECT_EQ(FakeBoard::Calls().back().Args, std::vector<std::int32_t>{c.Planned / 4}) << c.Total;
  }
  // 2500 s plans 250004 points, which is one less than MaxRunPoints.
  RequestedTotalTime = 2500.0; // the longest entry fills the store that files are held to
  PlanAcquisition();
  EXPECT_EQ(AcqNbPoints + 1, MaxRunPoints);
}

TEST_F(RunTest, DefaultRunTakesEveryPlannedSample) {
  OnRefresh = [&] { EXPECT_EQ(LineX1Data.size(), static_cast<std::size_t>(Signal.NbPts())); };
  Run();
  // The board is given 251, which is 1004 / 4.
  EXPECT_EQ(FakeBoard::CallsOf("SetAcqNbPts")[0].Args, std::vector<std::int32_t>{251});
  EXPECT_EQ(FakeBoard::Count("MakeAcquisition"), 1004);
  // 1004 samples at 0.01 s: the last is at 1003 * 0.01 = 10.03 s.
  EXPECT_DOUBLE_EQ(TotalTime, 10.03);
  // Once ended, the run holds the samples taken and nothing else.
  EXPECT_EQ(Signal.NbPts(), 1004);
  EXPECT_EQ(LineX1Data.size(), 1004u);
  EXPECT_EQ(LineX20Data.size(), 1004u);
  EXPECT_EQ(Signal.XData[0][1003], 1003 * 0.01);
  EXPECT_EQ(Signal.YData[0][1003], (1 + 1003) / 4095.0 * 100.0);
  EXPECT_EQ(LineX1Data[1003], (1 + 1003) / 4095.0 * 100.0);
  EXPECT_EQ(Signal.XData[1][500], 500 * 0.01);
  EXPECT_EQ(Signal.YData[0][10], 11 / 4095.0 * 100.0);
  EXPECT_EQ(Signal.YData[1][10], (4095 - 10) / 4095.0 * 100.0);
  EXPECT_DOUBLE_EQ(Signal.Width(), 10.03);
  EXPECT_EQ(View.OffsetX, 0.0);
  EXPECT_FALSE(bAcquiring);
  EXPECT_EQ(ButtonDown, false);
  EXPECT_FALSE(RunInProgress());
  // Start, 1004 reads, stop: in that order.
  const auto names = FakeBoard::Names();
  EXPECT_EQ(names[1], "StartAcquisition");
  EXPECT_EQ(names[2], "MakeAcquisition");
  EXPECT_EQ(names.back(), "StopAcquisition");
  // Refreshes before the first sample, after samples 0, 20, ..., 1000, and at the end.
  ASSERT_EQ(RefreshedAfter.size(), 1u + 51u + 1u);
  EXPECT_EQ(RefreshedAfter[0], 0);
  EXPECT_EQ(RefreshedAfter[1], 1);
  EXPECT_EQ(RefreshedAfter[2], 21);
  EXPECT_EQ(RefreshedAfter[51], 1001);
  EXPECT_EQ(RefreshedAfter[52], 1004);
}

// Each run is planned from the time asked for, never from the last run's length.
TEST_F(RunTest, RepeatedRunsDoNotDrift) {
  // Planning from the last TotalTime of 10.03 would give 1008 points, as the planning table shows.
  for (int k = 0; k < 3; ++k) {
    Run();
    EXPECT_EQ(AcqNbPoints, 1004) << k;
    EXPECT_EQ(FakeBoard::Count("MakeAcquisition"), 1004 * (k + 1)) << k;
    EXPECT_DOUBLE_EQ(TotalTime, 10.03) << k;
    EXPECT_EQ(RequestedTotalTime, 10.0) << k;
  }
}

TEST_F(RunTest, ShortestEntry) {
  RequestedTotalTime = 1.0;
  Run();
  EXPECT_EQ(FakeBoard::Count("MakeAcquisition"), 104);
  EXPECT_DOUBLE_EQ(TotalTime, 1.03);
  EXPECT_EQ(Signal.NbPts(), 104);
}

TEST_F(RunTest, ReleaseDuringARefreshEndsTheRunAfterThatStep) {
  for (int k : {1, 3, 25}) {
    // SetUp resets the board counts for each k, while View and Signal stay the same objects across
    // passes.
    SetUp();
    // The release comes after sample 20k: for k = 3 that is 61 reads and a TotalTime of 0.6 s.
    StopWhenTaken = 20 * k + 1;
    Run();
    EXPECT_EQ(FakeBoard::Count("MakeAcquisition"), 20 * k + 1) << k;
    EXPECT_DOUBLE_EQ(TotalTime, 20 * k * 0.01) << k;
    EXPECT_DOUBLE_EQ(Signal.Width(), 20 * k * 0.01) << k;
    EXPECT_EQ(Signal.NbPts(), 20 * k + 1) << k;
    EXPECT_EQ(LineX20Data.size(), 20u * k + 1) << k;
    EXPECT_EQ(LineX20Data.back(), (4095 - 20 * k) / 4095.0 * 100.0) << k;
    EXPECT_DOUBLE_EQ(Signal.XData[1][20 * k], TotalTime) << k;
    EXPECT_EQ(FakeBoard::Names().back(), "StopAcquisition");
    EXPECT_EQ(ButtonDown, false);
    EXPECT_EQ(RequestedTotalTime, 10.0) << k;
  }
  // The next run takes the whole time asked for again.
  StopWhenTaken.reset();
  Run();
  EXPECT_EQ(AcqNbPoints, 1004);
  EXPECT_DOUBLE_EQ(TotalTime, 10.03);
}

TEST_F(RunTest, StopAtTheFirstSampleKeepsTheWidthAndTheNextRunIsWhole) {
  // A width left over from before the run, which the run replaces with 10.03.
  Signal.SetWidth(2047);
  StopWhenTaken = 1;
  Run();
  EXPECT_EQ(FakeBoard::Count("MakeAcquisition"), 1);
  EXPECT_EQ(TotalTime, 0.0);
  // The run gave the store 10.03 before its first sample; the width of 0 is ignored.
  EXPECT_DOUBLE_EQ(Signal.Width(), 10.03);
  EXPECT_EQ(Signal.NbPts(), 1);
  EXPECT_EQ(LineX1Data, TDataArray{1 / 4095.0 * 100.0});
  StopWhenTaken.reset();
  Run();
  EXPECT_EQ(AcqNbPoints, 1004);
}

TEST_F(RunTest, StopBeforeAnySampleLeavesNoNegativeTime) {
  // The release comes at the refresh before the first sample.
  StopWhenTaken = 0;
  Run();
  EXPECT_EQ(FakeBoard::Count("MakeAcquisition"), 0);
  EXPECT_EQ(TotalTime, 0.0);
  EXPECT_GT(Signal.Width(), 0.0);
  // No sample, no point: an empty run.
  EXPECT_EQ(Signal.NbPts(), 0);
  EXPECT_TRUE(LineX1Data.empty());
  EXPECT_TRUE(LineX20Data.empty());
  EXPECT_EQ(FakeBoard::Count("StopAcquisition"), 1);
  EXPECT_EQ(ButtonDown, false);
}

TEST_F(RunTest, ASecondRunIsRefusedWhileOneIsOnTheStack) {
  int nested = 0;
  // The third refresh presses again mid-run; once bAcquiring is false the refresh presses once
  // more, and setting nested to 100 keeps that to a single press.
  OnRefresh = [&] {
    if (nested++ == 2) Run(); // pressed again during a refresh
    if (!bAcquiring && nested < 100) {
      nested = 100;
      Run(); // pressed again while the run ends
    }
  };
  Run();
  EXPECT_EQ(FakeBoard::Count("StartAcquisition"), 1);
  EXPECT_EQ(FakeBoard::Count("MakeAcquisition"), 1004);
  EXPECT_EQ(Plans, 1);
  EXPECT_FALSE(RunInProgress());
  // Once the run is over, a press starts a new one.
  Run();
  EXPECT_EQ(FakeBoard::Count("StartAcquisition"), 2);
}

class JournaledRunTest : public RunTest {
protected:
  void SetUp() override {
    RunTest::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The folder is named after the process and the test so that tests never share a journal;
    // remove_all clears anything left by an interrupted run.
    Folder = std::filesystem::temp_directory_path() /
             ("quindral_run_journal_" + std::to_string(getpid()) + "_" + info->name());
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    Actions.Journal = &Journal;
    Actions.JournalPath = (Folder / "run.journal").string();
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }

  // EXPECT, not ASSERT, because the function returns a value; a failed read returns empty content.
  TJournalContent Read() {
    TJournalContent content;
    EXPECT_TRUE(ReadRunJournal(Actions.JournalPath, content));
    return content;
  }

  std::filesystem::path Folder;
  TRunJournal Journal;
};

// At every refresh the file already holds each sample taken, as the channels have it.
TEST_F(JournaledRunTest, EverySampleIsInTheFileBeforeEachRefresh) {
  SerialNumber = 4321;
  std::vector<std::size_t> journaled;
  OnRefresh = [&] { journaled.push_back(Read().LineX1.size()); };
  Run();
  ASSERT_EQ(journaled.size(), RefreshedAfter.size());
  for (std::size_t k = 0; k < journaled.size(); ++k) EXPECT_EQ(journaled[k], std::size_t(RefreshedAfter[k])) << k;
  const TJournalContent content = Read();
  EXPECT_TRUE(content.Finished);
  EXPECT_EQ(content.Header.SerialNumber, 4321);
  EXPECT_EQ(content.Header.Step, 0.01);
  ASSERT_EQ(content.LineX1.size(), 1004u);
  for (std::size_t i = 0; i < 1004; ++i) {
    // Comparing bits shows the file holds the very doubles the channels hold, not just values that
    // compare equal.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(content.LineX1[i]), std::bit_cast<std::uint64_t>(LineX1Data[i])) << i;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(content.LineX20[i]), std::bit_cast<std::uint64_t>(LineX20Data[i])) << i;
  }
}

TEST_F(JournaledRunTest, AStoppedRunEndsItsJournalAndTheNextRunStartsAfresh) {
  StopWhenTaken = 41;
  Run();
  EXPECT_TRUE(Read().Finished);
  EXPECT_EQ(Read().LineX1.size(), 41u);
  // The read count carries over from the first run's 41, so this run stops after 21 samples.
  StopWhenTaken = 41 + 21; // the board counts across runs
  Run();
  EXPECT_EQ(Read().LineX1.size(), 21u);
}

// Refused at the start (no folder, a planted link) or failing on the way (a full disk):
// the user is told once, and the run is recorded whole all the same.
TEST_F(JournaledRunTest, ARunGoesOnWithoutAJournalThatCannotBeWrittenAndSaysSo) {
  // The target's text must survive, and the link points at it.
  const std::string target = (Folder / "precious").string(), link = (Folder / "linked.journal").string();
  { std::ofstream(target) << "not to be overwritten"; }
  std::filesystem::create_symlink(target, link);
  const struct {
    std::string Path, Said;
  } cases[] = {{(Folder / "missing" / "run.journal").string(), "No such file or directory"},
               {"/dev/full", "No space left on device"},
               {link, "is a symbolic link"}};
  for (const auto& c : cases) {
    // Resetting the board for each case lets each case expect exactly 1004 reads.
    FakeBoard::Reset();
    Actions.JournalPath = c.Path;
    std::vector<std::string> told;
    Actions.JournalLost = [&](const std::string& why) { told.push_back(why); };
    Run();
    EXPECT_EQ(FakeBoard::Count("MakeAcquisition"), 1004) << c.Path;
    EXPECT_EQ(Signal.NbPts(), 1004) << c.Path;
    EXPECT_FALSE(Journal.IsOpen()) << c.Path;
    ASSERT_EQ(told.size(), 1u) << c.Path;
    EXPECT_NE(told[0].find(c.Said), std::string::npos) << told[0];
  }
  // The link was neither followed nor replaced.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  std::ifstream in(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not to be overwritten");
}

TEST_F(RunTest, ReleasingTheButtonOnlyClearsTheFlag) {
  // The flag is set by hand with no run started, so the release has no board call to make.
  bAcquiring = true;
  TpsReelClick(false, Actions);
  EXPECT_FALSE(bAcquiring);
  EXPECT_TRUE(FakeBoard::Calls().empty());
}

} // namespace
