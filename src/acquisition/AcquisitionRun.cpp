#include "acquisition/AcquisitionRun.h"

#include "acquisition/Acquisition.h"
#include "acquisition/QuindralUSB.h"
#include "acquisition/RunJournal.h"
#include "global/Global.h"
#include "platform/Exceptions.h"
#include "store/Signal.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

bool bRunOnStack = false;
std::vector<std::function<void()>> CommandsAfterRun;
// The run's word, for the next copy into the chart, that the channel arrays are unchanged
// below this index since the copy before; 0 says nothing is known.
int ChannelsUnchangedBelow = 0;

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
    ChannelsUnchangedBelow = 0;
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
  // the store and the arrays grow to one element more than planned, and never move
  Signal.Reserve(AcqNbPoints + 1);
  LineX1Data.reserve(static_cast<std::size_t>(AcqNbPoints) + 1);
  LineX20Data.reserve(static_cast<std::size_t>(AcqNbPoints) + 1);
  SizeRun(Signal, AcqNbPoints);
  bAcquiring = true;
  TotalTime = (AcqNbPoints - 1) * TimeStep;
  Signal.SetWidth(TotalTime);
  Signal.SetOffsetX(0.0);
  BoardStart();
  BeginJournal(actions);
  actions.RefreshMainDisplay();

  int i = 0;
  // the samples up to this one were in the arrays at the last refresh
  int refreshedSample = -1;
  while (bAcquiring) {
    BoardReadSample();
    const double x = i * TimeStep;
    Signal.SetXData(0, i, x);
    Signal.SetXData(1, i, x);
    LineX1Data[i] = PercentValues[0];
    LineX20Data[i] = PercentValues[1];
    Journaling(actions.Journal, [i](TRunJournal& j) { j.Append(LineX1Data[i], LineX20Data[i]); });
    if (i % 20 == 0) {
      // Before the refresh: any handler may run inside it.
      Journaling(actions.Journal, [](TRunJournal& j) { j.Flush(); });
      ChannelsUnchangedBelow = refreshedSample + 1;
      actions.RefreshMainDisplay();
      refreshedSample = i;
    }
    ++i;
    SizeRun(Signal, i + 1);
    if (i >= AcqNbPoints) bAcquiring = false;
  }

  if (i == 0) {
    // Stopped before the first sample: no time was recorded, and the width of 0 is
    // ignored by the store, so the chart keeps its previous extent.
    SizeRun(Signal, 1);
    Signal.SetXData(0, 0, 0.0);
    Signal.SetXData(1, 0, 0.0);
    LineX1Data[0] = LineX20Data[0] = 0.0;
    TotalTime = 0.0;
  } else if (i < AcqNbPoints) {
    TotalTime = (i - 1) * TimeStep;
    Signal.SetWidth(TotalTime);
  }
  Journaling(actions.Journal, [](TRunJournal& j) { j.Finish(); });
  BoardStop();
  if (i > 0) ChannelsUnchangedBelow = refreshedSample + 1;
  actions.RefreshMainDisplay();
  actions.SetTpsReelDown(bAcquiring);
}

void TpsReelClick(bool bDown, const TRunActions& actions) {
  if (bDown)
    actions.StartRealTime();
  else
    bAcquiring = false;
}

// Points beyond an array's length (a store sized before its arrays) show 0. During a run only
// the points since the last refresh are new, in the arrays and in the store alike.
void CopyChannelsToSignal(TSignal& Signal) {
  const auto at = [](const TDataArray& a, int i) { return static_cast<std::size_t>(i) < a.size() ? a[i] : 0.0; };
  const int from = std::min(ChannelsUnchangedBelow, Signal.ChangedFrom(srChannels));
  ChannelsUnchangedBelow = 0;
  for (int i = from; i < Signal.NbPts(); ++i) {
    Signal.SetYData(0, i, at(LineX1Data, i));
    Signal.SetYData(1, i, at(LineX20Data, i));
  }
  Signal.CaughtUp(srChannels);
}
