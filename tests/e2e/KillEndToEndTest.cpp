// The real program recording under Xvfb, killed with SIGKILL at random points: the next
// start must find every sample up to the last refresh in the journal, exactly as the
// board delivered it.

#include "e2e/EndToEndFixture.h"

#include "acquisition/QuindralUSB.h"
#include "acquisition/RunJournal.h"

#include <bit>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

namespace {

// What the simulated board delivers in its first run, computed here by the same library
// without pacing, and turned into percent as the program does.
void BoardSamples(std::size_t count, std::vector<double>& x1, std::vector<double>& x20) {
  setenv("QUINDRAL_SIM_NO_PACING", "1", 1);
  setenv("QUINDRAL_SIM_WAVEFORM", "sine", 1);
  std::int32_t board = 0, quarter = 0;
  QUINDRAL_InitBoard(&board);
  QUINDRAL_StartAcquisition(&board);
  for (std::size_t i = 0; i < count; ++i) {
    std::uint16_t levels[2] = {};
    QUINDRAL_MakeAcquisition(&board, &quarter, levels);
    x1.push_back(static_cast<double>(levels[0]) / 4095.0 * 100.0);
    x20.push_back(static_cast<double>(levels[1]) / 4095.0 * 100.0);
  }
  QUINDRAL_StopAcquisition(&board);
  QUINDRAL_CloseBoard(&board);
}

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

TEST_F(EndToEnd, AKilledRunLeavesEverySampleUpToTheLastRefresh) {
  std::vector<double> x1, x20;
  BoardSamples(1004, x1, x20);
  const std::filesystem::path journal =
      std::filesystem::path(DataHome.path().toStdString()) / "QUINDRAL" / "run.journal";
  std::mt19937 random(20261215);
  std::uniform_int_distribution<int> delayMs(400, 3000);
  for (int trial = 0; trial < 10; ++trial) {
    std::filesystem::remove(journal); // else the start-up offers the last trial's run
    const QString window = StartProgram();
    ASSERT_FALSE(window.isEmpty()) << "trial " << trial << ": the main window did not appear";
    const auto button = FindAcquisitionButton(Screenshot("e2e_kill.png"), ClientOrigin(window));
    ASSERT_TRUE(button.has_value()) << "no acquisition button in the toolbar";
    Click(button->x(), button->y());
    QThread::msleep(static_cast<unsigned long>(delayMs(random)));
    const std::int64_t killedAt = NowMs();
    ::kill(static_cast<pid_t>(Program.processId()), SIGKILL);
    ASSERT_TRUE(Program.waitForFinished(5000));

    TJournalContent run;
    ASSERT_TRUE(ReadRunJournal(journal.string(), run)) << "trial " << trial << ": no journal";
    EXPECT_FALSE(run.Finished) << trial;
    const std::int64_t recorded = killedAt - run.Header.StartTimeMs;
    const auto atLeast = static_cast<std::size_t>(std::max<std::int64_t>(0, (recorded - 1000) / 10));
    EXPECT_GE(run.LineX1.size(), atLeast) << "trial " << trial << ": killed " << recorded << " ms into the run";
    ASSERT_LE(run.LineX1.size(), x1.size()) << trial;
    for (std::size_t i = 0; i < run.LineX1.size(); ++i) {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(run.LineX1[i]), std::bit_cast<std::uint64_t>(x1[i])) << trial << " " << i;
      ASSERT_EQ(std::bit_cast<std::uint64_t>(run.LineX20[i]), std::bit_cast<std::uint64_t>(x20[i]))
          << trial << " " << i;
    }
  }
}

} // namespace
