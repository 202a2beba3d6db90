// A whole acquisition run on the simulated board without pacing, the refreshes
// included: both channels into a 785 x 453 chart and its full repaint. Reports the total time and the cost of one
// sample over the last 1000 samples, where the store is largest: that cost must stay well below the 10 ms step.
// The second argument journals the run as the window does; the journal alone is measured
// per sample beside it.

#include "acquisition/Acquisition.h"
#include "acquisition/AcquisitionRun.h"
#include "acquisition/RunJournal.h"
#include "chart/Chart2D.h"
#include "global/Global.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

std::string BenchJournalPath() { return "/tmp/quindral_bench_" + std::to_string(getpid()) + ".journal"; }

void BM_WholeRun(benchmark::State& state) {
  const int samples = static_cast<int>(state.range(0));
  const bool journaled = state.range(1) != 0;
  TRunJournal journal;
  double lastThousandUs = 0;
  double totalMs = 0;
  for (auto _ : state) {
    ResetGlobals();
    ResetAcquisition();
    BoardInit();
    RequestedTotalTime = (samples - 4) * TimeStep; // plans exactly `samples`
    TChart2D chart;
    chart.resize(785, 453);
    TSignal& signal = chart.Signal();
    signal.SetNbCrv(2);
    signal.SetHeight(100);
    Clock::time_point markStart{};
    int markAt = -1;
    int refreshes = 0;
    TRunActions actions;
    actions.SetAcqNbPoints = [] { PlanAcquisition(); };
    actions.RefreshMainDisplay = [&] {
      CopyChannelsToSignal(signal);
      chart.Paint2D();
      // Refresh 0 comes before the first sample, refresh k after sample 20 (k - 1).
      const int taken = refreshes == 0 ? 0 : 20 * (refreshes - 1) + 1;
      ++refreshes;
      if (markAt < 0 && taken >= samples - 1000) {
        markAt = taken;
        markStart = Clock::now();
      }
    };
    actions.StartRealTime = [&] { StartRealTime(signal, actions); };
    actions.SetTpsReelDown = [](bool) {};
    if (journaled) {
      actions.Journal = &journal;
      actions.JournalPath = BenchJournalPath();
    }
    const auto start = Clock::now();
    TpsReelClick(true, actions);
    const auto end = Clock::now();
    totalMs = std::chrono::duration<double, std::milli>(end - start).count();
    lastThousandUs = std::chrono::duration<double, std::micro>(end - markStart).count() / (samples - markAt);
    BoardClose();
  }
  std::remove(BenchJournalPath().c_str());
  state.counters["total_ms"] = totalMs;
  state.counters["us_per_sample_last_1000"] = lastThousandUs;
}

// The journal's own work per sample, as the run does it: one record, handed to the
// system every 20 samples.
void BM_JournalPerSample(benchmark::State& state) {
  TRunJournal journal;
  journal.Begin(BenchJournalPath(), TJournalHeader{0.01, 1, 0});
  int i = 0;
  for (auto _ : state) {
    journal.Append(i * 0.001, 100.0 - i * 0.001);
    if (i % 20 == 0) journal.Flush();
    // A run is 250004 samples at most: start afresh as the next run would.
    if (++i == 250004) {
      journal.Begin(BenchJournalPath(), TJournalHeader{0.01, 1, 0});
      i = 0;
    }
  }
  journal.Finish();
  std::remove(BenchJournalPath().c_str());
}

} // namespace

BENCHMARK(BM_WholeRun)
    ->ArgNames({"samples", "journal"})
    ->ArgsProduct({{1004, 25004, 250004}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_JournalPerSample)->Unit(benchmark::kNanosecond);

int main(int argc, char** argv) {
  setenv("QUINDRAL_SIM_NO_PACING", "1", 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
