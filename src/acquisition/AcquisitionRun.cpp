#include "acquisition/AcquisitionRun.h"

#include "acquisition/Acquisition.h"
#include "acquisition/QuindralUSB.h"
#include "acquisition/RunJournal.h"
#include "global/Curves.h"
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

// During a run the store and both arrays hold one element more than the samples taken.
void SizeRun(TSignal& Signal, int nbPts) {
  Signal.SetNbPts(nbPts);
  LineX1Data.resize(static_cast<std::size_t>(Signal.NbPts()), 0.0);
  LineX20Data.resize(static_cast<std::size_t>(Signal.NbPts()), 0.0);
}

// The journal only guards the run: when it cannot be written the run goes on without it,
// and the user hears of it, since a crash would now lose the run.
void DropJournal(const TRunActions& actions, const Exception& e) {
  actions.Journal->Close();
  if (actions.JournalLost) actions.JournalLost(e.Message());
}

template <typename Step> void Journaling(const TRunActions& actions, Step step) {
  if (!actions.Journal || !actions.Journal->IsOpen()) return;
  try {
    step(*actions.Journal);
  } catch (const Exception& e) {
    DropJournal(actions, e);
  }
}

void BeginJournal(const TRunActions& actions) {
  if (!actions.Journal || actions.JournalPath.empty()) return;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const TJournalHeader header{TimeStep, SerialNumber,
                              std::chrono::duration_cast<std::chrono::milliseconds>(now).count()};
  try {
    actions.Journal->Begin(actions.JournalPath, header);
  } catch (const Exception& e) {
    DropJournal(actions, e);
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
  // Before the board starts, so that telling the user of a journal refused costs no sample.
  BeginJournal(actions);
  BoardStart();
  actions.RefreshMainDisplay();

  int i = 0;
  // the samples up to this one were in the arrays at the last refresh
  int refreshedSample = -1;
  while (bAcquiring) {
    BoardReadSample();
    const double x = i * TimeStep;
    for (int c = 0; c < CurveCount(); ++c) Signal.SetXData(c, i, x);
    LineX1Data[i] = PercentValues[0];
    LineX20Data[i] = PercentValues[1];
    Journaling(actions, [i](TRunJournal& j) { j.Append(LineX1Data[i], LineX20Data[i]); });
    if (i % 20 == 0) {
      // Before the refresh: any handler may run inside it.
      Journaling(actions, [](TRunJournal& j) { j.Flush(); });
      ChannelsUnchangedBelow = refreshedSample + 1;
      actions.RefreshMainDisplay();
      refreshedSample = i;
    }
    ++i;
    SizeRun(Signal, i + 1);
    if (i >= AcqNbPoints) bAcquiring = false;
  }

  // The element beyond the last sample served the live view only; what the run leaves
  // (saved, exported, journaled) holds the samples taken and nothing else.
  SizeRun(Signal, i);
  if (i == 0) {
    // Stopped before the first sample: an empty run, no time recorded, and the width of 0
    // is ignored by the store, so the chart keeps its previous extent.
    TotalTime = 0.0;
  } else if (i < AcqNbPoints) {
    TotalTime = (i - 1) * TimeStep;
    Signal.SetWidth(TotalTime);
  }
  Journaling(actions, [](TRunJournal& j) { j.Finish(); });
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
  const std::span<const TCurveRow> curves = Curves();
  for (int i = from; i < Signal.NbPts(); ++i) {
    const double line1 = at(LineX1Data, i), line2 = at(LineX20Data, i);
    for (std::size_t c = 0; c < curves.size(); ++c)
      Signal.SetYData(static_cast<int>(c), i, curves[c].Source(line1, line2));
  }
  Signal.CaughtUp(srChannels);
}
