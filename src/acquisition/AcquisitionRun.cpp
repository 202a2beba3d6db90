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
#include <optional>
#include <utility>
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
    actions.Journal->Begin(actions.JournalPath, header, static_cast<std::size_t>(std::max(AcqNbPoints, 0)));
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

namespace {

using Clock = std::chrono::steady_clock;

// A run between its steps: what the loop of the run keeps from one sample to the next.
struct TRun {
  TSignal* Signal = nullptr;
  TRunActions Actions;
  int i = 0;
  int Taken = 0; // i, or i + 1 once sample i is in
  // the samples up to this one were in the arrays at the last refresh
  int refreshedSample = -1;
  // A stop asked between two samples takes effect after the next refresh, as if asked in it.
  bool bStopAtRefresh = false;
  // When the board delivers sample i: the return of a read that had to wait is its due time.
  std::optional<Clock::time_point> FirstDue;
  int ReadsWithoutWait = 0;
  unsigned Serial = 0;
  int Curves = CurveCount(); // the curve table's rows, a fixed table
};

// The run driven from the event loop, if any, and the run on the stack, if any.
std::optional<TRun> Scheduled;
const TRun* StackRun = nullptr;
unsigned RunSerial = 0;
bool bStartPending = false;
// A box shown inside a turn (the journal lost) runs the event loop: no turn may start
// inside it, and nothing may end the run under it.
bool bInTurn = false;

void BeginRun(TRun& run) {
  TSignal& Signal = *run.Signal;
  const TRunActions& actions = run.Actions;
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
}

// One turn of the loop, from the read of sample i to the test of its end.
void TakeSample(TRun& run) {
  TSignal& Signal = *run.Signal;
  const TRunActions& actions = run.Actions;
  const int i = run.i;
  // only a run driven from the event loop times its next read
  if (actions.Schedule) {
    const Clock::time_point asked = Clock::now();
    BoardReadSample();
    const Clock::time_point came = Clock::now();
    if (came - asked > std::chrono::microseconds(500)) {
      run.FirstDue = came - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(i * TimeStep));
      run.ReadsWithoutWait = 0;
    } else {
      ++run.ReadsWithoutWait;
    }
  } else {
    BoardReadSample();
  }
  const double x = i * TimeStep;
  for (int c = 0; c < run.Curves; ++c) Signal.SetXData(c, i, x);
  LineX1Data[i] = PercentValues[0];
  LineX20Data[i] = PercentValues[1];
  run.Taken = i + 1;
  Journaling(actions, [i](TRunJournal& j) { j.Append(LineX1Data[i], LineX20Data[i]); });
  if (i % 20 == 0) {
    // Before the refresh: any handler may run inside it.
    Journaling(actions, [](TRunJournal& j) { j.Flush(); });
    ChannelsUnchangedBelow = run.refreshedSample + 1;
    actions.RefreshMainDisplay();
    run.refreshedSample = i;
    if (run.bStopAtRefresh) bAcquiring = false;
  }
  ++run.i;
  SizeRun(Signal, run.i + 1);
  if (run.i >= AcqNbPoints) bAcquiring = false;
}

void EndRun(TRun& run) {
  TSignal& Signal = *run.Signal;
  const TRunActions& actions = run.Actions;
  const int i = run.i;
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
  if (i > 0) ChannelsUnchangedBelow = run.refreshedSample + 1;
  actions.RefreshMainDisplay();
  actions.SetTpsReelDown(bAcquiring);
}

// A stop asked between two turns (from the event loop) counts as asked in the refresh
// before it when the last sample was refreshed, otherwise in the next refresh: a stopped
// run always holds a multiple of 20 samples plus one, or none.
bool StopSeenNow(TRun& run) {
  if (bAcquiring) return false;
  if (run.i == 0 || run.i % 20 == 1 || run.i >= AcqNbPoints) return true;
  run.bStopAtRefresh = true;
  bAcquiring = true;
  return false;
}

// The next read at about the time its sample is due, so that it hardly waits on the board.
int MillisecondsToNextRead(const TRun& run) {
  constexpr auto early = std::chrono::milliseconds(1);
  if (!run.FirstDue || run.ReadsWithoutWait > 20) return 0;
  const auto due = *run.FirstDue +
                   std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(run.i * TimeStep)) - early;
  const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
  return wait > 0 ? static_cast<int>(wait) : 0;
}

