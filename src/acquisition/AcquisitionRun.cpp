#include "acquisition/AcquisitionRun.h"

#include "acquisition/Acquisition.h"
#include "acquisition/QuindralUSB.h"
#include "acquisition/RunJournal.h"
#include "chart/Signal.h"
#include "global/Global.h"
#include "platform/Exceptions.h"

#include <chrono>

#include <vector>

namespace {

bool bRunOnStack = false;
std::vector<std::function<void()>> CommandsAfterRun;

// Commands that must not run beside a run (reading a file into its arrays) wait here
// until it has ended. They report their own errors.
void RunCommandsAfterRun() {
  const std::vector<std::function<void()>> commands = std::move(CommandsAfterRun);
  CommandsAfterRun.clear();
  for (const auto& command : commands) command();
}

struct TRunGuard {
  TRunGuard() { bRunOnStack = true; }
  ~TRunGuard() {
    bRunOnStack = false;
    RunCommandsAfterRun();
  }
  TRunGuard(const TRunGuard&) = delete;
  TRunGuard& operator=(const TRunGuard&) = delete;
};

// The store and both arrays hold one element more than the samples taken.
void SizeRun(TSignal& Signal, int nbPts) {
  Signal.SetNbPts(nbPts);
  LineX1Data.resize(static_cast<std::size_t>(Signal.NbPts()), 0.0);
  LineX20Data.resize(static_cast<std::size_t>(Signal.NbPts()), 0.0);
}

// The journal only guards the run: when it cannot be written the run goes on without it.
template <typename Step> void Journaling(TRunJournal* journal, Step step) {
  if (!journal || !journal->IsOpen()) return;
  try {
    step(*journal);
  } catch (const Exception&) {
    journal->Close();
  }
}

void BeginJournal(const TRunActions& actions) {
  if (!actions.Journal || actions.JournalPath.empty()) return;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const TJournalHeader header{TimeStep, SerialNumber,
                              std::chrono::duration_cast<std::chrono::milliseconds>(now).count()};
  try {
    actions.Journal->Begin(actions.JournalPath, header);
  } catch (const Exception&) {
    actions.Journal->Close();
  }
}

} // namespace

bool RunInProgress() { return bRunOnStack; }

void AfterRun(std::function<void()> command) {
  if (!bRunOnStack)
    command();
  else
    CommandsAfterRun.push_back(std::move(command));
}

void StartRealTime(TSignal& Signal, const TRunActions& actions) {
  if (bRunOnStack) return;
  TRunGuard guard;

  actions.SetAcqNbPoints();
  SizeRun(Signal, AcqNbPoints);
  bAcquiring = true;
  TotalTime = (AcqNbPoints - 1) * TimeStep;
  Signal.SetWidth(TotalTime);
  Signal.SetOffsetX(0.0);
  BoardStart();
  BeginJournal(actions);
  actions.RefreshMainDisplay();

  int i = 0;
  while (bAcquiring) {
    BoardReadSample();
    const double x = i * TimeStep;
    Signal.XData[0][i] = x;
    Signal.XData[1][i] = x;
    LineX1Data[i] = PercentValues[0];
    LineX20Data[i] = PercentValues[1];
    Journaling(actions.Journal, [i](TRunJournal& j) { j.Append(LineX1Data[i], LineX20Data[i]); });
    if (i % 20 == 0) {
      // Before the refresh: any handler may run inside it.
      Journaling(actions.Journal, [](TRunJournal& j) { j.Flush(); });
      actions.RefreshMainDisplay();
    }
    ++i;
    SizeRun(Signal, i + 1);
    if (i >= AcqNbPoints) bAcquiring = false;
  }

  if (i == 0) {
    // Stopped before the first sample: no time was recorded, and the width of 0 is
    // ignored by the store, so the chart keeps its previous extent.
    SizeRun(Signal, 1);
    Signal.XData[0][0] = Signal.XData[1][0] = 0.0;
    LineX1Data[0] = LineX20Data[0] = 0.0;
    TotalTime = 0.0;
  } else if (i < AcqNbPoints) {
    TotalTime = (i - 1) * TimeStep;
    Signal.SetWidth(TotalTime);
  }
  Journaling(actions.Journal, [](TRunJournal& j) { j.Finish(); });
  BoardStop();
  actions.RefreshMainDisplay();
  actions.SetTpsReelDown(bAcquiring);
}

void TpsReelClick(bool bDown, const TRunActions& actions) {
  if (bDown)
    actions.StartRealTime();
  else
    bAcquiring = false;
}

// Points beyond an array's length (a store sized before its arrays) show 0.
void CopyChannelsToSignal(TSignal& Signal) {
  const auto at = [](const TDataArray& a, int i) { return static_cast<std::size_t>(i) < a.size() ? a[i] : 0.0; };
  for (int i = 0; i < Signal.NbPts(); ++i) {
    Signal.SetYData(0, i, at(LineX1Data, i));
    Signal.SetYData(1, i, at(LineX20Data, i));
  }
}
