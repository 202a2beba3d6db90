// A whole acquisition run on the simulated board without pacing, the refreshes
// included: both channels into a 785 x 453 chart and its full repaint. Reports the total time and the cost of one
// sample over the last 1000 samples, where the store is largest: that cost must stay well below the 10 ms step.

#include "acquisition/Acquisition.h"
#include "acquisition/AcquisitionRun.h"
#include "chart/Chart2D.h"
#include "global/Global.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

void BM_WholeRun(benchmark::State& state) {
  const int samples = static_cast<int>(state.range(0));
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
    const auto start = Clock::now();
    TpsReelClick(true, actions);
    const auto end = Clock::now();
    totalMs = std::chrono::duration<double, std::milli>(end - start).count();
    lastThousandUs = std::chrono::duration<double, std::micro>(end - markStart).count() / (samples - markAt);
    BoardClose();
  }
  state.counters["total_ms"] = totalMs;
  state.counters["us_per_sample_last_1000"] = lastThousandUs;
}

} // namespace

BENCHMARK(BM_WholeRun)->Arg(1004)->Arg(25004)->Arg(250004)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  setenv("QUINDRAL_SIM_NO_PACING", "1", 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