void LeaveScheduledRun() {
  Scheduled.reset();
  bRunOnStack = false;
  ChannelsUnchangedBelow = 0;
  RunCommandsAfterRun();
}

void EndScheduledRun() {
  // The run is over for everything its end runs, whatever that end throws.
  TRun run = std::move(*Scheduled);
  struct TLeave {
    ~TLeave() { LeaveScheduledRun(); }
  } leave;
  EndRun(run);
}

void ScheduleTurn(int ms);

void Turn(unsigned serial) {
  if (!Scheduled || Scheduled->Serial != serial) return;
  if (bInTurn) return ScheduleTurn(10);
  try {
    {
      bInTurn = true;
      struct TOut {
        ~TOut() { bInTurn = false; }
      } out;
      if (!StopSeenNow(*Scheduled)) TakeSample(*Scheduled);
    }
    if (!bAcquiring) return EndScheduledRun();
  } catch (...) {
    // A run whose turn failed cannot go on: it ends with what it has.
    bAcquiring = false;
    if (Scheduled) EndScheduledRun();
    throw;
  }
  ScheduleTurn(MillisecondsToNextRead(*Scheduled));
}

void ScheduleTurn(int ms) {
  const unsigned serial = Scheduled->Serial;
  Scheduled->Actions.Schedule(ms, [serial] { Turn(serial); });
}

} // namespace

bool RunDrivenByEventLoop() { return Scheduled.has_value(); }

int RunSamplesTaken() {
  if (Scheduled) return Scheduled->Taken;
  return StackRun ? StackRun->Taken : 0;
}

void StartRealTime(TSignal& Signal, const TRunActions& actions) {
  if (bRunOnStack) return;
  if (actions.Schedule) {
    bRunOnStack = true;
    Scheduled.emplace();
    Scheduled->Signal = &Signal;
    Scheduled->Actions = actions;
    Scheduled->Serial = ++RunSerial;
    try {
      BeginRun(*Scheduled);
    } catch (...) {
      bAcquiring = false;
      EndScheduledRun();
      throw;
    }
    ScheduleTurn(0);
    return;
  }
  TRunGuard guard;
  TRun run;
  run.Signal = &Signal;
  run.Actions = actions;
  StackRun = &run;
  struct TForget {
    ~TForget() { StackRun = nullptr; }
  } forget;
  BeginRun(run);
  while (bAcquiring) TakeSample(run);
  EndRun(run);
}

void HaltRun() {
  if (!Scheduled) return;
  bAcquiring = false;
  // inside a turn, the turn ends the run once it is back
  if (!bInTurn) EndScheduledRun();
}

void FinishRun() {
  if (!Scheduled) return;
  bAcquiring = false;
  if (bInTurn) return;
  const unsigned serial = Scheduled->Serial;
  while (Scheduled && Scheduled->Serial == serial) Turn(serial);
}

void TpsReelClick(bool bDown, const TRunActions& actions) {
  if (!bDown) {
    bStartPending = false;
    bAcquiring = false;
  } else if (!actions.Schedule) {
    actions.StartRealTime();
  } else {
    bStartPending = true;
    actions.Schedule(0, [start = actions.StartRealTime] {
      if (!std::exchange(bStartPending, false)) return;
      start();
    });
  }
}

// Points beyond an array's length (a store sized before its arrays) show 0. During a run only
// the points since the last refresh are new, in the arrays and in the store alike.
void CopyChannelsToSignal(TSignal& Signal) {
  const auto at = [](const TDataArray& a, int i) { return static_cast<std::size_t>(i) < a.size() ? a[i] : 0.0; };
  const int from = std::min(ChannelsUnchangedBelow, Signal.ChangedFrom());
  ChannelsUnchangedBelow = 0;
  const std::span<const TCurveRow> curves = Curves();
  std::vector<double> values(static_cast<std::size_t>(std::max(Signal.NbPts() - from, 0)));
  for (std::size_t c = 0; c < curves.size(); ++c) {
    for (std::size_t k = 0; k < values.size(); ++k) {
      const int i = from + static_cast<int>(k);
      values[k] = curves[c].Source(at(LineX1Data, i), at(LineX20Data, i));
    }
    Signal.WriteY(static_cast<int>(c), from, values);
  }
}
