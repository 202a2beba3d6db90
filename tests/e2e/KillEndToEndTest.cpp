// The real program recording under Xvfb, killed with SIGKILL at random points: the next
// start must find every sample up to the last refresh in the journal, exactly as the
// board delivered it.

#include "e2e/EndToEndFixture.h"

#include "acquisition/QuindralUSB.h"
#include "acquisition/RunJournal.h"

#include <bit>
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

std::size_t SamplesIn(const std::filesystem::path& journal) {
  TJournalContent run;
  return ReadRunJournal(journal.string(), run) ? run.LineX1.size() : 0;
}

// Killed once the journal shows a chosen number of samples, so that the machine's load
// changes when, never what is checked: every sample the journal showed before the kill stays.
TEST_F(EndToEnd, AKilledRunLeavesEverySampleUpToTheLastRefresh) {
  std::vector<double> x1, x20;
  BoardSamples(1004, x1, x20);
  const std::filesystem::path journal =
      std::filesystem::path(DataHome.path().toStdString()) / "QUINDRAL" / "run.journal";
  std::mt19937 random(20261215);
  std::uniform_int_distribution<std::size_t> seen(1, 280);
  for (int trial = 0; trial < 10; ++trial) {
    std::filesystem::remove(journal); // else the start-up offers the last trial's run
    const QString window = StartProgram();
    ASSERT_FALSE(window.isEmpty()) << "trial " << trial << ": the main window did not appear";
    const auto button = FindAcquisitionButton(Screenshot("e2e_kill.png"), ClientOrigin(window));
    ASSERT_TRUE(button.has_value()) << "no acquisition button in the toolbar";
    Click(button->x(), button->y());
    const std::size_t atLeast = seen(random);
    std::size_t before = 0;
    ASSERT_TRUE(WaitFor([&] { return (before = SamplesIn(journal)) >= atLeast; }, 60000))
        << "trial " << trial << ": the journal never held " << atLeast << " samples";
    ::kill(static_cast<pid_t>(Program.processId()), SIGKILL);
    ASSERT_TRUE(Program.waitForFinished(30000));

    TJournalContent run;
    ASSERT_TRUE(ReadRunJournal(journal.string(), run)) << "trial " << trial << ": no journal";
    EXPECT_FALSE(run.Finished) << trial;
    EXPECT_GE(run.LineX1.size(), before) << "trial " << trial;
    ASSERT_LE(run.LineX1.size(), x1.size()) << trial;
    for (std::size_t i = 0; i < run.LineX1.size(); ++i) {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(run.LineX1[i]), std::bit_cast<std::uint64_t>(x1[i])) << trial << " " << i;
      ASSERT_EQ(std::bit_cast<std::uint64_t>(run.LineX20[i]), std::bit_cast<std::uint64_t>(x20[i]))
          << trial << " " << i;
    }
  }
}

// Two copies recording at once, both killed: each kept a journal of its own, and the next two
// copies started offer one run each.
class TwoCopies : public EndToEnd {
protected:
  void TearDown() override {
    for (QProcess& copy : Copies)
      if (copy.state() != QProcess::NotRunning) {
        copy.kill();
        copy.waitForFinished(5000);
      }
    EndToEnd::TearDown();
  }
  // Starts copy c and waits for its own main window; "" when it never appeared.
  QString StartCopy(int c) {
    QProcess& copy = Copies[c];
    copy.setProcessEnvironment(Env);
    copy.setProcessChannelMode(QProcess::ForwardedChannels);
    copy.start(QUINDRAL_EXE, {});
    if (!copy.waitForStarted(10000)) return {};
    QString window;
    const QString pid = QString::number(copy.processId());
    WaitFor([&] {
      return !(window = Xdotool({"search", "--all", "--onlyvisible", "--pid", pid, "--name", "Quindral$"})
                            .section('\n', 0, 0))
                  .isEmpty();
    });
    return window;
  }
  void KillCopies() {
    for (QProcess& copy : Copies) {
      ::kill(static_cast<pid_t>(copy.processId()), SIGKILL);
      copy.waitForFinished(30000);
    }
  }
  QProcess Copies[2];
};

TEST_F(TwoCopies, BothKilledLeaveTwoRunsToRecover) {
  const std::filesystem::path folder = std::filesystem::path(DataHome.path().toStdString()) / "QUINDRAL";
  const std::filesystem::path journals[2] = {folder / "run.journal", folder / "run-2.journal"};
  for (int c = 0; c < 2; ++c) {
    const QString window = StartCopy(c);
    ASSERT_FALSE(window.isEmpty()) << "copy " << c << ": no window";
    QThread::msleep(1500); // the start-up sequence waits for the board and paints
    Press(window, {"F5"}); // the acquisition's key, to the copy's own window
    ASSERT_TRUE(WaitFor([&] { return SamplesIn(journals[c]) >= 41; }, 60000)) << "copy " << c << " journaled nothing";
  }
  KillCopies();
  const std::size_t kept[2] = {SamplesIn(journals[0]), SamplesIn(journals[1])};

  // Each new copy asks about the run its journal holds; with the first still running, the second
  // takes the other journal.
  for (int c = 0; c < 2; ++c) {
    ASSERT_FALSE(StartCopy(c).isEmpty()) << "recovering copy " << c;
    const QString question = WaitForWindow("^Confirm$");
    ASSERT_FALSE(question.isEmpty()) << "recovering copy " << c << " offered nothing";
    Xdotool({"windowactivate", "--sync", question});
    Xdotool({"key", "Return"}); // Yes has the focus
    ASSERT_TRUE(WaitFor([&] { return VisibleWindow("^Confirm$").isEmpty(); })) << "copy " << c;
    const QString pid = QString::number(Copies[c].processId());
    EXPECT_TRUE(WaitFor([&] {
      return !Xdotool({"search", "--all", "--onlyvisible", "--pid", pid, "--name", "^Recovered run"}).isEmpty();
    })) << "copy "
        << c << " shows no recovered run";
  }
  Screenshot("e2e_two_copies_recovered.png");
  KillCopies();
  // taken back and not yet saved, each run is still guarded by the journal it came from
  for (int c = 0; c < 2; ++c) EXPECT_EQ(SamplesIn(journals[c]), kept[c]) << journals[c];
}

} // namespace
