// The same whole run, refreshes included, on the simulated board without pacing and on
// libsigrok's demo device through the board library's back end. The demo always paces
// itself; at a step of 1/625000 s it streams far faster than a run reads, so the run goes
// as fast as it can there too. Reports the processor time per sample of each, every
// thread counted (the device streams in a thread of its own), and their ratio.

#include "acquisition/Acquisition.h"
#include "acquisition/AcquisitionRun.h"
#include "acquisition/BoardDevices.h"
#include "chart/Chart2D.h"
#include "global/Global.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <sys/resource.h>

namespace {

constexpr int kSamples = 25004;

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  const auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return s(u.ru_utime) + s(u.ru_stime);
}

std::map<std::string, double>& CpuPerSample() {
  static std::map<std::string, double> results;
  return results;
}

// One run as the window makes it; the processor seconds it took.
double WholeRun(const TBoardDeviceChoice& device, std::int32_t step) {
  ResetGlobals();
  ResetAcquisition();
  ChooseBoardDevice(device);
  if (BoardInit() != 0) return -1;
  BoardSetTimeStep(step);
  RequestedTotalTime = (kSamples - 4) * TimeStep;
  TChart2D chart;
  chart.resize(785, 453);
  TSignal& signal = chart.Signal();
  signal.SetNbCrv(2);
  signal.SetHeight(100);
  TRunActions actions;
  actions.SetAcqNbPoints = [] { PlanAcquisition(); };
  actions.RefreshMainDisplay = [&] {
    CopyChannelsToSignal(signal);
    chart.Paint2D();
  };
  actions.StartRealTime = [&] { StartRealTime(signal, actions); };
  actions.SetTpsReelDown = [](bool) {};
  const double start = CpuSeconds();
  TpsReelClick(true, actions);
  const double cpu = CpuSeconds() - start;
  BoardClose();
  ChooseBoardDevice({});
  return static_cast<int>(LineX1Data.size()) == kSamples ? cpu : -1;
}

void Run(benchmark::State& state, const std::string& name, const TBoardDeviceChoice& device, std::int32_t step) {
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    const double cpu = WholeRun(device, step);
    if (cpu < 0) {
      state.SkipWithError("the device did not open or the run fell short");
      return;
    }
    state.SetIterationTime(cpu);
    total += cpu;
    ++runs;
  }
  const double perSample = total / runs / kSamples * 1e6;
  state.counters["cpu_us_per_sample"] = perSample;
  CpuPerSample()[name] = perSample;
}

void BM_SimulatedBoard(benchmark::State& state) { Run(state, "simulated", {}, 6250); }

void BM_DemoDevice(benchmark::State& state) {
  const TBoardDeviceChoice demo{"demo",
                                {{"analog_channels", "2"},
                                 {"logic_channels", "0"},
                                 {BoardKey::Channel1, "A0"},
                                 {BoardKey::Channel2, "A1"},
                                 {BoardKey::Low1, "-10"},
                                 {BoardKey::High1, "10"},
                                 {BoardKey::Low2, "-10"},
                                 {BoardKey::High2, "10"}}};
  Run(state, "demo", demo, 1);
}

} // namespace

BENCHMARK(BM_SimulatedBoard)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_DemoDevice)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char** argv) {
  setenv("QUINDRAL_SIM_NO_PACING", "1", 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const auto& r = CpuPerSample();
  if (r.count("simulated") && r.count("demo"))
    std::printf("\ncpu per sample: simulated %.2f us, demo %.2f us, demo / simulated %.2f\n", r.at("simulated"),
                r.at("demo"), r.at("demo") / r.at("simulated"));
  benchmark::Shutdown();
  return 0;
}
